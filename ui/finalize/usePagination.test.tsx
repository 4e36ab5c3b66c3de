import { act, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { mergeLayoutWithDefaults } from "./layout";
import type { Measurer } from "./pagination";
import { movedPage, usePagination, type PaginationState } from "./usePagination";

// Every box measures zero; fontsReady can be held to keep a run going.
function measurer(hold?: Promise<void>): Measurer {
  return {
    open: () => ({
      setHtml() {},
      setHeight() {},
      scrollHeight: 0,
      clientHeight: 0,
      naturalHeight: () => 0,
      close() {},
    }),
    fontsReady: () => hold ?? Promise.resolve(),
  };
}

const book = (...titles: string[]) => ({
  chapters: titles.map((title, i) => ({ id: `c${i}`, title, scenes: [{ content: "<p>w</p>" }] })),
});
const layout = mergeLayoutWithDefaults({
  showHalfTitle: false,
  showTitlePage: false,
  showCopyrightPage: false,
  showTableOfContents: false,
  chapterStart: "any",
});

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

async function advance(ms: number) {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });
}

describe("the pagination hook", () => {
  it("lays the first book out at once, runs 300 ms after a later change and shows only the newest run", async () => {
    let release = () => {};
    const slow = measurer(
      new Promise<void>((resolve) => {
        release = resolve;
      }),
    );
    const fast = measurer();
    const { result, rerender } = renderHook(({ b, m, l }) => usePagination(b, l, "T", m), {
      initialProps: { b: book("A"), m: fast, l: layout },
    });
    // Waiting for its first pages, the book is being laid out, not a book without any.
    expect(result.current).toMatchObject({ isCalculating: true, totalPages: 0 });
    await advance(0);
    expect(result.current).toMatchObject({ isCalculating: false, totalPages: 2 });
    rerender({ b: book("A"), m: slow, l: { ...layout, authorName: "Mara" } });
    await advance(299);
    expect(result.current).toMatchObject({ isCalculating: false, totalPages: 2 });
    await advance(1);
    expect(result.current.isCalculating).toBe(true);
    rerender({ b: book("B", "C"), m: fast, l: layout });
    await advance(300);
    release();
    await advance(10);
    expect(result.current.isCalculating).toBe(false);
    expect(result.current.pages.map((page) => page.chapterTitle)).toEqual(["B", "B", "C", "C"]);
    expect(result.current.totalPages).toBe(4);
    expect(result.current.chapterPageMap).toEqual({ c0: 1, c1: 3 });
  });

  it("gives no pages for a book without chapters, and logs a failed run", async () => {
    const failing: Measurer = {
      ...measurer(),
      open: () => {
        throw new Error("no box");
      },
    };
    const log = vi.spyOn(console, "error").mockImplementation(() => {});
    const { result, rerender } = renderHook(({ b, m }) => usePagination(b, layout, "T", m), {
      initialProps: { b: book("A"), m: measurer() },
    });
    await advance(310);
    expect(result.current.totalPages).toBe(2);
    rerender({ b: book(), m: measurer() });
    await advance(310);
    expect(result.current).toMatchObject({ pages: [], totalPages: 0, chapterPageMap: {}, isCalculating: false });
    rerender({ b: book("A"), m: failing });
    await advance(310);
    expect(result.current).toMatchObject({ pages: [], isCalculating: false });
    expect(log).toHaveBeenCalledWith("Pagination failed:", expect.any(Error));
    log.mockRestore();
  });

  it("keeps the page looked at on its chapter, and lays nothing out for a change that moves no line", async () => {
    const seen: PaginationState[] = [];
    let viewed = 1;
    const moves: number[] = [];
    const m = measurer();
    let opened = 0;
    const counting: Measurer = { ...m, open: (...args) => ((opened += 1), m.open(...args)) };
    const long = {
      chapters: ["A", "B", "C"].map((title, i) => ({
        id: `c${i}`,
        title,
        scenes: [{ content: "<p>w</p>" }, { content: "<p>x</p>" }],
      })),
    };
    const { result, rerender } = renderHook(
      ({ l }) => {
        const state = usePagination(long, l, "T", counting, {
          viewedPage: viewed,
          onViewedPageMoved: (page) => moves.push(page),
        });
        seen.push(state);
        return state;
      },
      { initialProps: { l: layout } },
    );
    await advance(310);
    const before = result.current.pages;
    viewed = before.findIndex((page) => page.chapterId === "c2") + 1;
    seen.length = 0;
    rerender({ l: { ...layout, sceneStartsNewPage: false } });
    await advance(310);
    expect(result.current).toMatchObject({ isCalculating: false, progress: null });
    expect(result.current.pages.some((page) => page.pending)).toBe(false);
    expect(result.current.finishedPages).toBe(result.current.pages);
    // Each chapter now fits one page instead of two: the page looked at moves up with its chapter.
    expect(moves.at(-1)).toBe(result.current.pages.findIndex((page) => page.chapterId === "c2") + 1);
    // A change that moves no line lays nothing out again.
    opened = 0;
    rerender({ l: { ...layout, sceneStartsNewPage: false, authorName: "Mara" } });
    await advance(310);
    expect(opened).toBe(0);
    expect(result.current.pages.map((page) => page.chapterId)).toEqual(
      seen.at(-2)?.pages.map((page) => page.chapterId),
    );
  });
});

describe("the page looked at after a run", () => {
  const pages = (spec: string) =>
    spec.split(" ").map((id, index) => ({
      type: "content" as const,
      chapterId: id === "-" ? "" : id,
      chapterTitle: "",
      pageNumber: index + 1,
    }));
  it.each([
    ["- - a a a b b", "- - a b b b", 4, 3],
    ["- - a a a b b", "- - a b b b", 6, 4],
    ["- - a a a b b", "- a a a a a b", 7, 7],
    ["- - a a", "- - a a", 2, 2],
    ["- - a a", "- - - - - a", 1, 1],
    ["- - a a a", "- - b b", 4, 4],
  ])("%s to %s: page %i becomes %i", (before, after, page, expected) => {
    expect(movedPage(pages(before), pages(after), page)).toBe(expected);
  });
});
