import { describe, expect, it } from "vitest";
import { mergeLayoutWithDefaults } from "../layout";
import { pageGeometry } from "./geometry";
import { measureBoxStyle, pageMeasurer, pieceWiseContent } from "./measure";
import { paginateBook } from "./paginate";
import { contentTypographyCss, layoutTypography } from "./typography";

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

  it("lays a chapter's paragraphs out once each, where they stand, and elsewhere only when asked", () => {
    const layout = mergeLayoutWithDefaults({});
    const box = pageMeasurer.open(layout, pageGeometry(layout));
    // Each laid-out paragraph's text, after what it follows: a paragraph, or the element that parts it.
    const laidOut = () =>
      [...document.querySelectorAll(".paginate-measure-content > p")]
        .filter((p) => p.textContent)
        .map((p) => `${p.previousElementSibling?.tagName.toLowerCase() ?? "start"} ${p.textContent}`);
    try {
      const column = box.column!(["<p>a</p>", "<p>b</p>", "<p>c</p>", "<p>d</p>"], 22, [0, 2]);
      expect(laidOut()).toEqual(["start a", "p b", "div c", "p d"]);
      column.height(false, 2);
      column.height(true, 1);
      expect(laidOut()).toEqual(["start a", "p b", "div c", "p d"]);
      column.height(true, 2);
      column.height(false, 1);
      column.height(true, 2);
      expect(laidOut()).toEqual(["start a", "p b", "div c", "p d", "p c", "div b"]);
      column.release();
      expect(laidOut()).toEqual([]);
    } finally {
      box.close();
    }
    expect(document.querySelector(".paginate-measure")).toBeNull();
  });

  it("writes the body typography for a scope", () => {
    expect(contentTypographyCss(".s", 11, { showDropCap: true, firstLineSmallCaps: true }).split("\n")).toEqual([
      '.s p.cut-line[style*="justify"] { text-align-last: justify !important; }',
      ".s p { margin: 0 0 6px 0 !important; }",
      ".s p + p { text-indent: 1.5em !important; }",
      ".s > :last-child { margin-bottom: 0 !important; }",
      ".s h1 { font-size: 22pt !important; margin: 12px 0 6px 0 !important; }",
      ".s h2 { font-size: 17pt !important; margin: 12px 0 6px 0 !important; }",
      ".s h3 { font-size: 14pt !important; margin: 12px 0 6px 0 !important; }",
      ".s ul, .s ol { margin: 0 0 6px 0 !important; }",
      ".s li { margin: 0 0 2px 0 !important; }",
      ".s ul, .s ol { list-style: none !important; }",
      ".s ul { padding-left: 1.5em !important; }",
      ".s ol { padding-left: 2em !important; }",
      ".s ol { counter-reset: book-list-item; }",
      ".s li { position: relative !important; }",
      ".s ol > li { counter-increment: book-list-item !important; }",
      ".s li::before { position: absolute !important; right: 100% !important; margin-right: 0.4em !important; }",
      '.s ul > li::before { content: "\\2022" !important; }',
      '.s ol > li::before { content: counter(book-list-item) "." !important; }',
      ".s li.list-continued::before { content: none !important; }",
      ".s blockquote { margin: 6px 0 !important; }",
      ".s pre { margin: 0 0 6px 0 !important; }",
      ".s .callout-box { margin: 0 0 6px 0 !important; }",
      ".s .callout-box > :last-child { margin-bottom: 0 !important; }",
      ".s .scene-picture { text-align: center !important; margin: 0 0 6px 0 !important; }",
      ".s .scene-picture img { max-width: 100% !important; }",
      ".s .footnote-marker { font-size: 0.7em !important; line-height: 0 !important; }",
      ".s .notes-heading { font-size: 11pt !important; margin: 6px 0 6px 0 !important; }",
      ".s p.note { text-indent: 0 !important; margin: 0 0 3px 0 !important; }",
      ".s p.chapter-first-para::first-letter { float: left !important; font-size: 50pt !important; line-height: 1 !important; padding-right: 0.1em !important; font-weight: bold !important; }",
      ".s p.chapter-first-para::first-line { font-variant: small-caps !important; letter-spacing: 0.05em !important; }",
    ]);
  });
});

describe("the layout's line pitch and justified cut lines", () => {
  it.each([
    ["11 pt at 1.5 sits lines 22 px apart", { fontSize: 11, lineHeight: 1.5, textAlign: "justify" }, 22, true],
    ["10 pt at 1.45 rounds to 19 px", { fontSize: 10, lineHeight: 1.45, textAlign: "left" }, 19, false],
    ["14 pt at 1.7 rounds to 32 px", { fontSize: 14, lineHeight: 1.7, textAlign: "left" }, 32, false],
  ])("%s", (_name, settings, pitch, justified) => {
    const css = contentTypographyCss(".s", settings.fontSize, layoutTypography(mergeLayoutWithDefaults(settings)));
    expect(css).toContain(`.s { line-height: ${pitch}px !important; }`);
    // Headings keep a line height of their own size, not the body's pixels.
    expect(css).toContain(
      `.s h1, .s h2, .s h3, .s h4, .s h5, .s h6 { line-height: ${settings.lineHeight} !important; }`,
    );
    const cutLines = justified
      ? '.s p.cut-line[style*="justify"], .s p.cut-line:not([style*="text-align"])'
      : '.s p.cut-line[style*="justify"]';
    expect(css).toContain(`${cutLines} { text-align-last: justify !important; }`);
  });
});

describe("the measuring box's content set piece by piece", () => {
  const para = (text: string) => `<p>${text}</p>`;
  const spacer = '<div style="height:67px"></div>';
  // Each case: the HTML given one after another; the box must hold what the last one parses to.
  const cases: { name: string; steps: string[] }[] = [
    { name: "a page growing by a block", steps: [para("a"), para("a") + para("b"), para("a") + para("b") + para("c")] },
    {
      name: "a split trying parts under the page",
      steps: [para("a") + para("b c d"), para("a") + para("b"), para("a") + para("b c")],
    },
    { name: "a new page", steps: [para("a") + para("b"), para("c")] },
    { name: "the same page again", steps: [para("a") + spacer, para("a") + spacer] },
    { name: "a shorter page", steps: [para("a") + para("b") + para("c"), para("a")] },
    { name: "emptied", steps: [para("a"), ""] },
    { name: "an unclosed piece joins what follows", steps: ["<p>a", "<p>a b</p>", "<p>a" + para("c")] },
    { name: "a piece the parser mends", steps: ["<b><p>x</b></p>", "<b><p>x</b></p>y</b>"] },
    { name: "text beside elements", steps: ["a" + para("b"), "a" + para("b") + "c", "a" + para("b") + "c<em>d</em>"] },
    { name: "a prefix that ends inside an element", steps: [para("a b"), para("a b") + para("c"), para("a")] },
  ];
  it.each(cases)("holds what the whole HTML parses to: $name", ({ steps }) => {
    const box = document.createElement("div");
    const content = pieceWiseContent(box);
    const whole = document.createElement("div");
    for (const html of steps) {
      content.set(html);
      whole.innerHTML = html;
      expect(box.innerHTML, html).toBe(whole.innerHTML);
      expect(box.childNodes.length, html).toBe(whole.childNodes.length);
    }
  });

  it("keeps the nodes of the pieces the next HTML begins with", () => {
    const box = document.createElement("div");
    const content = pieceWiseContent(box);
    content.set(para("a") + para("b"));
    const [first, second] = [...box.children];
    content.set(para("a") + para("b") + para("c"));
    expect(box.children[0]).toBe(first);
    expect(box.children[1]).toBe(second);
    content.set(para("a") + para("x"));
    expect(box.children[0]).toBe(first);
    expect(box.children).toHaveLength(2);
  });
});
