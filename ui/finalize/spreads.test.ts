import { describe, expect, it } from "vitest";
import {
  canGoBack,
  canGoForward,
  fitScale,
  nextSpread,
  previousSpread,
  spreadForPage,
  spreadLabel,
  spreadOf,
  spreadPages,
  swipeDirection,
} from "./spreads";

describe("spreads", () => {
  it.each([
    // spread, total pages, left, right, label, back, forward
    [1, 1, null, 1, "Page 1", false, false],
    [1, 6, null, 1, "Page 1", false, true],
    [2, 6, 2, 3, "Pages 2–3", true, true],
    [4, 6, 4, 5, "Pages 4–5", true, true],
    [6, 6, 6, null, "Page 6", true, false],
    [4, 5, 4, 5, "Pages 4–5", true, false],
  ])("spread %i of %i pages", (spread, total, left, right, label, back, forward) => {
    expect(spreadPages(spread, total)).toEqual({ left, right });
    const box = spreadLabel(spread, total);
    expect(`${box.label} ${box.text}`).toBe(label);
    expect([canGoBack(spread), canGoForward(spread, total)]).toEqual([back, forward]);
  });

  it.each([
    [0, 1],
    [1, 1],
    [2, 2],
    [3, 2],
    [4, 4],
    [7, 6],
  ])("page %i is on spread %i", (page, spread) => {
    expect(spreadOf(page)).toBe(spread);
  });

  it.each([
    // page asked for, total, spread shown
    [7, 5, 4],
    [0, 5, 1],
    [-3, 5, 1],
    [5, 5, 4],
    [6, 6, 6],
    [3, 0, 1],
  ])("going to page %i of %i shows spread %i", (page, total, spread) => {
    expect(spreadForPage(page, total)).toBe(spread);
  });

  it.each([
    [1, 1, 2],
    [2, 1, 4],
    [3, 1, 5],
    [6, 4, 8],
  ])("from spread %i back is %i and forward %i", (spread, back, forward) => {
    expect([previousSpread(spread), nextSpread(spread)]).toEqual([back, forward]);
  });

  it.each<[number | null, number | null, number]>([
    [null, null, 0.5],
    [2000, 2000, 1],
    [1200, 800, 680 / 864],
    [100, 100, 0.2],
  ])("fits %s × %s at %f", (width, height, scale) => {
    expect(fitScale(width, height, 576, 864)).toBeCloseTo(scale, 6);
  });

  it.each<[number, number, number, string | null]>([
    [-80, 10, 200, "next"],
    [80, -20, 300, "previous"],
    [-60, 0, 100, null],
    [-80, 100, 100, null],
    [-80, 10, 400, null],
  ])("a swipe of %i, %i in %i ms means %s", (dx, dy, ms, meaning) => {
    expect(swipeDirection(dx, dy, ms)).toBe(meaning);
  });
});
