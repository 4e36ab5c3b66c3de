import { describe, expect, it } from "vitest";
import { pageCases, pageHashes, proseBook } from "../../test/paginationBooks";
import { mergeLayoutWithDefaults, type LayoutSettings } from "../layout";
import type { Measurer } from "./measure";
import { fakeMeasurer } from "./measureTestKit";
import { paginateBook } from "./paginate";
import golden from "./samePages.golden.json";

// Pages recorded from the fill that measured page by page: every road of the engine must give them again.
const MEASURERS: Record<string, () => Measurer> = {
  measured: () => fakeMeasurer(),
  "with element bottoms": () => fakeMeasurer(undefined, true),
  "with word lines": () => fakeMeasurer({ off: 0 }, true),
  "with chapter columns": () => fakeMeasurer(undefined, true, true),
};
const CASES = pageCases();

describe("the pages of a book", () => {
  const cases = Object.keys(CASES).flatMap((name) => Object.keys(MEASURERS).map((measurer) => [name, measurer]));
  it.each(cases)("%s, %s, come out as recorded", { timeout: 60_000 }, async (name, measurer) => {
    const { book, layout } = CASES[name];
    const { pages } = await paginateBook(book, layout, new AbortController().signal, "The Book", MEASURERS[measurer]());
    expect(pageHashes(pages)).toEqual((golden as Record<string, string[]>)[name]);
  });
});

describe("a chapter of bare paragraphs", () => {
  it.each(["prose at 10 pt", "prose at 10 pt, run on"])(
    "%s is laid out from its column alone",
    { timeout: 60_000 },
    async (name) => {
      const measurer = fakeMeasurer(undefined, true, true);
      const { book, layout } = CASES[name];
      const { pages } = await paginateBook(book, layout, new AbortController().signal, "The Book", measurer);
      expect(pageHashes(pages)).toEqual((golden as Record<string, string[]>)[name]);
      expect(measurer.sets).toBe(0);
    },
  );
});

describe("a chapter of paragraphs parted by the author's rules", () => {
  // Lines 20 px apart, as the test box lays them; the rule drawn as the separator's band or as a line.
  const layouts: Record<string, Partial<LayoutSettings>> = {
    "the separator's band": {},
    "a plain rule": { sectionSeparator: "none" },
    "run on, a plain rule": { sectionSeparator: "none", sceneStartsNewPage: false },
    "run on, left aligned": { sceneStartsNewPage: false, textAlign: "left" },
  };
  it.each(Object.keys(layouts))(
    "under %s is laid out from its column alone, in the pages measured page by page",
    { timeout: 60_000 },
    async (name) => {
      const book = proseBook(6000, 3, 2);
      const layout = mergeLayoutWithDefaults({ fontSize: 10, ...layouts[name] });
      const paginate = (measurer: Measurer) =>
        paginateBook(book, layout, new AbortController().signal, "The Book", measurer);
      const measured = await paginate(fakeMeasurer());
      const column = fakeMeasurer(undefined, true, true);
      const fromColumn = await paginate(column);
      expect(fromColumn.pages.some((page) => /scene-(rule|separator)/.test(page.htmlContent ?? ""))).toBe(true);
      expect(pageHashes(fromColumn.pages)).toEqual(pageHashes(measured.pages));
      expect(column.sets).toBe(0);
    },
  );
});
