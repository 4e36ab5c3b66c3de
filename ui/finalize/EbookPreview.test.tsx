import { fireEvent, render, screen } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { EbookPreview } from "./EbookPreview";
import { buildEbookScreens } from "./ebookScreens";
import { mergeLayoutWithDefaults } from "./layout";
import { plainRule, printedNoteMarker, separatorPlaceholder, type PaginatedPage } from "./pagination";

const page = (type: PaginatedPage["type"], fields: Partial<PaginatedPage> = {}): PaginatedPage => ({
  type,
  chapterId: "",
  chapterTitle: "",
  pageNumber: 0,
  ...fields,
});

describe("e-book screens", { timeout: 30_000 }, () => {
  const pages = [
    page("cover", { coverImageUrl: "asset://localhost/c.png" }),
    page("blank"),
    page("half-title", { bookTitle: "Tides" }),
    page("copyright", { outputFlag: "print-only" }),
    page("dedication", { outputFlag: "ebook-only" }),
    page("toc", { tocEntries: [{ title: "One", pageNumber: 7 }] }),
    page("chapter-title", { chapterId: "c1", chapterTitle: "One" }),
    page("content", { chapterId: "c1", chapterTitle: "One", htmlContent: "<p>Hello</p>" }),
    page("content", { chapterId: "c1", chapterTitle: "", htmlContent: "<p>More</p>" }),
    page("also-by"),
  ];

  it.each([
    ["without a cover address", {}, ["Half Title", "Dedication", "Contents", "One", "One", "Content", "Also By"]],
    [
      "with a cover address",
      { coverImageUrl: "asset://localhost/c.png" },
      ["Cover", "Half Title", "Dedication", "Contents", "One", "One", "Content", "Also By"],
    ],
  ])("one screen per page that is neither blank nor print-only, %s", (_name, members, labels) => {
    expect(buildEbookScreens(pages, mergeLayoutWithDefaults(members), "Book").map((screen) => screen.label)).toEqual(
      labels,
    );
  });

  it("writes the default copyright without a name when no author is set", () => {
    const [screen] = buildEbookScreens([page("copyright")], mergeLayoutWithDefaults({}), "Book");
    expect(screen.html).toContain(`<p>Copyright © ${new Date().getFullYear()} </p><p>All rights reserved.</p>`);
  });

  // What a content screen keeps of the page: the element found in it, and the text it shows.
  it.each([
    [
      "the layout's separator drawn in the rule's place",
      { sectionSeparator: "asterism" },
      separatorPlaceholder(40),
      ".scene-separator img",
      "",
    ],
    ["a plain rule without a separator", { sectionSeparator: "none" }, plainRule(22), ".scene-rule", ""],
    ["a note marker with its number", {}, `<p>Lamp${printedNoteMarker(3)}</p>`, "sup", "3"],
  ])("shows %s", (_name, members, html, selector, text) => {
    const content = page("content", { chapterTitle: "One", htmlContent: `<p>a</p>${html}<p>b</p>` });
    const [screen] = buildEbookScreens([content], mergeLayoutWithDefaults(members), "Book");
    const shown = new DOMParser().parseFromString(screen.html, "text/html").querySelector(selector);
    expect(shown?.textContent).toBe(text);
  });
});

describe("the e-book preview", { timeout: 30_000 }, () => {
  const layout = mergeLayoutWithDefaults({});
  const contentPages = (n: number) =>
    Array.from({ length: n }, (_, i) =>
      page("content", { chapterTitle: `P${i + 1}`, htmlContent: `<p>Text ${i + 1}</p>` }),
    );

  it("starts again at the first screen when the device changes", () => {
    render(<EbookPreview pages={contentPages(3)} layout={layout} bookTitle="Book" />);
    fireEvent.click(screen.getByText("›"));
    fireEvent.click(screen.getByText("›"));
    expect(screen.getByText("3 of 3")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: /Phone/ }));
    expect(screen.getByText("1 of 3")).toBeTruthy();
    expect(screen.getByText('iPhone (6.1")')).toBeTruthy();
  });

  it("keeps the screen within the pages when they shrink, and says so when there are none", () => {
    const { rerender } = render(<EbookPreview pages={contentPages(3)} layout={layout} bookTitle="Book" />);
    fireEvent.click(screen.getByLabelText("Next screen"));
    fireEvent.click(screen.getByLabelText("Next screen"));
    rerender(<EbookPreview pages={contentPages(1)} layout={layout} bookTitle="Book" />);
    expect(screen.getByText("1 of 1")).toBeTruthy();
    expect(screen.getByTestId("ebook-body").textContent).toBe("Text 1");
    rerender(<EbookPreview pages={[]} layout={layout} bookTitle="Book" />);
    expect(screen.getByText("No content to preview")).toBeTruthy();
  });
});
