import { describe, expect, it } from "vitest";
import { readingMinutes, shortWordCount } from "./textCounts";

describe("text counts", () => {
  it.each([
    [0, 1],
    [1, 1],
    [200, 1],
    [201, 2],
    [1000, 5],
  ])("%i words read in %i min", (words, minutes) => {
    expect(readingMinutes(words)).toBe(minutes);
  });

  it.each([
    [0, "0"],
    [800, "800"],
    [999, "999"],
    [1000, "1.0k"],
    [1250, "1.3k"],
    [21400, "21.4k"],
  ])("%i words are shown short as %s", (words, text) => {
    expect(shortWordCount(words)).toBe(text);
  });
});
