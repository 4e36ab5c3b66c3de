import { describe, expect, it } from "vitest";
import { ELEMENT_BOOK, ELEMENT_LAYOUTS, pageHashes, proseBook } from "../../test/paginationBooks";
import type { Measurer } from "./measure";
import { fakeMeasurer } from "./measureTestKit";
import { paginateBook } from "./paginate";
import golden from "./samePages.golden.json";

// Pages recorded from the fill that measured page by page: every road of the engine must give them again.
const MEASURERS: Record<string, () => Measurer> = {
  measured: () => fakeMeasurer(),
  "with element bottoms": () => fakeMeasurer(undefined, true),
  "with word lines": () => fakeMeasurer({ off: 0 }, true),
};
const BOOKS = { elements: ELEMENT_BOOK, prose: proseBook(6000, 3) };

async function hashesOf(book: keyof typeof BOOKS, layout: string, measurer: string) {
  const { pages } = await paginateBook(
    BOOKS[book],
    ELEMENT_LAYOUTS[layout],
    new AbortController().signal,
    "The Book",
    MEASURERS[measurer](),
  );
  return pageHashes(pages);
}

describe("the pages of a book", () => {
  const cases = Object.keys(BOOKS).flatMap((book) =>
    Object.keys(ELEMENT_LAYOUTS).flatMap((layout) =>
      Object.keys(MEASURERS).map((measurer) => [book as keyof typeof BOOKS, layout, measurer] as const),
    ),
  );
  it.each(cases)("%s under %s, %s, come out as recorded", { timeout: 60_000 }, async (book, layout, measurer) => {
    expect(await hashesOf(book, layout, measurer)).toEqual((golden as Record<string, string[]>)[`${book} ${layout}`]);
  });
});
