// The activity heatmap as data: 53 week columns of 7 days (Sunday first) ending with today, the
// month labels, and each drawn cell's level from the quartiles of the drawn values.
import { addDays, dayText } from "./calendarDays";
import { NO_WRITING, type DayFigures } from "./dayFigures";

export const CELL_SIZE = 11;
export const CELL_PITCH = 13;
export const WEEKS = 53;
export const DAYS_PER_WEEK = 7;
export const LEFT_MARGIN = 28;
export const TOP_MARGIN = 16;
export const DRAWING_WIDTH = LEFT_MARGIN + WEEKS * CELL_PITCH;
export const GRID_HEIGHT = TOP_MARGIN + DAYS_PER_WEEK * CELL_PITCH;
export const DRAWING_HEIGHT = GRID_HEIGHT + 24;

/** Fill of each level, from no words (0) to most (4). */
export const LEVEL_COLOURS = ["#F5F0E8", "#E8D5C4", "#D4A05A", "#C17F3E", "#2B4C5E"] as const;

export const MONTH_NAMES = [
  "Jan",
  "Feb",
  "Mar",
  "Apr",
  "May",
  "Jun",
  "Jul",
  "Aug",
  "Sep",
  "Oct",
  "Nov",
  "Dec",
] as const;

export const WEEKDAY_LABELS = [
  { row: 1, text: "Mon" },
  { row: 3, text: "Wed" },
  { row: 5, text: "Fri" },
] as const;

export interface HeatmapCell {
  date: string;
  column: number;
  row: number;
  x: number;
  y: number;
  figures: DayFigures;
  level: number;
}

export interface MonthLabel {
  text: string;
  x: number;
}

export interface Heatmap {
  cells: HeatmapCell[];
  monthLabels: MonthLabel[];
  thresholds: [number, number, number];
}

/** Quartile thresholds of the values above 0; 1, 2 and 3 when there are none. */
export function levelThresholds(values: readonly number[]): [number, number, number] {
  const positive = values.filter((value) => value > 0).sort((a, b) => a - b);
  const n = positive.length;
  if (n === 0) return [1, 2, 3];
  return [positive[Math.floor(0.25 * n)], positive[Math.floor(0.5 * n)], positive[Math.floor(0.75 * n)]];
}

export function levelOf(value: number, [t1, t2, t3]: readonly [number, number, number]): number {
  if (value <= 0) return 0;
  if (value <= t1) return 1;
  if (value <= t2) return 2;
  if (value <= t3) return 3;
  return 4;
}

export function buildHeatmap(today: Date, figures: ReadonlyMap<string, DayFigures>): Heatmap {
  const firstDay = addDays(today, -((WEEKS - 1) * DAYS_PER_WEEK + today.getDay()));
  const todayText = dayText(today);
  const drawn: Omit<HeatmapCell, "level">[] = [];
  const monthLabels: MonthLabel[] = [];
  let lastMonth: number | null = null;

  for (let column = 0; column < WEEKS; column += 1) {
    const sunday = addDays(firstDay, column * DAYS_PER_WEEK);
    if (sunday.getMonth() !== lastMonth) {
      lastMonth = sunday.getMonth();
      monthLabels.push({ text: MONTH_NAMES[lastMonth], x: LEFT_MARGIN + column * CELL_PITCH });
    }
    for (let row = 0; row < DAYS_PER_WEEK; row += 1) {
      const date = dayText(addDays(sunday, row));
      // Texts of this form order like the days they name.
      if (date > todayText) break;
      drawn.push({
        date,
        column,
        row,
        x: LEFT_MARGIN + column * CELL_PITCH,
        y: TOP_MARGIN + row * CELL_PITCH,
        figures: figures.get(date) ?? NO_WRITING,
      });
    }
  }

  const thresholds = levelThresholds(drawn.map((cell) => cell.figures.intensity));
  const cells = drawn.map((cell) => ({ ...cell, level: levelOf(cell.figures.intensity, thresholds) }));
  return { cells, monthLabels, thresholds };
}
