import { describe, expect, it } from "vitest";
import { countHtmlWords, readingMinutes, shortWordCount } from "./textCounts";

describe("text counts", () => {
  it.each([
    [null, 0],
    ["", 0],
    ["<p></p>", 0],
    ["<p>one two</p><p>three</p>", 3],
    ["<p>a<br>b</p>", 2],
    ["plain text here", 3],
    ["<p>word<em>s</em> apart</p>", 3],
    ["a < b and c > d", 2],
    ["a <b c", 3],
    ["x<<y>z", 2],
    ["one>two", 1],
    ["<p>a\u00a0b\u2003c\u3000d\ufeffe</p>", 5],
    ["tab\there\nnew\r\nline\u000bvt\u000cff", 6],
    ["<p>caf\u00e9 \u00bfqu\u00e9? \ud83d\ude00 smile</p>", 4],
    ["<<<<", 1],
    ["trailing <", 2],
  ])("%j has %i words", (html, words) => {
    expect(countHtmlWords(html)).toBe(words);
  });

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
