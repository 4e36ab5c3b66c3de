import { fireEvent, render, screen } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { mergeLayoutWithDefaults, type LayoutSettings } from "./layout";
import type { PaginatedPage } from "./pagination";
import { PrintSpreadViewer } from "./PrintSpreadViewer";
import { pageFurniture } from "./SpreadPage";

const layout = mergeLayoutWithDefaults({});

function pagesOf(kinds: PaginatedPage["type"][], extra: Partial<PaginatedPage>[] = []): PaginatedPage[] {
  return kinds.map((type, index) => ({
    type,
    chapterId: "c1",
    chapterTitle: "One",
    pageNumber: index + 1,
    htmlContent: "<p>text</p>",
    ...extra[index],
  }));
}

function viewer(
  pages: PaginatedPage[],
  currentPage = 1,
  fields: Partial<Parameters<typeof PrintSpreadViewer>[0]> = {},
) {
  const onPageChange = vi.fn();
  const view = render(
    <PrintSpreadViewer
      pages={pages}
      totalPages={pages.length}
      isCalculating={false}
      layout={layout}
      chapterPageMap={{ c1: 1, c2: 4 }}
      chapters={[
        { id: "c1", title: "One" },
        { id: "c2", title: "Two" },
      ]}
      currentPage={currentPage}
      onPageChange={onPageChange}
      {...fields}
    />,
  );
  return { ...view, onPageChange };
}

const shownPages = () =>
  [...screen.getByTestId("spread").children].map((slot) => slot.getAttribute("data-page-number") ?? "empty");
const button = (title: string) => screen.getByTitle(title) as HTMLButtonElement;

describe("the print-spread viewer", { timeout: 30_000 }, () => {
  it("shows a single page alone on the right with both buttons off", () => {
    viewer(pagesOf(["content"]));
    expect(shownPages()).toEqual(["empty", "1"]);
    expect(screen.getByText("Page")).toBeTruthy();
    expect((screen.getByLabelText("Page number") as HTMLInputElement).value).toBe("1");
    expect([button("Previous spread (←)").disabled, button("Next spread (→)").disabled]).toEqual([true, true]);
  });

  it("pages forward to a last page standing alone on the left", () => {
    const pages = pagesOf(["content", "content", "content", "content", "content", "content"]);
    const { onPageChange, rerender } = viewer(pages, 4);
    expect(shownPages()).toEqual(["4", "5"]);
    fireEvent.click(button("Next spread (→)"));
    expect(onPageChange).toHaveBeenLastCalledWith(6);
    rerender(
      <PrintSpreadViewer
        pages={pages}
        totalPages={6}
        isCalculating={false}
        layout={layout}
        chapterPageMap={{}}
        chapters={[]}
        currentPage={6}
        onPageChange={onPageChange}
      />,
    );
    expect(shownPages()).toEqual(["6", "empty"]);
    expect(button("Next spread (→)").disabled).toBe(true);
  });

  it("goes to a typed page, clamped, and puts back the label for anything else", () => {
    const { onPageChange } = viewer(pagesOf(["content", "content", "content", "content", "content"]));
    const box = screen.getByLabelText("Page number") as HTMLInputElement;
    fireEvent.change(box, { target: { value: "7" } });
    fireEvent.keyDown(box, { key: "Enter" });
    expect(onPageChange).toHaveBeenLastCalledWith(4);
    fireEvent.change(box, { target: { value: "x" } });
    fireEvent.blur(box);
    expect(box.value).toBe("1");
  });

  it.each([
    ["End", 5, 1, 4],
    ["Home", 5, 4, 1],
    ["ArrowRight", 5, 1, 2],
    ["PageDown", 5, 2, 4],
    ["ArrowLeft", 5, 4, 2],
    ["PageUp", 5, 2, 1],
  ])("%s on %i pages from page %i goes to spread %i", (key, total, from, to) => {
    const { onPageChange } = viewer(pagesOf(Array(total).fill("content")), from);
    const event = new KeyboardEvent("keydown", { key, cancelable: true });
    window.dispatchEvent(event);
    expect(onPageChange).toHaveBeenLastCalledWith(to);
    expect(event.defaultPrevented).toBe(true);
  });

  it("leaves the keys alone while hidden or while typing", () => {
    const { onPageChange, unmount } = viewer(pagesOf(Array(5).fill("content")), 1, { keysActive: false });
    fireEvent.keyDown(window, { key: "End" });
    expect(onPageChange).not.toHaveBeenCalled();
    unmount();
    const typing = viewer(pagesOf(Array(5).fill("content")));
    const field = document.createElement("textarea");
    document.body.appendChild(field);
    field.focus();
    fireEvent.keyDown(field, { key: "End" });
    expect(typing.onPageChange).not.toHaveBeenCalled();
    field.remove();
  });

  // The page looked at was in a part of the book that is gone (notes at its end moved into the chapters).
  it.each<[string, number, number, string[], string, number | null]>([
    ["past the end of an odd total", 30, 27, ["26", "27"], "26–27", 26],
    ["past the end of an even total", 30, 26, ["26", "empty"], "26", 26],
    ["past the end of a one-page book", 4, 1, ["empty", "1"], "1", 1],
    ["inside the book", 4, 27, ["4", "5"], "4–5", null],
  ])(
    "a page looked at %s: the spread, the page box and what the tab is told",
    (_n, current, total, shown, box, told) => {
      const { onPageChange } = viewer(pagesOf(Array(total).fill("content")), current);
      expect(shownPages()).toEqual(shown);
      expect((screen.getByLabelText("Page number") as HTMLInputElement).value).toBe(box);
      if (told === null) expect(onPageChange).not.toHaveBeenCalled();
      else expect(onPageChange).toHaveBeenCalledWith(told);
    },
  );

  it("pages back from the last spread of a book that came out shorter than the page looked at", () => {
    const { onPageChange } = viewer(pagesOf(Array(27).fill("content")), 30);
    fireEvent.click(button("Previous spread (←)"));
    expect(onPageChange).toHaveBeenLastCalledWith(24);
  });

  it("keeps the page looked at while a running pagination's book is shorter than it", () => {
    const { onPageChange } = viewer(pagesOf(Array(27).fill("content")), 30, {
      isCalculating: true,
      progress: { pagesDone: 27, pagesExpected: 27 },
    });
    expect(shownPages()).toEqual(["26", "27"]);
    expect(onPageChange).not.toHaveBeenCalled();
  });

  it("goes to a chapter's first page", () => {
    const { onPageChange } = viewer(pagesOf(Array(6).fill("content")));
    fireEvent.change(screen.getByLabelText("Chapter"), { target: { value: "c2" } });
    expect(onPageChange).toHaveBeenLastCalledWith(4);
  });

  it.each([
    [false, 0, "No content to display"],
    [true, 0, "Calculating page layout..."],
  ])("calculating %s with %i pages reads %s", (isCalculating, count, text) => {
    viewer(pagesOf(Array(count).fill("content")), 1, { isCalculating });
    expect(screen.getByText(text)).toBeTruthy();
  });

  // While a run shows its partial book, the spread looked at shows once it is laid out in it.
  it.each<[string, number, { pagesDone: number; pagesExpected: number } | null, number[], string]>([
    ["before the run's first pages", 2, null, [], "Calculating page layout..."],
    ["with the spread laid out", 2, { pagesDone: 3, pagesExpected: 7 }, [], "Laying out pages... 3 of 7"],
    ["with the spread pending", 4, { pagesDone: 3, pagesExpected: 7 }, [5], "Calculating page layout..."],
    ["with a pending page elsewhere", 4, { pagesDone: 3, pagesExpected: 7 }, [1], "Laying out pages... 3 of 7"],
  ])("a running pagination %s", (_name, currentPage, progress, pending, text) => {
    const extra = Array.from({ length: 7 }, (_, index) => (pending.includes(index + 1) ? { pending: true } : {}));
    viewer(pagesOf(Array(7).fill("content"), extra), currentPage, { isCalculating: true, progress });
    expect(screen.getByText(text)).toBeTruthy();
    expect(screen.queryByTestId("spread") !== null).toBe(text.startsWith("Laying"));
  });

  it("marks matter pages kept to one output", () => {
    viewer(
      pagesOf(["dedication", "foreword", "content"], [{ outputFlag: "ebook-only" }, { outputFlag: "print-only" }]),
      2,
    );
    viewer(pagesOf(["dedication"], [{ outputFlag: "ebook-only" }]));
    expect(screen.getAllByText("Print")).toHaveLength(1);
    expect(screen.getAllByText("eBook")).toHaveLength(1);
  });
});

describe("running heads and page numbers", { timeout: 30_000 }, () => {
  it.each<[string, Partial<PaginatedPage>, Partial<LayoutSettings>, boolean, boolean]>([
    ["a text page", { type: "content" }, {}, true, true],
    ["a chapter's first page with the inline heading", { type: "content", inlineChapterHeader: true }, {}, false, true],
    ["a chapter heading page", { type: "chapter-title" }, {}, false, true],
    ["front matter", { type: "dedication" }, {}, false, false],
    ["the contents", { type: "toc" }, {}, false, false],
    ["a blank", { type: "blank" }, {}, false, false],
    ["back matter", { type: "afterword" }, {}, false, true],
    [
      "a chapter hiding both",
      { type: "content", forceHidePageNumber: true, forceHideRunningHeader: true },
      {},
      false,
      false,
    ],
    ["both switched off", { type: "content" }, { showRunningHeaders: false, showPageNumbers: false }, false, false],
  ])("%s", (_name, page, members, runningHead, pageNumber) => {
    const full = { chapterId: "c1", chapterTitle: "One", pageNumber: 3, type: "content", ...page } as PaginatedPage;
    expect(pageFurniture(full, mergeLayoutWithDefaults(members))).toEqual({ runningHead, pageNumber });
  });
});
