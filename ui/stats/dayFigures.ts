// A day's words as the author thinks of them. The statistics reply carries each day's net words in
// `words_added` and its gross words in `words_written`; added and removed are recovered from the two.
import type { WritingStats } from "../api/records";

export type DailyStat = WritingStats["daily"][number];

export interface DayFigures {
  added: number;
  removed: number;
  /** Net words clamped at 0: what the heatmap colours by. */
  intensity: number;
}

export const NO_WRITING: DayFigures = { added: 0, removed: 0, intensity: 0 };

export function dayFigures(entry: DailyStat | undefined): DayFigures {
  if (!entry) return NO_WRITING;
  const net = entry.words_added;
  const gross = entry.words_written;
  return {
    added: Math.round((gross + net) / 2),
    removed: Math.round((gross - net) / 2),
    intensity: net > 0 ? net : 0,
  };
}

/** The reply's entries keyed by their date text; the first entry of a date wins. */
export function figuresByDate(daily: readonly DailyStat[]): Map<string, DayFigures> {
  const byDate = new Map<string, DayFigures>();
  for (const entry of daily) {
    if (!byDate.has(entry.date)) byDate.set(entry.date, dayFigures(entry));
  }
  return byDate;
}
