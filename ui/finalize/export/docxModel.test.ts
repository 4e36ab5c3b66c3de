import { describe, expect, it } from "vitest";
import { ALL_MATTER, NOTED_BOOK, SMALL_BOOK, book, chapter, layoutWith, scene } from "../../test/exportBooks";
import {
  buildDocxPlan,
  docxPictureAddresses,
  fitPicture,
  hexColour,
  blocksToDocxParagraphs,
  separatorGlyph,
  type DocxPicture,
  type ParagraphBlock,
  type PlacePicture,
  type SectionBlock,
} from "./docxModel";
import { PLAIN_LAYOUT } from "./exportStyles";
import { buildBook } from "../book/build";

/** The paragraphs of one scene's stored text, read through the book model. */
function htmlToDocxParagraphs(
  html: string,
  font: string,
  size: number,
  lineHeight: number,
  textAlign: string,
  placePicture?: PlacePicture,
): ParagraphBlock[] {
  const model = buildBook(book("B", [chapter("c", "C", 1, [scene("s", html)])]), layoutWith({}));
  return blocksToDocxParagraphs(model.chapters[0].scenes[0].blocks, {
    font,
    size,
    lineHeight,
    textAlign,
    placePicture,
  });
}

/** A paragraph as one line: its properties, then each run's text with its formatting marks. */
function describeParagraph(paragraph: ParagraphBlock): string {
  if (paragraph.pageBreak) return "[page break]";
  const marks = [
    paragraph.heading ? `h${paragraph.heading}` : "",
    paragraph.list ? `${paragraph.list.ordered ? "ol" : "ul"}${paragraph.list.level}#${paragraph.list.instance}` : "",
    paragraph.indentLeft ? `indent ${paragraph.indentLeft}` : "",
    paragraph.indentHanging ? `hanging ${paragraph.indentHanging}` : "",
  ]
    .filter(Boolean)
    .join(" ");
  const runs = paragraph.runs.map((run) => {
    const flags = [run.bold && "b", run.italics && "i", run.underline && "u", run.strike && "s"]
      .filter(Boolean)
      .join("");
    const picture = run.picture ? `[picture ${run.picture.width}x${run.picture.height} "${run.picture.alt}"]` : "";
    return `${run.breakBefore ? "/" : ""}${flags ? `${flags}:` : ""}${run.text}${picture}`;
  });
  return `${marks ? `${marks} ` : ""}${runs.join("|")}`;
}

const paragraphsOf = (html: string) => htmlToDocxParagraphs(html, "Georgia", 22, 1.5, "left").map(describeParagraph);

describe("blocksToDocxParagraphs", () => {
  it.each([
    ["left", ["center", "right", "center", "justified", "left", "left"]],
    ["justify", ["center", "right", "center", "justified", "left", "justified"]],
  ])("keeps the author's alignment in %s text", (textAlign, expected) => {
    const html =
      '<p style="text-align: center">c</p><p style="text-align:right">r</p><h2 style="text-align: center">h</h2>' +
      '<p style="text-align: justify">j</p><p style="text-align: left">l</p><p>body</p>';
    const paragraphs = htmlToDocxParagraphs(html, "Georgia", 22, 1.5, textAlign);
    expect(paragraphs.map((paragraph) => paragraph.alignment)).toEqual(expected);
  });

  it.each([
    [
      "plain text in two paragraphs",
      "First line\nstill first.\n\n  Second   one. ",
      ["First line still first.", "Second one."],
    ],
    // Lists: each its own numbering instance, counting from 1; the marker in a hanging indent of
    // 1.5 em (bullets) or 2 em (numbers) at 11 pt, nested lists one indent further under their item.
    [
      "a list of three items",
      "<ul><li>one</li><li>two</li><li>three</li></ul>",
      ["ul0#1 indent 330 hanging 330 one", "ul0#1 indent 330 hanging 330 two", "ul0#1 indent 330 hanging 330 three"],
    ],
    [
      "two numbered lists, the first with a nested bullet list and an item of two paragraphs",
      "<ol><li><p>a</p><ul><li><p>b</p></li></ul></li><li><p>c</p><p>c2</p></li></ol><p>x</p><ol><li>d</li></ol>",
      [
        "ol0#1 indent 440 hanging 440 a",
        "ul1#2 indent 770 hanging 330 b",
        "ol0#1 indent 440 hanging 440 c",
        "indent 440 c2",
        "x",
        "ol0#3 indent 440 hanging 440 d",
      ],
    ],

    ["a line break inside a paragraph", "<p>a<br>b</p>", ["a|/b"]],
    ["bold around italic", "<p><strong>Bold <em>both</em></strong></p>", ["b:Bold |bi:both"]],
    ["underline and the strike tags", "<p><u>u</u><s>s</s><del>d</del><strike>k</strike></p>", ["u:u|s:s|s:d|s:k"]],
    ["a heading 2 and an h4", "<h2>Title</h2><h4>Small</h4>", ["h2 Title", "Small"]],
    [
      "a block quote of two paragraphs",
      "<blockquote><p>q1</p><p>q2</p></blockquote>",
      ["indent 720 q1", "indent 720 q2"],
    ],
    ["empty and picture-only paragraphs", '<p></p><p><img src="data:image/png;base64,AA"></p><p> </p>', []],
    ["the author's rule as a separator paragraph", "<p>a</p><hr><p>b</p>", ["a", "* * *", "b"]],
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
  const opening = section.firstPageHeader ? ` opening ${part(section.firstPageHeader)}` : "";
  return `${section.kind} ${section.start ?? "first"} head ${part(section.header)} foot ${part(section.footer)}${opening}`;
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
      ["front first", "front oddPage", "chapter oddPage", "chapter oddPage"],
    ],
    [
      "chapters on any page",
      { chapterStart: "any" },
      ["front first", "front oddPage", "chapter nextPage", "chapter nextPage"],
    ],
    [
      "a title page that opens the book",
      { showHalfTitle: false, chapterStart: "any" },
      ["front first", "chapter nextPage", "chapter nextPage"],
    ],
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
    ["bottom-center", true, "chapter first head [center:HARBOUR] foot [center:#] opening []"],
    ["bottom-outer", true, "chapter first head [center:HARBOUR] foot [right:#] opening []"],
    ["top-outer", true, "chapter first head [center:HARBOUR,right:#] foot - opening [right:#]"],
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
    const front = plan.sections.filter((section) => section.kind === "front");
    expect(
      front.flatMap((section, index) => [
        ...(index > 0 ? [`[${section.start}]`] : []),
        ...section.paragraphs.map(describeParagraph),
      ]),
    ).toEqual([
      "T",
      "[oddPage]",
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

  it("opens each list item of a matter text with the marker the print pages draw", () => {
    const foreword = "<ol><li><p>Find the key</p></li><li><p>Turn it</p></li></ol><ul><li><p>Listen</p></li></ul>";
    const layout = layoutWith({ showForewordPage: true, forewordText: foreword, showTableOfContents: false });
    const front = buildDocxPlan(book("T", [chapter("c1", "One", 1, [])]), layout, 2026).sections.filter(
      (section) => section.kind === "front",
    );
    const lines = front.flatMap((section) => section.paragraphs.map(describeParagraph));
    expect(lines.slice(lines.indexOf("b:Foreword") + 1, lines.indexOf("b:Foreword") + 4)).toEqual([
      "1. |Find the key",
      "2. |Turn it",
      "\u2022 |Listen",
    ]);
  });

  it.each([
    [
      "the plain layout",
      PLAIN_LAYOUT,
      [
        "h1 b:Harbour",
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
        "h1 bu:Harbour",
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
      ["h1 b:Harbour", "The tide came in.", "Gulls |b:cried| over the |i:quay|.", "Night fell & the lamps were lit."],
    ],
  ])("writes a chapter under %s", (_label, layout, expected) => {
    const chapterSection = buildDocxPlan(SMALL_BOOK, layout, 2026).sections.find(
      (section) => section.kind === "chapter",
    )!;
    expect(chapterSection.paragraphs.map(describeParagraph)).toEqual(expected);
  });
});

describe("notes, page breaks and callout boxes", () => {
  // A raised run in brackets: a note's marker or number.
  const shownRuns = (paragraph: ParagraphBlock) =>
    paragraph.pageBreak
      ? "<page>"
      : paragraph.runs.map((run) => (run.superscript ? `^${run.text}` : run.text)).join("") +
        (paragraph.box ? ` box=${paragraph.box.border}/${paragraph.box.fill ?? "none"}` : "");
  it.each([
    [
      "chapter-end",
      [
        [
          "chapter",
          "Soundings",
          "The depth was known^1.",
          "* * *",
          "<page>",
          "After the break^2.",
          "Notes",
          "^1 Measured at low water.",
          '^2 Say "fathom" & mean it.',
        ],
        ["chapter", "", "Boxed words^1. box=AA0000/8080FF", "Notes", "^1 In the box."],
      ],
    ],
    [
      "book-end",
      [
        ["chapter", "Soundings", "The depth was known^1.", "* * *", "<page>", "After the break^2."],
        ["chapter", "", "Boxed words^3. box=AA0000/8080FF"],
        ["notes", "Notes", "^1 Measured at low water.", '^2 Say "fathom" & mean it.', "^3 In the box."],
      ],
    ],
  ])(
    "with notes at the %s, numbers them as print does and places them there, in the body face",
    (placement, expected) => {
      const layout = { ...PLAIN_LAYOUT, endnotePlacement: placement, fontFamily: "EB Garamond" };
      const plan = buildDocxPlan(NOTED_BOOK, layout, 2026);
      const sections = plan.sections.filter((section) => section.kind !== "front" && section.kind !== "back");
      expect(sections.map((section) => [section.kind, ...section.paragraphs.map(shownRuns)])).toEqual(expected);
      const notes = sections
        .flatMap((section) => section.paragraphs)
        .filter((paragraph) => /^\^\d /.test(shownRuns(paragraph)));
      expect(notes.flatMap((paragraph) => paragraph.runs.map((run) => [run.font, run.size]))).toEqual(
        notes.flatMap((paragraph) => paragraph.runs.map(() => ["EB Garamond", layout.fontSize * 2])),
      );
    },
  );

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

const UPLOADS = "asset://localhost/%2Fhome%2Fmara%2F.local%2Fshare%2Fapp.quorvel.tindlewick%2Fuploads%2F";
const PROJECT = "0b9c5d2e-6f1a-4c3b-8d7e-9a0b1c2d3e4f";
const upload = (file: string) => `${UPLOADS}${PROJECT}%2F${file}`;
const PNG_DATA = "data:image/png;base64,iVBORw0KGgo=";

describe("pictures inside scenes", () => {
  const PICTURE = upload("x.png");
  const MISSING = upload("missing.png");
  // Places every picture at 10 x 5, noting the indent it was offered; "missing" is left out.
  const placed: number[] = [];
  const place: PlacePicture = (address, alt, indent) => {
    placed.push(indent);
    if (address === MISSING) return undefined;
    const source: DocxPicture = { type: "png", width: 10, height: 5, data: new Uint8Array() };
    return { source, width: 10, height: 5, alt };
  };
  const withPictures = (html: string) =>
    htmlToDocxParagraphs(html, "Georgia", 22, 1.5, "left", place).map(describeParagraph);

  it.each([
    [
      "a picture of its own between paragraphs",
      `<p>a</p><img src="${PICTURE}" alt="Map"><p>b</p>`,
      ["a", '[picture 10x5 "Map"]', "b"],
    ],
    [
      "a picture inside a paragraph, at its place",
      `<p>before <img src="${PICTURE}"> after</p>`,
      ['before |[picture 10x5 ""]| after'],
    ],
    ["a picture alone in a paragraph", `<p><img src="${PICTURE}" alt=" A\nB "></p>`, ['[picture 10x5 "A B"]']],
    ["a picture after a line break", `<p>line<br><img src="${PICTURE}"></p>`, ['line|/[picture 10x5 ""]']],
    [
      "a picture that cannot be placed, the text kept",
      `<p>a <img src="${MISSING}"> b</p><img src="${MISSING}">`,
      ["a | b"],
    ],
    [
      "a picture in a block quote",
      `<blockquote><p><img src="${PICTURE}"></p></blockquote>`,
      ['indent 720 [picture 10x5 ""]'],
    ],
    ["a picture in a drawing stays out", '<p>t<svg><image href="x"></image></svg></p>', ["t"]],
  ])("%s", (_label, html, expected) => {
    expect(withPictures(html)).toEqual(expected);
  });

  it("offers a block quote's picture the text width less its indent", () => {
    placed.length = 0;
    withPictures(`<img src="${PICTURE}"><blockquote><img src="${PICTURE}"></blockquote>`);
    expect(placed).toEqual([0, 720]);
  });

  it.each([
    ["a file of the uploads folder", upload("pic.png"), true],
    ["a PNG data address", PNG_DATA, true],
    ["a JPEG data address", "data:image/jpeg;base64,/9j/4A==", true],
    ["a data address not in base64", "data:image/png,rawbytes", false],
    ["a BMP data address", "data:image/bmp;base64,Qk0=", false],
    ["an uploads file of a folder that is no project id", `${UPLOADS}not-a-project%2Fpic.png`, false],
    ["a climb out of the uploads folder", `${UPLOADS}${PROJECT}%2F..%2F..%2F..%2Fquorvel.db`, false],
    ["another file through the asset protocol", "asset://localhost/%2Fetc%2Fpasswd", false],
    ["a web address", "https://remote.example/pic.png", false],
    ["a file address", "file:///home/mara/pic.png", false],
    ["a relative address", "pic.png", false],
  ])("reads %s: %s", (_label, address, carried) => {
    const found = docxPictureAddresses(
      buildBook(book("B", [chapter("c", "C", 1, [scene("s", `<p><img src="${address}"></p>`)])]), layoutWith({})),
    );
    expect(found).toEqual(carried ? [address] : []);
  });

  it("names each address once, across scenes and chapters, in reading order", () => {
    const pictures = book("B", [
      chapter("c1", "One", 1, [
        scene("a", `<img src="${upload("1.png")}"><p>x<img src="${PNG_DATA}"></p>`),
        scene("b", null),
        scene("c", "<p>no picture</p>"),
      ]),
      chapter("c2", "Two", 2, [scene("d", `<p><img src="${upload("1.png")}"><IMG SRC="${upload("2.gif")}"></p>`)]),
    ]);
    expect(docxPictureAddresses(buildBook(pictures, layoutWith({})))).toEqual([
      upload("1.png"),
      PNG_DATA,
      upload("2.gif"),
    ]);
  });

  it.each([
    ["a small picture keeps its size", [200, 100], [200, 100]],
    ["a wide one fits the width", [1728, 864], [432, 216]],
    ["a tall one fits the height", [400, 1440], [200, 720]],
    ["one too wide and too tall fits both", [4320, 14400], [216, 720]],
    ["a hairline stays one pixel high", [100000, 3], [432, 1]],
  ])("%s", (_label, [width, height], expected) => {
    const fitted = fitPicture(width, height, 432, 720);
    expect([fitted.width, fitted.height]).toEqual(expected);
  });

  it("draws the read pictures scaled into the text area and leaves the others out", () => {
    const picture = (width: number, height: number): DocxPicture => ({
      type: "png",
      width,
      height,
      data: new Uint8Array([1]),
    });
    const wide = picture(2000, 1000);
    const pictures = new Map([
      [upload("wide.png"), wide],
      [PNG_DATA, picture(50, 40)],
      [upload("tall.png"), picture(500, 2000)],
      // A map entry for an address the document never carries is not drawn either.
      ["https://remote.example/pic.png", picture(10, 10)],
    ]);
    const scenes = book("B", [
      chapter("c", "Pictures", 1, [
        scene(
          "s",
          `<p>Wide:</p><img src="${upload("wide.png")}" alt="The coast"><blockquote><img src="${upload("wide.png")}"></blockquote>` +
            `<img src="${upload("tall.png")}"><p>small <img src="${PNG_DATA}"> unread <img src="${upload("unread.png")}"> remote <img src="https://remote.example/pic.png"></p>`,
        ),
        // A scene holding only a picture that could not be read shows nothing, and no separator.
        scene("t", `<img src="${upload("unread.png")}">`),
      ]),
    ]);
    // Text area: 6 - 0.75 - 0.25 - 0.5 = 4.5 inches wide (432 px), 9 - 1.5 = 7.5 inches high (720
    // px), of which a picture's line at 1.5 line spacing may take two thirds.
    const layout = layoutWith({
      ...NO_MATTER,
      pageWidth: 6,
      pageHeight: 9,
      marginInner: 0.75,
      bindingGutter: 0.25,
      marginOuter: 0.5,
      marginTop: 0.75,
      marginBottom: 0.75,
      sectionSeparator: "asterism",
      chapterHeaderOwnPage: false,
      lineHeight: 1.5,
    });
    const plan = buildDocxPlan(scenes, layout, 2026, pictures);
    expect(plan.sections[0].paragraphs.map(describeParagraph)).toEqual([
      "h1 b:Pictures",
      "Wide:",
      '[picture 432x216 "The coast"]',
      'indent 720 [picture 384x192 ""]',
      '[picture 120x480 ""]',
      'small |[picture 50x40 ""]| unread | remote ',
    ]);
    const drawn = plan.sections[0].paragraphs.flatMap((paragraph) => paragraph.runs.map((run) => run.picture?.source));
    expect(drawn.filter((source) => source === wide)).toHaveLength(2);
  });
});

// Lines, gaps and separator bands as the print pages set them, so the pages fill alike.
describe("the body's spacing", () => {
  it.each([
    // 11.5 pt at 1.4: lines 21 px apart (315 twips), 6 px (90 twips) under a paragraph.
    ["a paragraph at the print page's pitch", "<p>x</p>", { after: 90, line: 315, lineRule: "exact", style: "body" }],
    ["a heading at its own size's spacing", "<h2>x</h2>", { after: 90, line: 336, heading: 2 }],
    [
      "a paragraph holding a picture, grown to hold it",
      `<p>x <img src="${PNG_DATA}"></p>`,
      { after: 90, line: 315, lineRule: "atLeast", style: "body" },
    ],
  ])("sets %s", (_label, html, expected) => {
    const pictures: PlacePicture = () => ({
      source: { type: "png", width: 4, height: 4, data: new Uint8Array([1]) },
      width: 4,
      height: 4,
      alt: "",
    });
    const [first] = htmlToDocxParagraphs(html, "Garamond", 23, 1.4, "justify", pictures);
    const { runs, ...properties } = first;
    expect(properties).toEqual({ alignment: "justified", ...expected });
    expect(runs[0]).toEqual({ text: expect.stringMatching(/^x ?$/), font: "Garamond", size: 23 });
  });

  it.each([
    ["the layout's separator band", "asterism", { before: 288, after: 288, line: 432, lineRule: "exact" }],
    ["one line without a separator", "none", { after: 0, line: 330, lineRule: "exact" }],
  ])("gives the author's rule %s", (_label, sectionSeparator, expected) => {
    const layout = layoutWith({ ...NO_MATTER, chapterHeaderOwnPage: false, sectionSeparator });
    const plan = buildDocxPlan(book("B", [chapter("c", "C", 1, [scene("s", "<p>a</p><hr><p>b</p>")])]), layout, 2026);
    const { runs, ...rule } = plan.sections[0].paragraphs[2];
    expect(runs.map((run) => run.text)).toEqual([
      separatorGlyph(sectionSeparator === "none" ? "blank-line" : sectionSeparator),
    ]);
    expect(rule).toEqual({ alignment: "center", ...expected });
  });

  it("leaves the print page's separator band between scenes", () => {
    const layout = layoutWith({ ...NO_MATTER, chapterHeaderOwnPage: false, sceneStartsNewPage: false });
    const plan = buildDocxPlan(
      book("B", [chapter("c", "C", 1, [scene("s", "<p>a</p>"), scene("t", "<p>b</p>")])]),
      layout,
      2026,
    );
    const { runs, ...separator } = plan.sections[0].paragraphs[2];
    expect(runs[0].text).toBe(separatorGlyph("asterism"));
    // 0.2" above and below a 0.3" line: the 67 px the print pages leave for it.
    expect(separator).toEqual({ alignment: "center", before: 288, after: 288, line: 432, lineRule: "exact" });
  });
});
