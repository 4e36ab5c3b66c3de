// The line about the open scene's chapter: its title, words and the scene's place in it, the words
// written since the scene was opened, and the daily-goal ring.
import type { Scene } from "../api/records";
import { DailyGoalRing } from "./DailyGoalRing";
import { CompletionBar } from "./ScenePicker";
import { formatCount } from "./textCounts";

export interface ChapterLineProps {
  chapterTitle: string;
  sceneId: string;
  chapterScenes: Scene[];
  /** The session count, once the scene's text is known. */
  sessionWords: number | null;
  dailyGoal: { word_count: number | null; today_added: number } | null;
}

function SessionCount({ words }: { words: number }) {
  if (words > 0) return <span className="text-warm-gold">+{formatCount(words)} words this session</span>;
  if (words < 0) return <span className="text-red-400">{formatCount(words)} words this session</span>;
  return <span className="text-warm-gray/70">0 words this session</span>;
}

export function ChapterLine({ chapterTitle, sceneId, chapterScenes, sessionWords, dailyGoal }: ChapterLineProps) {
  const words = chapterScenes.reduce((sum, scene) => sum + scene.word_count, 0);
  const position = chapterScenes.findIndex((scene) => scene.id === sceneId) + 1;
  return (
    <div className="space-y-1.5 text-xs text-warm-gray">
      <p className="truncate">
        {chapterTitle} · {formatCount(words)}w · Scene {position} of {chapterScenes.length}
      </p>
      {chapterScenes.length > 1 && <CompletionBar scenes={chapterScenes} />}
      {sessionWords !== null && (
        <p>
          <SessionCount words={sessionWords} />
        </p>
      )}
      {dailyGoal?.word_count ? <DailyGoalRing todayAdded={dailyGoal.today_added} goal={dailyGoal.word_count} /> : null}
    </div>
  );
}
