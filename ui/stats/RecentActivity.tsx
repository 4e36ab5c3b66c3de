// Today and the four days before it, each with its words added and removed as one bar, scaled so the
// largest day (or the daily goal, when larger) fills the track.
import { addDays, dayText, shortDate, todayFrom } from "./calendarDays";
import { figuresByDate, NO_WRITING, type DailyStat, type DayFigures } from "./dayFigures";
import { groupedNumber } from "./wordFormat";

export interface RecentActivityProps {
  daily: readonly DailyStat[];
  dailyGoal: number | null;
  serverDate?: string;
}

interface RecentDay extends DayFigures {
  label: string;
}

const DAYS_SHOWN = 5;

export function recentDays(daily: readonly DailyStat[], serverDate: string | undefined): RecentDay[] {
  const today = todayFrom(serverDate);
  const byDate = figuresByDate(daily);
  return Array.from({ length: DAYS_SHOWN }, (_, index) => {
    const date = dayText(addDays(today, -index));
    const label = index === 0 ? "Today" : index === 1 ? "Yest." : shortDate(date);
    return { label, ...(byDate.get(date) ?? NO_WRITING) };
  });
}

function share(part: number, scale: number): string {
  return `${Math.max((part / scale) * 100, 2)}%`;
}

export function RecentActivity({ daily, dailyGoal, serverDate }: RecentActivityProps) {
  const days = recentDays(daily, serverDate);
  const goal = dailyGoal && dailyGoal > 0 ? dailyGoal : 0;
  const scale = Math.max(...days.map((day) => Math.max(day.added, day.removed)), goal, 1);

  return (
    <div className="flex flex-col gap-3 lg:justify-between lg:h-full">
      {days.map((day) => {
        const reached = goal > 0 && day.added - day.removed >= goal;
        const addedFill = reached
          ? "from-midnight-teal/70 to-midnight-teal/90"
          : "from-warm-gold/80 to-midnight-teal/80";
        return (
          <div key={day.label} data-testid="recent-day">
            <div className="flex items-center justify-between text-[10px]">
              <span className="text-warm-gray">{day.label}</span>
              {day.added > 0 || day.removed > 0 ? (
                <span>
                  <span className="text-green-600">+{groupedNumber(day.added)}</span>
                  {day.removed > 0 && <span className="ml-1 text-red-500">−{groupedNumber(day.removed)}</span>}
                </span>
              ) : (
                <span className="text-warm-gray/50">—</span>
              )}
            </div>
            <div className="relative mt-1 h-2.5 rounded-full bg-cream/50 overflow-hidden flex">
              {day.added > 0 && (
                <div
                  data-testid="recent-added"
                  className={`h-full bg-gradient-to-r ${addedFill}`}
                  style={{ width: share(day.added, scale), transition: "width 500ms ease" }}
                />
              )}
              {day.removed > 0 && (
                <div
                  data-testid="recent-removed"
                  className="h-full bg-red-300/60"
                  style={{ width: share(day.removed, scale), transition: "width 500ms ease" }}
                />
              )}
              {goal > 0 && (
                <div
                  data-testid="recent-goal-marker"
                  className="absolute top-0 bottom-0 border-l border-dashed border-warm-gold/60"
                  style={{ left: `${(goal / scale) * 100}%` }}
                />
              )}
            </div>
          </div>
        );
      })}
    </div>
  );
}
