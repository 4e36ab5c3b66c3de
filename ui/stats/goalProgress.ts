// Progress towards a word goal and the reading of what the author types into a goal editor.

export interface GoalProgress {
  /** Net words clamped at 0. */
  progress: number;
  /** 0 to 100, rounded. */
  percent: number;
  met: boolean;
}

export function goalProgress(added: number, removed: number, goal: number): GoalProgress {
  const progress = Math.max(added - removed, 0);
  return {
    progress,
    percent: Math.min(100, Math.round((progress / goal) * 100)),
    met: progress >= goal,
  };
}

/** True when a goal is set: a null or 0 word count means none. */
export function hasGoal(wordCount: number | null | undefined): wordCount is number {
  return typeof wordCount === "number" && wordCount !== 0;
}

/**
 * The whole number the entry starts with ("12.7" gives 12, "1500abc" 1500), or null when it has
 * none, is not above 0, or is too large to travel as an exact integer.
 */
export function parseGoalInput(text: string): number | null {
  const value = Number.parseInt(text, 10);
  if (!Number.isSafeInteger(value) || value <= 0) return null;
  return value;
}
