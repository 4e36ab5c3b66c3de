import { describe, expect, it } from "vitest";
import {
  ALL_MATTER,
  HOSTILE_BOOK,
  HOSTILE_MATTER,
  NOTED_BOOK,
  SMALL_BOOK,
  book,
  chapter,
  layoutWith,
  scene,
} from "../../test/exportBooks";
import { UNTITLED_CHAPTER, buildEpubCss, buildEpubEntries, pictureRequests } from "./epubModel";
import { PLAIN_LAYOUT } from "./exportStyles";
import { mergeLayoutWithDefaults } from "../layout";

const PNG = "data:image/png;base64,iVBORw0KGgo=";
const NO_MATTER = { showHalfTitle: false, showTitlePage: false, showCopyrightPage: false, showTableOfContents: false };

describe("buildEpubEntries", () => {
  it("lists front matter, chapters and back matter in their fixed order", () => {
    const titles = buildEpubEntries(SMALL_BOOK, layoutWith(ALL_MATTER), new Map(), 2026).map((entry) => entry.title);
    expect(titles).toEqual([
      "Half Title",
      "Title Page",
      "Copyright",
      "Dedication",
      "Epigraph",
      "Foreword",
      "Preface",
      "Introduction",
      "Contents",
      "Harbour",
      "Inland",
      "About the Author",
      "Also By",
      "Afterword",
      "Acknowledgments",
      "Glossary",
    ]);
  });

  it("leaves out print-only matter and keeps e-book-only matter", () => {
    const layout = layoutWith({
      ...ALL_MATTER,
      matterOutputFlags: {
        "half-title": "print-only",
        toc: "print-only",
        glossary: "print-only",
        dedication: "ebook-only",
        copyright: "all",
      },
    });
    const titles = buildEpubEntries(SMALL_BOOK, layout, new Map(), 2026).map((entry) => entry.title);
    expect(titles).not.toContain("Half Title");
    expect(titles).not.toContain("Contents");
    expect(titles).not.toContain("Glossary");
    expect(titles).toEqual(expect.arrayContaining(["Dedication", "Copyright"]));
  });

  it.each([
    ["a blank dedication", { showDedicationPage: true, dedicationText: "<p></p>" }, []],
    [
      "a dedication from the matter editor, as a paragraph",
      { showDedicationPage: true, dedicationText: "<p>For <em>Ada</em></p>" },
      ['<div class="dedication-text"><p>For <em>Ada</em></p></div>'],
    ],
    [
      "a plain-text about page, kept in its lines",
      { showAboutAuthor: true, aboutAuthorText: "Line one\nLine <two>" },
      ['<div class="matter-title">About the Author</div><p>Line one<br />Line &lt;two&gt;</p>'],
    ],
    [
      "a custom copyright",
      { showCopyrightPage: true, copyrightText: "<p>Mine &amp; yours</p>" },
      ['<div class="copyright-text" style="white-space:pre-line"><p>Mine &amp; yours</p></div>'],
    ],
    [
      "the default copyright",
      { showCopyrightPage: true, authorName: " Ann " },
      [
        '<div class="copyright-text" style="white-space:pre-line">Copyright \u00A9 2026 Ann\n\nAll rights reserved.</div>',
      ],
    ],
    [
      "an epigraph with attribution",
      { showEpigraphPage: true, epigraphText: "Words", epigraphAttribution: "Someone" },
      [
        '<div class="dedication-text"><p>Words</p></div><p style="text-align:center;font-size:10pt;color:rgba(0,0,0,0.5)">\u2014 Someone</p>',
      ],
    ],
    [
      "a title page without author",
      { showTitlePage: true },
      ['<div style="text-align:center;margin-top:30%"><div class="matter-title">T &amp; &lt;U&gt;</div></div>'],
    ],
  ])("writes %s", (_label, overrides, contents) => {
    const entries = buildEpubEntries(book("T & <U>", []), layoutWith({ ...NO_MATTER, ...overrides }), new Map(), 2026);
    expect(entries.map((entry) => entry.content)).toEqual(contents);
  });

  it("shows a chapter title with an ampersand and a less-than sign literally, in its heading and the contents", () => {
    const entries = buildEpubEntries(
      book("B", [chapter("c", "Salt & <Pepper>", 1, [])]),
      layoutWith({ ...NO_MATTER, showTableOfContents: true }),
      new Map(),
      2026,
    );
    expect(entries[0].content).toBe('<div class="matter-title">Contents</div><p>Salt &amp; &lt;Pepper&gt;</p>');
    expect(entries[1].title).toBe("Salt & <Pepper>");
    expect(entries[1].content).toContain('<div class="chapter-title">Salt &amp; &lt;Pepper&gt;</div>');
  });

  const scenes = book("B", [
    chapter(
      "c",
      "One",
      1,
      [
        scene("a", '<div data-page-break="true" class="page-break-node"><span>Page Break</span></div><p>First</p>'),
        scene("b", ""),
        scene("c", "<p>Third</p>"),
      ],
      "asset://localhost/%2Fx%2Fchapter.png",
    ),
  ]);
  const pictures = new Map([
    ["ornament:flourish-underline", `<img src="${PNG}" alt="" style="max-width:80%;height:auto" />`],
    ["separator:asterism", `<img src="${PNG}" alt="" style="max-width:60%;height:auto" />`],
    ["asset://localhost/%2Fx%2Fchapter.png", PNG],
    ["asset://localhost/%2Fx%2Fsep.png", "asset://localhost/%2Fx%2Fsep.png"],
  ]);

  it.each([
    [
      "the plain layout: empty separators, one only where an empty scene stood",
      PLAIN_LAYOUT,
      '<div class="chapter-header"><div class="chapter-title">One</div></div><div class="page-break-node"></div><p>First</p><div class="scene-separator"></div><p>Third</p>',
    ],
    [
      "a catalogue ornament above, a drawn separator, the drop cap past the page break",
      layoutWith({
        chapterHeaderOrnament: "flourish-underline",
        chapterHeaderImagePosition: "above-title",
        sectionSeparator: "asterism",
        showDropCap: true,
      }),
      `<div class="chapter-header"><div class="title-ornament" style="margin-bottom:16px"><img src="${PNG}" alt="" style="max-width:80%;height:auto" /></div><div class="chapter-title">One</div></div>` +
        `<div class="page-break-node"></div><p class="chapter-first-para">First</p>` +
        `<div class="scene-separator"><img src="${PNG}" alt="" style="max-width:60%;height:auto" /></div>` +
        "<p>Third</p>",
    ],
    [
      "the chapter's own picture below the title, a custom separator that could not be inlined",
      layoutWith({
        chapterHeaderOrnament: "custom-image",
        chapterHeaderImagePosition: "below-title",
        chapterHeaderImageMaxHeight: 1.5,
        sectionSeparator: "custom-image",
        sectionSeparatorImageUrl: "asset://localhost/%2Fx%2Fsep.png",
        showChapterLabel: true,
      }),
      `<div class="chapter-header"><div class="chapter-label">Chapter</div><div class="chapter-title">One</div><div style="text-align:center;margin-top:16px"><img src="${PNG}#picture.png" alt="" style="max-height:144px;max-width:80%" /></div></div>` +
        '<div class="page-break-node"></div><p>First</p><div class="scene-separator"></div><p>Third</p>',
    ],
  ])("writes a chapter with %s", (_label, layout, content) => {
    expect(buildEpubEntries(scenes, { ...layout, ...NO_MATTER }, pictures, 2026)[0].content).toBe(content);
  });

  it("cuts a scene typed as plain text into paragraphs", () => {
    const plain = book("B", [chapter("c", "One", 1, [scene("a", "First line\nstill first & more.\n\n  Second")])]);
    expect(buildEpubEntries(plain, { ...PLAIN_LAYOUT, ...NO_MATTER }, new Map(), 2026)[0].content).toBe(
      '<div class="chapter-header"><div class="chapter-title">One</div></div><p>First line still first &amp; more.</p><p>Second</p>',
    );
  });

  it("keeps nothing of a hostile text that could run script or reach the network", () => {
    const entries = buildEpubEntries(HOSTILE_BOOK, layoutWith({ ...ALL_MATTER, ...HOSTILE_MATTER }), new Map(), 2026);
    const all = entries.map((entry) => entry.content).join("\n");
    expect(all).not.toMatch(
      /<script|<iframe|<object|<form|<input|<img|<svg|<[^>]*\son\w+\s*=|javascript:|remote\.example|\u0007|\uD800/i,
    );
    expect(all).toContain('<a href="https://fine.example/">fine link</a>');
    expect(all).toContain("styledbell");
  });
});

describe("pictureRequests", () => {
  it.each([
    [
      "catalogue drawings",
      { chapterHeaderOrnament: "flourish-underline", sectionSeparator: "asterism" },
      { ornament: "flourish-underline", separator: "asterism", addresses: [] },
    ],
    ["unknown ids and none", { chapterHeaderOrnament: "nope", sectionSeparator: "none" }, { addresses: [] }],
    [
      "custom pictures, each once",
      {
        chapterHeaderOrnament: "custom-image",
        chapterHeaderOrnamentImageUrl: "asset://localhost/o",
        sectionSeparator: "custom-image",
        sectionSeparatorImageUrl: "asset://localhost/o",
      },
      { addresses: ["asset://localhost/o", "asset://localhost/c1"] },
    ],
  ])("asks for %s", (_label, overrides, requests) => {
    const withPicture = book("B", [chapter("c1", "C", 1, [], "asset://localhost/c1")]);
    expect(pictureRequests(withPicture, layoutWith(overrides))).toEqual(requests);
  });
});

describe("buildEpubCss", () => {
  it("fills the rules from the layout and imports nothing", () => {
    const css = buildEpubCss(
      layoutWith({
        fontSize: 12,
        marginTop: 1,
        marginOuter: 0.5,
        marginBottom: 0.75,
        marginInner: 0.6,
        bindingGutter: 0.2,
        chapterHeaderUnderline: true,
        chapterHeaderStrikethrough: true,
        showDropCap: true,
        lineHeight: 1.5,
        dropCapLines: 3,
      }),
    );
    expect(css).not.toMatch(/@import|url\(/);
    expect(css).toContain("@page { margin: 1in 0.5in 0.75in 0.8in; }");
    expect(css).toContain("p { margin: 0 0 6px 0; text-align: justify !important; }");
    expect(css).toContain("text-decoration: underline line-through;");
    expect(css).toContain("p.chapter-first-para::first-letter { float: left; font-size: 54pt;");
  });

  it.each([
    ["left; } body { background: url(http://remote.example/x)", "left"],
    ["center", "center"],
  ])("takes only alignment keywords from the layout: %j", (textAlign, used) => {
    const css = buildEpubCss(layoutWith({ textAlign }));
    expect(css).toContain(`text-align: ${used} !important;`);
    expect(css).not.toContain("remote.example");
  });
});

describe("entry names and notes", () => {
  const plain = { ...PLAIN_LAYOUT, showTitlePage: false };

  it("names each entry after its position and gives a blank chapter title a neutral label only outside the page", () => {
    const long = "L".repeat(300);
    const entries = buildEpubEntries(
      book("Names", [
        chapter("a", long, 1, [scene("a1", "<p>x</p>")]),
        chapter("b", "  ", 2, [scene("b1", "<p>y</p>")]),
      ]),
      plain,
      new Map(),
      2026,
    );
    expect(entries.map((entry) => [entry.filename, entry.title.length])).toEqual([
      ["entry-001.xhtml", 300],
      ["entry-002.xhtml", UNTITLED_CHAPTER.length],
    ]);
    expect(entries[1].title).toBe(UNTITLED_CHAPTER);
    expect(entries[1].content).toContain('<div class="chapter-title">  </div>');
  });

  it.each([
    [
      "chapter-end",
      [
        ["entry-001.xhtml", "Soundings", ["1:entry-001.xhtml", "2:entry-001.xhtml"]],
        ["entry-002.xhtml", UNTITLED_CHAPTER, ["1:entry-002.xhtml"]],
      ],
    ],
    [
      "book-end",
      [
        ["entry-001.xhtml", "Soundings", ["1:entry-003.xhtml", "2:entry-003.xhtml"]],
        ["entry-002.xhtml", UNTITLED_CHAPTER, ["3:entry-003.xhtml"]],
        ["entry-003.xhtml", "Notes", []],
      ],
    ],
  ])("numbers the notes and links them both ways, placed at the %s", (placement, expected) => {
    const entries = buildEpubEntries(NOTED_BOOK, { ...plain, endnotePlacement: placement }, new Map(), 2026);
    const markers = (content: string) =>
      [...content.matchAll(/<a id="noteref-(\d+)" href="([^"#]+)#note-\1">\1<\/a>/g)].map(
        ([, n, file]) => `${n}:${file}`,
      );
    expect(entries.map((entry) => [entry.filename, entry.title, markers(entry.content)])).toEqual(expected);
    // Each note sits where its marker points and links back to the marker's file.
    const notes = entries.flatMap((entry) =>
      [...entry.content.matchAll(/<p id="note-(\d+)"><a href="([^"#]*)#noteref-\1">\1\.<\/a> ([^<]*)<\/p>/g)].map(
        ([, n, back, text]) => [entry.filename, n, back || entry.filename, text],
      ),
    );
    const bookEnd = placement === "book-end";
    expect(notes).toEqual([
      [bookEnd ? "entry-003.xhtml" : "entry-001.xhtml", "1", "entry-001.xhtml", "Measured at low water."],
      [
        bookEnd ? "entry-003.xhtml" : "entry-001.xhtml",
        "2",
        "entry-001.xhtml",
        "Say &quot;fathom&quot; &amp; mean it.",
      ],
      [bookEnd ? "entry-003.xhtml" : "entry-002.xhtml", bookEnd ? "3" : "1", "entry-002.xhtml", "In the box."],
    ]);
  });
});

describe("callout boxes in the e-book", () => {
  it.each([
    [
      "its own colours inline, checked",
      '<div data-callout="true" data-border-color="#8B0000" data-background-color="#FFF8E7" style="border: 1px solid #8B0000"><p>c</p></div>',
      '<div class="callout-box" style="border:1px solid #8B0000;background:#FFF8E7;border-radius:4px;padding:12px"><p>c</p></div>',
    ],
    [
      "the layout's frame where its own colour fails the check",
      '<div data-callout="true" data-border-color="red;x:url(a)"><p>c</p></div>',
      '<div class="callout-box" style="border:1px solid #2D2A26;background:transparent;border-radius:4px;padding:12px"><p>c</p></div>',
    ],
  ])("keeps %s", (_name, stored, expected) => {
    const exported = book("B", [chapter("c", "C", 1, [scene("s", stored)])]);
    const [entry] = buildEpubEntries(exported, layoutWith(NO_MATTER), new Map(), 2026);
    expect(entry.content).toContain(expected);
  });

  it("frames boxes from the layout's callout settings", () => {
    const css = buildEpubCss(mergeLayoutWithDefaults({ calloutBorderColor: "#123456", calloutBorderWidth: 3 }));
    expect(css).toContain(".callout-box { border: 3px solid #123456; background: transparent;");
  });
});
