import { describe, expect, it } from "vitest";
import { mergeLayoutWithDefaults, type LayoutSettings } from "../layout";
import { fakeMeasurer } from "./measureTestKit";
import {
  createPaginationCache,
  paginateBook,
  type PaginationBook,
  type PaginationOptions,
  type PaginationProgress,
} from "./paginate";

const para = (n: number, from = 0) => `<p>${Array.from({ length: n }, (_, i) => `w${i + from}`).join(" ")}</p>`;
const book = (...texts: string[]): PaginationBook => ({
  chapters: texts.map((text, c) => ({
    id: `c${c + 1}`,
    title: `Chapter ${c + 1}`,
    scenes: [{ content: text }, { content: para(30, 500) }],
  })),
});
const BOOK = book(para(400), para(90) + para(700), para(60), para(250));
const BASE = mergeLayoutWithDefaults({ copyrightText: "Mine." });
const CALLOUT = '<div data-callout="true" class="callout-box"><p>Boxed words.</p></div>';
const NOTE = '<sup class="footnote-marker" data-footnote-id="n1" data-footnote-text="A note."></sup>';
const NOTED = book(para(200) + CALLOUT, `<p>Noted${NOTE}.</p>` + para(300), para(50));
const LONG_NOTED_REST = [`<p>Noted${NOTE}.</p>` + para(300), para(900), para(900)];
const LONG_NOTED = book(para(200), ...LONG_NOTED_REST);

async function run(b: PaginationBook, layout: LayoutSettings, options: PaginationOptions = {}) {
  const measurer = fakeMeasurer(undefined, true);
  const result = await paginateBook(b, layout, new AbortController().signal, "T", measurer, options);
  return { ...result, sets: measurer.sets, opened: measurer.opened };
}

describe("chapters kept between runs", () => {
  // A second run after the change gives what a fresh run gives, measuring only what the change can move.
  it.each<[string, PaginationBook, PaginationBook, Partial<LayoutSettings>, boolean]>([
    ["the author's name", BOOK, BOOK, { authorName: "Mara Quill" }, false],
    ["a matter text", BOOK, BOOK, { showDedicationPage: true, dedicationText: "For Ada." }, false],
    ["the running head's font", BOOK, BOOK, { runningHeaderFontSize: 12, showPageNumbers: false }, false],
    ["the trim size", BOOK, BOOK, { pageWidth: 5, pageHeight: 8 }, true],
    ["the font size", BOOK, BOOK, { fontSize: 13 }, true],
    ["scenes on a new page", BOOK, BOOK, { sceneStartsNewPage: false }, true],
    ["one chapter's text", BOOK, book(para(400), para(90) + para(700), para(61), para(250)), {}, true],
    ["the callout frame", NOTED, NOTED, { calloutBorderColor: "#112233" }, true],
    ["the endnote placement", NOTED, NOTED, { endnotePlacement: "book-end" }, true],
    // A note added to the first chapter moves the number of every later note in the book.
    [
      "a note before the others",
      LONG_NOTED,
      book(para(200) + `<p>First${NOTE}</p>`, ...LONG_NOTED_REST),
      { endnotePlacement: "book-end" },
      true,
    ],
  ])("after a change of %s", async (_name, before, after, members, measures) => {
    const cache = createPaginationCache();
    await run(before, BASE, { cache });
    const layout = mergeLayoutWithDefaults({ ...BASE, ...members });
    const again = await run(after, layout, { cache });
    const fresh = await run(after, layout);
    expect(again.pages).toEqual(fresh.pages);
    expect(again.chapterPageMap).toEqual(fresh.chapterPageMap);
    expect(again.sets > 0).toBe(measures);
    if (before !== after) expect(again.sets).toBeLessThan(fresh.sets / 2);
  });

  it("keeps a trim size tried before", async () => {
    const cache = createPaginationCache();
    const small = mergeLayoutWithDefaults({ ...BASE, pageWidth: 5, pageHeight: 8 });
    await run(BOOK, BASE, { cache });
    await run(BOOK, small, { cache });
    const back = await run(BOOK, BASE, { cache });
    expect(back.opened).toBe(0);
    expect(back.pages).toEqual((await run(BOOK, BASE)).pages);
  });

  it("does not keep a chapter an aborted run left half done", async () => {
    const cache = createPaginationCache();
    const controller = new AbortController();
    const measurer = fakeMeasurer(undefined, true);
    const open = measurer.open;
    measurer.open = (...args) => {
      const box = open.apply(measurer, args);
      let calls = 0;
      const inner = box.setHtml;
      box.setHtml = (html) => {
        if ((calls += 1) === 5) controller.abort();
        inner(html);
      };
      return box;
    };
    await paginateBook(BOOK, BASE, controller.signal, "T", measurer, { cache });
    expect((await run(BOOK, BASE, { cache })).pages).toEqual((await run(BOOK, BASE)).pages);
  });
});

describe("the book model kept between runs", () => {
  // The book is the same object, so only the layout can tell the kept model is out of date.
  it.each<[string, Partial<LayoutSettings>, Partial<LayoutSettings>]>([
    [
      "a changed dedication",
      { showDedicationPage: true, dedicationText: "<p>For Ada.</p>" },
      { dedicationText: "*For Anna*" },
    ],
    ["a changed author's name", { authorName: "Mara Quill" }, { authorName: "Ines Varga" }],
    ["a copyright of the author's own", {}, { copyrightText: "<p>All <strong>mine</strong>.</p>" }],
  ])("is not drawn from after %s", async (_name, first, change) => {
    const cache = createPaginationCache();
    const before = mergeLayoutWithDefaults({ ...BASE, ...first });
    await run(BOOK, before, { cache });
    const after = mergeLayoutWithDefaults({ ...before, ...change });
    const again = await run(BOOK, after, { cache });
    expect(again.pages).toEqual((await run(BOOK, after)).pages);
    expect(again.sets).toBe(0);
  });
});

describe("a run's progress", () => {
  it("lays out the chapter looked at first and stands the rest in as pending pages", async () => {
    const progress: PaginationProgress[] = [];
    const final = await run(BOOK, BASE, { firstChapterId: "c3", onProgress: (step) => progress.push(step) });
    expect(final.pages).toEqual((await run(BOOK, BASE)).pages);
    const first = progress[0];
    expect(first.chaptersDone).toBe(1);
    const shown = (id: string) => first.pages.filter((page) => page.chapterId === id && page.type === "content");
    expect(shown("c3").map((page) => page.htmlContent)).toEqual(
      final.pages.filter((page) => page.chapterId === "c3" && page.type === "content").map((page) => page.htmlContent),
    );
    expect(shown("c1")).toEqual([]);
    expect(first.pages.some((page) => page.chapterId === "c1" && page.pending)).toBe(true);
    expect(final.pages.some((page) => page.pending)).toBe(false);
    expect(first.pagesDone).toBe(shown("c3").length);
    expect(first.pagesExpected).toBeGreaterThan(first.pagesDone);
    first.pages.forEach((page, index) => expect(page.pageNumber).toBe(index + 1));
    // The chapter after it comes next: a spread can hold the end of one and the start of the next.
    const second = progress[1];
    expect(second.chaptersDone).toBe(2);
    expect(second.pages.some((page) => page.chapterId === "c4" && page.pending)).toBe(false);
    expect(second.pages.some((page) => page.chapterId === "c1" && page.pending)).toBe(true);
  });
});
