import { describe, expect, it } from "vitest";
import { columnBox } from "./columnBox";
import type { ColumnLayout } from "./measure";

const PITCH = 20;

// One paragraph whose words lie on lines of uneven length; `along` says how far across each word
// ends, truly or misleadingly, or is left out.
function paragraph(wordsPerLine: number[], along?: (word: number, line: number) => number) {
  const lines = wordsPerLine.flatMap((count, line) => Array<number>(count).fill(line));
  const html = `<p>${lines.map((_, word) => `w${word}`).join(" ")}</p>`;
  const firstOfLine = (line: number) => lines.indexOf(line);
  const column: ColumnLayout = {
    height: () => wordsPerLine.length * PITCH,
    gap: 0,
    lineOf: (_indented, _block, word) => lines[word] ?? Infinity,
    ...(along ? { along: (_indented: boolean, _block: number, word: number) => along(word, lines[word]) } : {}),
    release: () => {},
  };
  const truly = (word: number, line: number) => (word - firstOfLine(line) + 1) / wordsPerLine[line];
  return { html, lines, column, truly };
}

describe("the most words of a paragraph that fit under a height", () => {
  const shapes: Record<string, number[]> = {
    "even lines": Array<number>(12).fill(10),
    "uneven lines": [3, 17, 9, 12, 1, 14, 8, 11, 16, 2, 10, 13],
    "one long line": [40],
    "a word a line": Array<number>(9).fill(1),
  };
  const guides = ["true", "misleading", "none"] as const;
  const cases = Object.keys(shapes).flatMap((shape) => guides.map((guide) => [shape, guide] as const));
  it.each(cases)("%s, guided %s, are those that fit", (shape, guide) => {
    const { html, lines, column, truly } = paragraph(shapes[shape], (word, line) =>
      guide === "true" ? truly(word, line) : (word * 7919) % 13 === 0 ? 1 : 0,
    );
    const box = columnBox(guide === "none" ? { ...column, along: undefined } : column, [html], new Map(), PITCH);
    for (let limit = 0; limit <= (shapes[shape].length + 1) * PITCH; limit += 7) {
      box.splitting(html, "");
      const expected = lines.filter((line) => (line + 1) * PITCH <= limit).length;
      expect([limit, box.mostWords(lines.length, limit)]).toEqual([limit, expected]);
    }
  });
});
