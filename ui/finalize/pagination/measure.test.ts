import { describe, expect, it } from "vitest";
import { mergeLayoutWithDefaults } from "../layout";
import { pageGeometry } from "./geometry";
import { measureBoxStyle } from "./measure";
import { paginateBook } from "./paginate";
import { contentTypographyCss } from "./typography";

describe("the page's own measuring box", () => {
  it("has the text area's size and the layout's typography", () => {
    const layout = mergeLayoutWithDefaults({ fontFamily: "Lato", textAlign: "left" });
    const geometry = pageGeometry(layout);
    expect(geometry).toMatchObject({
      pageWidth: 576,
      pageHeight: 864,
      textWidth: 420,
      textHeight: 720,
      boxWidth: 419.5,
      lineHeight: 22,
      separatorHeight: 67,
    });
    expect(measureBoxStyle(layout, geometry)).toBe(
      "position: absolute; left: -9999px; top: 0; width: 419.5px; height: 720px; overflow: hidden; " +
        'font-family: "Lato", sans-serif; font-size: 11pt; line-height: 1.5; text-align: left; color: rgba(45, 42, 38, 0.8); ' +
        "box-sizing: border-box; padding: 0; margin: 0; -webkit-font-smoothing: antialiased; -moz-osx-font-smoothing: grayscale; " +
        "-webkit-text-size-adjust: 100%; font-feature-settings: normal; font-variation-settings: normal",
    );
    expect(pageGeometry(mergeLayoutWithDefaults({ sectionSeparator: "none" })).separatorHeight).toBe(0);
  });

  it("gives the bare page structure under zero heights and leaves nothing behind", async () => {
    const book = { chapters: [{ id: "c1", title: "One", scenes: [{ content: "<p>a</p>".repeat(20) }] }] };
    const { pages } = await paginateBook(book, mergeLayoutWithDefaults({}), new AbortController().signal, "");
    expect(pages.map((p) => p.type)).toEqual([
      "half-title",
      "blank",
      "title-page",
      "copyright",
      "toc",
      "blank",
      "chapter-title",
      "content",
    ]);
    expect(pages[0].bookTitle).toBe("Untitled");
    expect(document.querySelector(".paginate-measure")).toBeNull();
    expect([...document.querySelectorAll("style")].some((s) => s.textContent?.includes("paginate-measure"))).toBe(
      false,
    );
  });

  it("writes the body typography for a scope", () => {
    expect(contentTypographyCss(".s", 11, { showDropCap: true, firstLineSmallCaps: true }).split("\n")).toEqual([
      ".s p { margin: 0 0 6px 0 !important; }",
      ".s p + p { text-indent: 1.5em !important; }",
      ".s > :last-child { margin-bottom: 0 !important; }",
      ".s h1 { font-size: 22pt !important; margin: 12px 0 6px 0 !important; }",
      ".s h2 { font-size: 17pt !important; margin: 12px 0 6px 0 !important; }",
      ".s h3 { font-size: 14pt !important; margin: 12px 0 6px 0 !important; }",
      ".s ul, .s ol { margin: 0 0 6px 0 !important; }",
      ".s li { margin: 0 0 2px 0 !important; }",
      ".s blockquote { margin: 6px 0 !important; }",
      ".s pre { margin: 0 0 6px 0 !important; }",
      ".s p.chapter-first-para::first-letter { float: left !important; font-size: 50pt !important; line-height: 1 !important; padding-right: 0.1em !important; font-weight: bold !important; }",
      ".s p.chapter-first-para::first-line { font-variant: small-caps !important; letter-spacing: 0.05em !important; }",
    ]);
  });
});
