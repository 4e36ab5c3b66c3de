import { describe, expect, it } from "vitest";
import { editedAgo, revisionAgo } from "./relativeTime";

const NOW = new Date("2025-03-20T12:00:00.000000Z");
const before = (ms: number) => new Date(NOW.getTime() - ms).toISOString();
const MIN = 60_000;
const HOUR = 60 * MIN;
const DAY = 24 * HOUR;

describe("revisionAgo", () => {
  it.each([
    [59_999, "Just now"],
    [MIN, "1m ago"],
    [59 * MIN + 59_000, "59m ago"],
    [HOUR, "1h ago"],
    [23 * HOUR + 59 * MIN, "23h ago"],
    [25 * HOUR, "Yesterday"],
    [47 * HOUR, "Yesterday"],
    [48 * HOUR, "2d ago"],
    [29 * DAY, "29d ago"],
  ])("%i ms ago reads %s", (ms, text) => {
    expect(revisionAgo(before(ms), NOW)).toBe(text);
  });

  it("shows the date from 30 days on", () => {
    expect(revisionAgo(before(30 * DAY), NOW)).toBe(new Date(before(30 * DAY)).toLocaleDateString());
  });
});

describe("editedAgo", () => {
  it.each([
    [null, ""],
    ["not a time", ""],
    [before(30_000), "just now"],
    [before(5 * MIN), "5m ago"],
    [before(3 * HOUR), "3h ago"],
    [before(25 * HOUR), "1d ago"],
    [before(40 * DAY), "Feb 8, 2025"],
  ])("%j reads %j", (timestamp, text) => {
    expect(editedAgo(timestamp, NOW)).toBe(text);
  });
});
