import { act, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { mergeLayoutWithDefaults } from "./layout";
import type { Measurer } from "./pagination";
import { usePagination } from "./usePagination";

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
  it("runs 300 ms after the last change and shows only the newest run", async () => {
    let release = () => {};
    const slow = measurer(
      new Promise<void>((resolve) => {
        release = resolve;
      }),
    );
    const fast = measurer();
    const { result, rerender } = renderHook(({ b, m }) => usePagination(b, layout, "T", m), {
      initialProps: { b: book("A"), m: slow },
    });
    await advance(299);
    expect(result.current.isCalculating).toBe(false);
    await advance(1);
    expect(result.current.isCalculating).toBe(true);
    rerender({ b: book("B", "C"), m: fast });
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
});
