// The "Writing Activity" block of the projects home page: streaks, total words, the daily and
// monthly goals and, once there is an active day, the heatmap beside the last five days. One read
// of the statistics when it mounts; goal changes patch that copy instead of reading again.
import { useEffect, useState } from "react";
import {
  deleteDailyGoal,
  deleteMonthlyGoal,
  fetchWritingStats,
  upsertDailyGoal,
  upsertMonthlyGoal,
} from "../api/stats";
import type { WritingStats } from "../api/records";
import { ActivityHeatmap } from "./ActivityHeatmap";
import { DailyGoalCard } from "./DailyGoalCard";
import { MonthlyGoalCard } from "./MonthlyGoalCard";
import { RecentActivity } from "./RecentActivity";
import { StatCard } from "./StatCard";
import { compactWords, dayCount } from "./wordFormat";

export interface WritingActivityProps {
  /** Handed to the statistics read, which covers the whole workspace whatever it is. */
  projectId?: string;
  /** A read made before the block first shows: its reply, when in, is the first picture. */
  firstRead?: {
    settled: () => WritingStats | undefined;
    take: () => Promise<WritingStats> | null;
  };
}

const CARD = "bg-white border border-blush rounded-xl p-6 mb-8";

function withDailyGoal(stats: WritingStats, wordCount: number | null): WritingStats {
  return { ...stats, goals: { ...stats.goals, daily: { ...stats.goals.daily, word_count: wordCount } } };
}

function withMonthlyGoal(stats: WritingStats, wordCount: number | null): WritingStats {
  return { ...stats, goals: { ...stats.goals, monthly: { ...stats.goals.monthly, word_count: wordCount } } };
}

export function WritingActivity({ projectId, firstRead }: WritingActivityProps) {
  const [stats, setStats] = useState<WritingStats | null>(() => firstRead?.settled() ?? null);
  const [loading, setLoading] = useState(() => firstRead?.settled() === undefined);
  const [failed, setFailed] = useState(false);

  useEffect(() => {
    let current = true;
    (firstRead?.take() ?? fetchWritingStats())
      .then((reply) => {
        if (current) setStats(reply ?? null);
      })
      .catch((error: unknown) => {
        console.error("Failed to load writing stats:", error);
        if (current) setFailed(true);
      })
      .finally(() => {
        if (current) setLoading(false);
      });
    return () => {
      current = false;
    };
    // The first read is handed out once, so a new project id reads afresh.
  }, [projectId, firstRead]);

  if (loading) return <LoadingPlaceholder />;
  if (failed || !stats) return null;

  const month = stats.goals.monthly.month;
  const { streaks, totals, goals } = stats;

  return (
    <section className={CARD}>
      <h2 className="font-serif text-lg font-bold text-charcoal mb-4">Writing Activity</h2>
      <div className="grid grid-cols-2 sm:grid-cols-4 gap-3 mb-3">
        <StatCard icon="🔥" label="Current streak" value={dayCount(streaks.current)} />
        <StatCard icon="🏆" label="Longest streak" value={dayCount(streaks.longest)} />
        <StatCard icon="✍️" label="Total words" value={`${compactWords(totals.total_net_words)} words`} />
        <DailyGoalCard
          goal={goals.daily.word_count}
          todayAdded={goals.daily.today_added}
          todayRemoved={goals.daily.today_removed}
          onSave={async (wordCount) => {
            await upsertDailyGoal(wordCount);
            setStats((previous) => previous && withDailyGoal(previous, wordCount));
          }}
          onClear={async () => {
            await deleteDailyGoal();
            setStats((previous) => previous && withDailyGoal(previous, null));
          }}
        />
      </div>
      <div className="mb-5">
        <MonthlyGoalCard
          monthly={goals.monthly}
          onSave={async (wordCount) => {
            await upsertMonthlyGoal(wordCount, month);
            setStats((previous) => previous && withMonthlyGoal(previous, wordCount));
          }}
          onClear={async () => {
            await deleteMonthlyGoal(month);
            setStats((previous) => previous && withMonthlyGoal(previous, null));
          }}
        />
      </div>
      {totals.total_days_active > 0 ? (
        <div className="flex flex-col lg:flex-row lg:gap-6">
          <div className="flex-1 min-w-0">
            <ActivityHeatmap daily={stats.daily} serverDate={stats.server_date} />
            <p className="mt-2 text-xs text-warm-gray">
              {totals.total_days_active} active writing day{totals.total_days_active === 1 ? "" : "s"} in the last year
            </p>
          </div>
          <div className="mt-5 pt-5 border-t border-blush/30 lg:mt-0 lg:pt-0 lg:border-t-0 lg:border-l lg:pl-6 lg:w-56 lg:shrink-0 flex flex-col">
            <h3 className="hidden lg:block text-[10px] font-semibold uppercase tracking-wider text-warm-gray mb-3">
              Recent Activity
            </h3>
            <div className="flex-1">
              <RecentActivity daily={stats.daily} dailyGoal={goals.daily.word_count} serverDate={stats.server_date} />
            </div>
          </div>
        </div>
      ) : (
        <div className="border border-dashed border-blush bg-cream/30 rounded-lg p-6 text-center">
          <p className="text-sm text-charcoal">Start writing to see your activity here!</p>
          <p className="mt-1 text-xs text-warm-gray">Your heatmap will fill up as you write and save scenes.</p>
        </div>
      )}
    </section>
  );
}

function LoadingPlaceholder() {
  return (
    <div className={`${CARD} animate-pulse`} aria-busy="true">
      <div className="h-5 w-40 bg-cream rounded mb-4" />
      <div className="grid grid-cols-2 sm:grid-cols-4 gap-3 mb-3">
        {[0, 1, 2, 3].map((index) => (
          <div key={index} className="h-16 bg-cream rounded-lg" />
        ))}
      </div>
      <div className="h-24 bg-cream rounded-lg" />
    </div>
  );
}
