import { describe, expect, it } from "vitest";
import { ALL_MATTER, NOTED_BOOK, SMALL_BOOK, book, chapter, layoutWith, scene } from "../../test/exportBooks";
import {
  buildDocxPlan,
  hexColour,
  htmlToDocxParagraphs,
  separatorGlyph,
  type ParagraphBlock,
  type SectionBlock,
} from "./docxModel";
import { PLAIN_LAYOUT } from "./exportStyles";

/** A paragraph as one line: its properties, then each run's text with its formatting marks. */
function describeParagraph(paragraph: ParagraphBlock): string {
  if (paragraph.pageBreak) return "[page break]";
  const marks = [
    paragraph.heading ? `h${paragraph.heading}` : "",
    paragraph.indentLeft ? `indent ${paragraph.indentLeft}` : "",
  ]
    .filter(Boolean)
    .join(" ");
  const runs = paragraph.runs.map((run) => {
    const flags = [run.bold && "b", run.italics && "i", run.underline && "u", run.strike && "s"]
      .filter(Boolean)
      .join("");
    return `${run.breakBefore ? "/" : ""}${flags ? `${flags}:` : ""}${run.text}`;
  });
  return `${marks ? `${marks} ` : ""}${runs.join("|")}`;
}

const paragraphsOf = (html: string) => htmlToDocxParagraphs(html, "Georgia", 22, 1.5, "left").map(describeParagraph);

describe("htmlToDocxParagraphs", () => {
  it.each([
    [
      "plain text in two paragraphs",
      "First line\nstill first.\n\n  Second   one. ",
      ["First line still first.", "Second one."],
    ],
    ["a list of three items", "<ul><li>one</li><li>two</li><li>three</li></ul>", ["one", "two", "three"]],
    ["a line break inside a paragraph", "<p>a<br>b</p>", ["a|/b"]],
    ["bold around italic", "<p><strong>Bold <em>both</em></strong></p>", ["b:Bold |bi:both"]],
    ["underline and the strike tags", "<p><u>u</u><s>s</s><del>d</del><strike>k</strike></p>", ["u:u|s:s|s:d|s:k"]],
    ["a heading 2 and an h4", "<h2>Title</h2><h4>Small</h4>", ["h2 Title", "Small"]],
    [
      "a block quote of two paragraphs",
      "<blockquote><p>q1</p><p>q2</p></blockquote>",
      ["indent 720 q1", "indent 720 q2"],
    ],
    ["empty, rule and picture-only paragraphs", '<p></p><hr><p><img src="data:image/png;base64,AA"></p><p> </p>', []],
    [
      "links and spans add no formatting",
      '<p><a href="https://x.example">link</a> <span style="color:red">span</span></p>',
      ["link| |span"],
    ],
    [
      "the editor's page break, without its label",
      '<p>a</p><div data-page-break="true" class="page-break-node"><span>Page Break</span></div><p>b</p>',
      ["a", "[page break]", "b"],
    ],
    ["script and frames give no text", "<p>x<script>bad()</script></p><iframe>y</iframe><script>z</script>", ["x"]],
    ["control characters are dropped", "<p>bell\u0007 and \uD800lone</p>", ["bell and lone"]],
  ])("%s", (_label, html, expected) => {
    expect(paragraphsOf(html)).toEqual(expected);
  });

  it("gives every paragraph of a scene the body properties", () => {
    const [first] = htmlToDocxParagraphs("<p>x</p>", "Garamond", 23, 1.4, "justify");
    expect(first).toEqual({
      alignment: "justified",
      after: 115,
      line: 336,
      runs: [{ text: "x", font: "Garamond", size: 23 }],
    });
  });
});

describe("separatorGlyph", () => {
  it.each([
    ["asterism", "\u2042"],
    ["three-dots", "\u2022 \u2022 \u2022"],
    ["simple-line", "\u2014\u2014\u2014"],
    ["double-line", "\u2014\u2014\u2014"],
    ["diamond", "\u25C7"],
    ["star", "\u2605"],
    ["flourish", "~"],
    ["floral", "~"],
    ["wave", "~"],
    ["chevron", "~"],
    ["custom-image", "* * *"],
    ["blank-line", "* * *"],
  ])("%s is written as %j", (id, glyph) => {
    expect(separatorGlyph(id)).toBe(glyph);
  });
});

const NO_MATTER = {
  showHalfTitle: false,
  showTitlePage: false,
  showCopyrightPage: false,
  showTableOfContents: false,
};

/** A section as one line: kind, start type, header and footer texts. */
function describeSection(section: SectionBlock): string {
  const part = (paragraphs: ParagraphBlock[] | undefined) =>
    paragraphs === undefined
      ? "-"
      : `[${paragraphs.map((paragraph) => `${paragraph.alignment}:${paragraph.runs.map((run) => (run.pageNumber ? "#" : run.text)).join("")}`).join(",")}]`;
  return `${section.kind} ${section.start ?? "first"} head ${part(section.header)} foot ${part(section.footer)}`;
}

describe("buildDocxPlan", () => {
  it("measures every page in twips with the gutter on the inside", () => {
    const plan = buildDocxPlan(
      SMALL_BOOK,
      layoutWith({
        pageWidth: 5.5,
        pageHeight: 8.5,
        marginTop: 0.7,
        marginBottom: 0.8,
        marginInner: 0.75,
        marginOuter: 0.5,
        bindingGutter: 0.2,
      }),
      2026,
    );
    expect(plan.page).toEqual({ width: 7920, height: 12240, top: 1008, bottom: 1152, inside: 1368, outside: 720 });
  });

  it.each([
    [
      "right-hand chapters after front matter",
      { chapterStart: "right" },
      ["front first", "chapter oddPage", "chapter oddPage"],
    ],
    ["chapters on any page", { chapterStart: "any" }, ["front first", "chapter nextPage", "chapter nextPage"]],
    ["no matter at all", { ...NO_MATTER, chapterStart: "right" }, ["chapter first", "chapter oddPage"]],
    [
      "back matter",
      { ...NO_MATTER, chapterStart: "any", showGlossaryPage: true, glossaryText: "g" },
      ["chapter first", "chapter nextPage", "back nextPage"],
    ],
  ])("starts sections for %s", (_label, overrides, starts) => {
    const plan = buildDocxPlan(SMALL_BOOK, layoutWith(overrides), 2026);
    expect(plan.sections.map((section) => `${section.kind} ${section.start ?? "first"}`)).toEqual(starts);
  });

  it.each([
    ["bottom-center", true, "chapter first head [center:HARBOUR] foot [center:#]"],
    ["bottom-outer", true, "chapter first head [center:HARBOUR] foot [right:#]"],
    ["top-outer", true, "chapter first head [center:HARBOUR,right:#] foot -"],
    ["top-outer", false, "chapter first head [right:#] foot -"],
    ["bottom-center", false, "chapter first head - foot [center:#]"],
  ])("places the page number %s (running heads %s)", (position, heads, described) => {
    const plan = buildDocxPlan(
      SMALL_BOOK,
      layoutWith({ ...NO_MATTER, pageNumberPosition: position, showRunningHeaders: heads }),
      2026,
    );
    expect(describeSection(plan.sections[0])).toBe(described);
  });

  it("gives a chapter without running head or page number no header or footer, and the back matter empty ones", () => {
    const layout = layoutWith({
      ...NO_MATTER,
      showRunningHeaders: false,
      showPageNumbers: false,
      showAlsoBy: true,
      alsoByText: "x",
    });
    expect(buildDocxPlan(SMALL_BOOK, layout, 2026).sections.map(describeSection)).toEqual([
      "chapter first head - foot -",
      "chapter oddPage head - foot -",
      "back nextPage head [] foot []",
    ]);
  });

  it("never ends a section with a page break", () => {
    const empty = book("E", [
      chapter("c1", "Empty", 1, []),
      chapter("c2", "Breaks", 2, [scene("s", '<p>x</p><div data-page-break="true"></div>')]),
    ]);
    for (const layout of [layoutWith(ALL_MATTER), layoutWith({ ...ALL_MATTER, chapterHeaderOwnPage: true })]) {
      const plan = buildDocxPlan(empty, layout, 2026);
      expect(plan.sections.map((section) => section.paragraphs.at(-1)?.pageBreak ?? false)).toEqual(
        plan.sections.map(() => false),
      );
    }
  });

  it("writes the front matter in its fixed order", () => {
    const plan = buildDocxPlan(book("T", [chapter("c1", "One", 1, [])]), layoutWith(ALL_MATTER), 2026);
    expect(plan.sections[0].paragraphs.map(describeParagraph)).toEqual([
      "T",
      "[page break]",
      "b:T",
      "Mara Quill",
      "[page break]",
      "Copyright \u00A9 2026 Mara Quill",
      "",
      "All rights reserved.",
      "[page break]",
      "i:For Ada.",
      "[page break]",
      "i:The sea remembers.",
      "\u2014 Old saying",
      "[page break]",
      "b:Foreword",
      "A word before.",
      "[page break]",
      "b:Preface",
      "Why I wrote it.",
      "[page break]",
      "b:Introduction",
      "Setting the scene.",
      "[page break]",
      "b:Contents",
      "One",
    ]);
  });

  it.each([
    [
      "the plain layout",
      PLAIN_LAYOUT,
      [
        "b:Harbour",
        "The tide came in.",
        "Gulls |b:cried| over the |i:quay|.",
        "* * *",
        "Night fell & the lamps were lit.",
      ],
    ],
    [
      "a label, its own page and new pages for scenes",
      layoutWith({
        showChapterLabel: true,
        chapterHeaderOwnPage: true,
        sceneStartsNewPage: true,
        sectionSeparator: "star",
        chapterHeaderUnderline: true,
      }),
      [
        "Chapter",
        "bu:Harbour",
        "[page break]",
        "The tide came in.",
        "Gulls |b:cried| over the |i:quay|.",
        "[page break]",
        "\u2605",
        "Night fell & the lamps were lit.",
      ],
    ],
    [
      "no separator",
      layoutWith({ sectionSeparator: "none", sceneStartsNewPage: false, chapterHeaderOwnPage: false }),
      ["b:Harbour", "The tide came in.", "Gulls |b:cried| over the |i:quay|.", "Night fell & the lamps were lit."],
    ],
  ])("writes a chapter under %s", (_label, layout, expected) => {
    const chapterSection = buildDocxPlan(SMALL_BOOK, layout, 2026).sections.find(
      (section) => section.kind === "chapter",
    )!;
    expect(chapterSection.paragraphs.map(describeParagraph)).toEqual(expected);
  });
});

describe("footnotes, page breaks and callout boxes", () => {
  it("numbers the footnotes in reading order at their markers, frames the callout box and keeps the page break", () => {
    const plan = buildDocxPlan(NOTED_BOOK, PLAIN_LAYOUT, 2026);
    expect(plan.footnotes).toEqual(["Measured at low water.", 'Say "fathom" & mean it.', "In the box."]);
    const chapters = plan.sections.filter((section) => section.kind === "chapter");
    const shown = chapters.map((section) =>
      section.paragraphs.map((paragraph) =>
        paragraph.pageBreak
          ? "<page>"
          : paragraph.runs.map((run) => (run.footnote ? `[${run.footnote}]` : run.text)).join("") +
            (paragraph.box ? ` box=${paragraph.box.border}/${paragraph.box.fill ?? "none"}` : ""),
      ),
    );
    expect(shown).toEqual([
      ["Soundings", "The depth was known[1].", "* * *", "<page>", "After the break[2]."],
      ["", "Boxed words[3]. box=AA0000/8080FF"],
    ]);
  });

  it.each([
    ["#abc", "AABBCC"],
    ["#2D2A26", "2D2A26"],
    ["rgb(255, 0, 0)", "FF0000"],
    ["rgba(0, 0, 0, 0.1)", "E6E6E6"],
    ["rgba(0, 0, 0, 0)", undefined],
    ["transparent", undefined],
    ["red; position: fixed", undefined],
    [null, undefined],
  ])("reads the colour %j as %j", (value, hex) => {
    expect(hexColour(value)).toBe(hex);
  });
});
