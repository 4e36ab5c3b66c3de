import { describe, expect, it } from "vitest";
import { addDays, dayText, monthLabel, shortDate, todayFrom, tooltipDate } from "./calendarDays";
import { dayFigures, figuresByDate } from "./dayFigures";
import { goalProgress, parseGoalInput } from "./goalProgress";
import { buildHeatmap, levelOf, levelThresholds, WEEKS } from "./heatmapGrid";
import { compactWords, dayCount } from "./wordFormat";

describe("quartile levels", () => {
  it.each([
    { values: [], thresholds: [1, 2, 3] },
    { values: [0, 0, -5], thresholds: [1, 2, 3] },
    { values: [250], thresholds: [250, 250, 250] },
    { values: [40, 10, 30, 20], thresholds: [20, 30, 40] },
    { values: [5, 0, 1, 9, 3, 7, 0, 2], thresholds: [2, 5, 7] },
  ])("values $values give thresholds $thresholds", ({ values, thresholds }) => {
    expect(levelThresholds(values)).toEqual(thresholds);
  });

  it.each([
    { value: -3, level: 0 },
    { value: 0, level: 0 },
    { value: 10, level: 1 },
    { value: 20, level: 1 },
    { value: 21, level: 2 },
    { value: 30, level: 2 },
    { value: 40, level: 3 },
    { value: 41, level: 4 },
  ])("value $value is level $level under thresholds 20, 30, 40", ({ value, level }) => {
    expect(levelOf(value, [20, 30, 40])).toBe(level);
  });
});

describe("day figures", () => {
  it.each([
    { entry: { words_added: 100, words_written: 140 }, figures: { added: 120, removed: 20, intensity: 100 } },
    { entry: { words_added: -40, words_written: 40 }, figures: { added: 0, removed: 40, intensity: 0 } },
    { entry: { words_added: 0, words_written: 0 }, figures: { added: 0, removed: 0, intensity: 0 } },
    { entry: { words_added: 3, words_written: 4 }, figures: { added: 4, removed: 1, intensity: 3 } },
  ])("net $entry.words_added, gross $entry.words_written", ({ entry, figures }) => {
    expect(dayFigures({ date: "2025-03-05", save_count: 1, ...entry })).toEqual(figures);
  });

  it("reads a day without an entry as no writing", () => {
    expect(dayFigures(undefined)).toEqual({ added: 0, removed: 0, intensity: 0 });
  });

  it("keys entries by their date text", () => {
    const byDate = figuresByDate([
      { date: "2025-03-04", words_added: 10, words_written: 10, save_count: 1 },
      { date: "2025-03-05", words_added: 5, words_written: 15, save_count: 2 },
    ]);
    expect(byDate.get("2025-03-05")).toEqual({ added: 10, removed: 5, intensity: 5 });
    expect(byDate.get("2025-03-06")).toBeUndefined();
  });
});

describe("calendar days", () => {
  it("reads the server's day as local midnight and falls back to the device's day", () => {
    const today = todayFrom("2025-03-05");
    expect([today.getFullYear(), today.getMonth(), today.getDate(), today.getHours()]).toEqual([2025, 2, 5, 0]);
    const now = new Date(2024, 6, 9, 15, 30);
    expect(dayText(todayFrom(undefined, now))).toBe("2024-07-09");
    expect(dayText(todayFrom("not a date", now))).toBe("2024-07-09");
  });

  it.each([
    { from: "2025-03-01", count: -1, to: "2025-02-28" },
    { from: "2024-02-28", count: 1, to: "2024-02-29" },
    { from: "2024-12-31", count: 1, to: "2025-01-01" },
    { from: "2025-03-30", count: 1, to: "2025-03-31" },
    { from: "2025-10-26", count: 1, to: "2025-10-27" },
  ])("$from plus $count days is $to", ({ from, count, to }) => {
    expect(dayText(addDays(todayFrom(from), count))).toBe(to);
  });

  it("writes dates with English month names", () => {
    expect(tooltipDate("2025-03-05")).toBe("Mar 5, 2025");
    expect(shortDate("2025-03-05")).toBe("Mar 5");
    expect(monthLabel("2025-03")).toBe("March 2025");
    expect(monthLabel("2025-12")).toBe("December 2025");
  });
});

describe("heatmap grid", () => {
  const none = new Map();

  it.each([
    { today: "2025-03-09", weekday: "Sunday", lastColumnCells: 1 },
    { today: "2025-03-12", weekday: "Wednesday", lastColumnCells: 4 },
    { today: "2025-03-15", weekday: "Saturday", lastColumnCells: 7 },
  ])("when today is a $weekday the last column holds $lastColumnCells cells", ({ today, lastColumnCells }) => {
    const { cells } = buildHeatmap(todayFrom(today), none);
    expect(cells.filter((cell) => cell.column === WEEKS - 1)).toHaveLength(lastColumnCells);
    expect(cells).toHaveLength(52 * 7 + lastColumnCells);
    expect(cells[cells.length - 1].date).toBe(today);
  });

  it("starts on the Sunday 52 weeks before the current week and places cells on the pitch", () => {
    const { cells } = buildHeatmap(todayFrom("2025-03-12"), none);
    expect(cells[0]).toMatchObject({ date: "2024-03-10", column: 0, row: 0, x: 28, y: 16 });
    expect(cells[8]).toMatchObject({ date: "2024-03-18", column: 1, row: 1, x: 41, y: 29 });
    expect(new Date(`${cells[0].date}T12:00:00`).getDay()).toBe(0);
  });

  it("labels the first column and each column whose Sunday starts a new month", () => {
    const { monthLabels } = buildHeatmap(todayFrom("2025-03-12"), none);
    expect(monthLabels[0]).toEqual({ text: "Mar", x: 28 });
    expect(monthLabels[1]).toEqual({ text: "Apr", x: 28 + 13 * 4 });
    expect(monthLabels.map((label) => label.text)).toEqual([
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
      "Jan",
      "Feb",
      "Mar",
    ]);
  });

  it("levels drawn cells by the drawn values only", () => {
    const byDate = figuresByDate([
      { date: "2023-01-01", words_added: 5000, words_written: 5000, save_count: 1 },
      { date: "2025-03-01", words_added: 10, words_written: 10, save_count: 1 },
      { date: "2025-03-02", words_added: 20, words_written: 20, save_count: 1 },
      { date: "2025-03-03", words_added: 30, words_written: 30, save_count: 1 },
      { date: "2025-03-04", words_added: 40, words_written: 40, save_count: 1 },
      { date: "2025-03-05", words_added: -40, words_written: 40, save_count: 1 },
      { date: "2025-03-20", words_added: 900, words_written: 900, save_count: 1 },
    ]);
    const heatmap = buildHeatmap(todayFrom("2025-03-12"), byDate);
    const levels = Object.fromEntries(heatmap.cells.map((cell) => [cell.date, cell.level]));
    expect(heatmap.thresholds).toEqual([20, 30, 40]);
    expect([levels["2025-03-01"], levels["2025-03-02"], levels["2025-03-03"], levels["2025-03-04"]]).toEqual([
      1, 1, 2, 3,
    ]);
    expect(levels["2025-03-05"]).toBe(0);
    expect(levels["2025-03-20"]).toBeUndefined();
  });
});

describe("goals", () => {
  it.each([
    { added: 620, removed: 200, goal: 500, result: { progress: 420, percent: 84, met: false } },
    { added: 700, removed: 0, goal: 500, result: { progress: 700, percent: 100, met: true } },
    { added: 500, removed: 0, goal: 500, result: { progress: 500, percent: 100, met: true } },
    { added: 10, removed: 90, goal: 500, result: { progress: 0, percent: 0, met: false } },
    { added: 0, removed: 0, goal: 50000, result: { progress: 0, percent: 0, met: false } },
    { added: 1, removed: 0, goal: 200, result: { progress: 1, percent: 1, met: false } },
  ])("$added added, $removed removed towards $goal", ({ added, removed, goal, result }) => {
    expect(goalProgress(added, removed, goal)).toEqual(result);
  });

  it.each([
    { text: "1500", value: 1500 },
    { text: "12.7", value: 12 },
    { text: "1500abc", value: 1500 },
    { text: " 42", value: 42 },
    { text: "0", value: null },
    { text: "-5", value: null },
    { text: "", value: null },
    { text: "abc", value: null },
    { text: "99999999999999999999", value: null },
  ])("goal entry $text reads as $value", ({ text, value }) => {
    expect(parseGoalInput(text)).toBe(value);
  });
});

describe("word texts", () => {
  it.each([
    { value: 0, text: "0" },
    { value: 999, text: "999" },
    { value: 1000, text: "1.0K" },
    { value: 12_345, text: "12.3K" },
    { value: 999_999, text: "1000.0K" },
    { value: 2_000_000, text: "2.0M" },
    { value: -1500, text: (-1500).toLocaleString() },
  ])("total $value reads $text", ({ value, text }) => {
    expect(compactWords(value)).toBe(text);
  });

  it.each([
    { value: 0, text: "0 days" },
    { value: 1, text: "1 day" },
    { value: 2, text: "2 days" },
  ])("streak $value reads $text", ({ value, text }) => {
    expect(dayCount(value)).toBe(text);
  });
});
