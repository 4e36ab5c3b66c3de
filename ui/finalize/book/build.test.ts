import { describe, expect, it } from "vitest";
import { buildBook, matterPage } from "./build";
import { FIXTURE_BOOK, FIXTURE_PICTURE, fixtureLayout } from "./fixture";
import type { Block, Inline } from "./model";
import { parseSceneBlocks } from "./parse";
import { createSceneCache } from "./sceneCache";

const context = () => {
  const notes: string[] = [];
  return {
    notes,
    context: {
      calloutDefaults: {
        borderColor: "#111111",
        backgroundColor: "#eeeeee",
        borderWidth: 2,
        borderRadius: 3,
        padding: 9,
      },
      addNote: (text: string) => notes.push(text),
    },
  };
};

// A compact reading of blocks: one token per block, runs with their marks.
function inlineText(inlines: readonly Inline[]): string {
  return inlines
    .map((inline) => {
      if (inline.kind === "lineBreak") return "/";
      if (inline.kind === "noteRef") return `[${inline.number}]`;
      if (inline.kind === "picture") return `{img ${inline.alt}}`;
      const marks = Object.keys(inline.marks).sort().join("+");
      const text = marks ? `${marks}(${inline.text})` : inline.text;
      return inline.href ? `link<${inline.href}>(${text})` : text;
    })
    .join("");
}
function shape(blocks: readonly Block[]): string {
  return blocks
    .map((block) => {
      switch (block.kind) {
        case "paragraph":
          return `p${block.align ? `:${block.align}` : ""}(${inlineText(block.inlines)})`;
        case "heading":
          return `h${block.level}(${inlineText(block.inlines)})`;
        case "quote":
          return `quote[${shape(block.blocks)}]`;
        case "list":
          return `${block.ordered ? "ol" : "ul"}[${block.items.map(shape).join(" | ")}]`;
        case "callout":
          return `callout<${block.frame.borderColor} ${block.frame.backgroundColor} ${block.frame.borderRadius}>[${shape(block.blocks)}]`;
        case "picture":
          return `picture(${block.alt})`;
        case "code":
          return `code(${block.text})`;
        default:
          return block.kind;
      }
    })
    .join(" ");
}

describe("scene text into blocks", () => {
  it.each([
    ["paragraphs and alignment", '<p>a</p><p style="text-align: right">b</p>', "p(a) p:right(b)"],
    ["italics inside a word join the word", "<p>un<em>lit</em>ly</p>", "p(unitalic(lit)ly)"],
    [
      "nested marks and a link",
      '<p><strong>B <em>bi</em></strong> <a href="https://x.org/">l</a></p>',
      "p(bold(B )bold+italic(bi) link<https://x.org/>(l))",
    ],
    ["a link to a script address loses its target", '<p><a href="javascript:x()">l</a></p>', "p(l)"],
    ["headings of every level", "<h1>a</h1><h3>b</h3><h6>c</h6>", "h1(a) h3(b) h6(c)"],
    ["a quote holds its blocks", "<blockquote><p>q</p><p>r</p></blockquote>", "quote[p(q) p(r)]"],
    ["list items", "<ol><li><p>a</p></li><li><p>b</p></li></ol>", "ol[p(a) | p(b)]"],
    ["the author's rule", "<p>a</p><hr><p>b</p>", "p(a) rule p(b)"],
    [
      "the editor's page break, whatever its content",
      '<div data-page-break="x"><span>Page Break</span></div>',
      "pageBreak",
    ],
    ["a line break", "<p>a<br>b</p>", "p(a/b)"],
    [
      "a footnote marker numbered, an empty one dropped",
      '<p>a<sup data-footnote-id="f" data-footnote-text=" n "></sup><sup data-footnote-id="g"></sup></p>',
      "p(a[1])",
    ],
    [
      "a callout with its own colours",
      '<div data-callout="true" data-border-color="#123456" data-background-color="red" data-border-radius="7"><p>c</p></div>',
      "callout<#123456 red 7>[p(c)]",
    ],
    [
      "a callout without colours takes the layout's",
      '<div data-callout="true"><p>c</p></div>',
      "callout<#111111 #eeeeee 3>[p(c)]",
    ],
    [
      "a callout colour that is not one falls back",
      '<div data-callout="true" data-border-color="red;background:url(x)" data-border-radius="0"><p>c</p></div>',
      "callout<#111111 #eeeeee 3>[p(c)]",
    ],
    ["a lone picture is a picture block", `<p><img src="${FIXTURE_PICTURE}" alt="map"></p>`, "picture(map)"],
    ["a web picture is not read", '<p><img src="https://x.org/a.png" alt="w"></p><p>t</p>', "p(t)"],
    ["empty elements are left out", "<p></p><p> </p><h2></h2><ul><li></li></ul>", ""],
    ["plain text cut at blank lines", "First\nline\n\n  Second < piece", "p(First line) p(Second < piece)"],
    ["a code block keeps its text", "<pre><code>a  b</code></pre>", "code(a  b)"],
    ["a standalone link", '<a href="https://ok.org/">fine</a>', "p(link<https://ok.org/>(fine))"],
    ["scripts and frames give nothing", "<script>x()</script><iframe src='https://x'></iframe><p>t</p>", "p(t)"],
  ])("%s", (_name, html, expected) => {
    expect(shape(parseSceneBlocks(html, context().context))).toBe(expected);
  });

  it("numbers notes in reading order through the context", () => {
    const { notes, context: ctx } = context();
    parseSceneBlocks(
      '<p>a<sup data-footnote-id="1" data-footnote-text="one"></sup> b<sup data-footnote-id="2" data-footnote-text="two &amp; more"></sup></p>',
      ctx,
    );
    expect(notes).toEqual(["one", "two & more"]);
  });
});

describe("the book model", () => {
  it("reads every element of the fixture scene", () => {
    const book = buildBook({ chapters: FIXTURE_BOOK.chapters }, fixtureLayout());
    expect(shape(book.chapters[0].scenes[0].blocks)).toBe(
      "p(The lamp was italic(un)lit when Mara came in[1].) h2(The Ledger) p:center(She read the bold(first) line twice.) " +
        "rule quote[p(Keep the books straight.)] ul[p(salt) | p(rope)] callout<#8B0000 #FFF8E7 6>[p(Inventory closed.)] " +
        "pageBreak picture(Harbour map) p(A link<https://example.org/>(harbour chart) lay open.)",
    );
  });

  it.each([
    ["chapter-end", [["An oil lamp, not a candle.", "Late, as always."], ["At six."]], [], "[1] [2] [1]"],
    ["book-end", [[], []], ["An oil lamp, not a candle.", "Late, as always.", "At six."], "[1] [2] [3]"],
  ] as const)("numbers notes by the placement %s", (placement, chapterNotes, bookNotes, markers) => {
    const book = buildBook(FIXTURE_BOOK, fixtureLayout({ endnotePlacement: placement }));
    expect(book.chapters.map((chapter) => chapter.notes.map((note) => note.text))).toEqual(chapterNotes);
    expect(book.bookNotes.map((note) => note.text)).toEqual(bookNotes);
    const refs = JSON.stringify(book.chapters.map((c) => c.scenes.map((s) => s.blocks)))
      .match(/"number":\d+/g)!
      .map((match) => `[${match.slice(9)}]`);
    expect(refs.join(" ")).toBe(markers);
  });

  it("numbers chapters by position and lists the matter pages that are on, their texts read", () => {
    const book = buildBook(
      { chapters: FIXTURE_BOOK.chapters },
      fixtureLayout({ matterOutputFlags: { dedication: "print-only" }, authorName: "  Ines Varga " }),
    );
    expect(book.chapters.map((chapter) => chapter.position)).toEqual([1, 2]);
    expect(book.authorName).toBe("Ines Varga");
    expect(book.matter.map((page) => `${page.id}:${page.outputFlag}`)).toEqual([
      "half-title:all",
      "title-page:all",
      "copyright:all",
      "dedication:print-only",
      "toc:all",
      "about-author:all",
    ]);
    expect(book.matter.map((page) => [page.id, page.heading, page.text, shape(page.blocks)])).toContainEqual([
      "about-author",
      "About the Author",
      "Ines keeps ledgers.",
      "p(Ines keeps ledgers.)",
    ]);
  });

  it.each([
    [
      "an order without the dedication still has it, for the outputs of fixed order",
      { frontMatterOrder: ["title-page"] },
      true,
    ],
    ["a blank dedication makes no page", { dedicationText: "<p> </p>" }, false],
  ])("%s", (_name, overrides, hasDedication) => {
    const book = buildBook(FIXTURE_BOOK, fixtureLayout(overrides));
    expect(matterPage(book, "dedication") !== undefined).toBe(hasDedication);
  });
});

describe("a build with a scene cache", () => {
  const [arrival, departure] = FIXTURE_BOOK.chapters;
  // The note-holding second scene twice more in the last chapter: one text, notes numbered apart.
  const repeated = {
    ...FIXTURE_BOOK,
    chapters: [arrival, { ...departure, scenes: [...departure.scenes, arrival.scenes[1], arrival.scenes[1]] }],
  };
  const edited = {
    ...repeated,
    chapters: [
      { ...arrival, scenes: [arrival.scenes[0], { ...arrival.scenes[1], content: "<p>Noon came.</p>" }] },
      repeated.chapters[1],
    ],
  };
  const chapterEnd = fixtureLayout();
  const bookEnd = fixtureLayout({ endnotePlacement: "book-end" });
  const reframed = fixtureLayout({ calloutBorderColor: "#123456", calloutPadding: 3 });

  it.each([
    ["the same book and layout", repeated, chapterEnd, repeated, chapterEnd],
    ["notes moved to the end of the book", repeated, chapterEnd, repeated, bookEnd],
    ["notes moved back to the chapters", repeated, bookEnd, repeated, chapterEnd],
    ["other callout settings", repeated, chapterEnd, repeated, reframed],
    ["one scene's text changed", repeated, bookEnd, edited, bookEnd],
  ] as const)("gives the model built afresh after %s", (_name, firstBook, firstLayout, book, layout) => {
    const cache = createSceneCache();
    buildBook(firstBook, firstLayout, cache);
    expect(buildBook(book, layout, cache)).toEqual(buildBook(book, layout));
  });

  it("keeps only the texts of the last build", () => {
    const cache = createSceneCache();
    buildBook(repeated, chapterEnd, cache);
    buildBook(edited, chapterEnd, cache);
    expect([...cache.scenes.keys()].sort()).toEqual(
      [arrival.scenes[0].content, arrival.scenes[1].content, departure.scenes[0].content, "<p>Noon came.</p>"].sort(),
    );
  });
});
