import { beforeEach, describe, expect, it, vi } from "vitest";
import { FIXTURE_BOOK, fixtureLayout } from "../book/fixture";
import { expectGolden } from "../../test/golden";
import { fileURLToPath } from "node:url";
import path from "node:path";
import { bridgeCalls, resetBridge, respondWith } from "../../test/recordingBridge";
import { ALL_MATTER, NOTED_BOOK, SMALL_BOOK, book, chapter, layoutWith, scene } from "../../test/exportBooks";
import { DEFAULT_LAYOUT, mergeLayoutWithDefaults } from "../layout";
import { PLAIN_LAYOUT } from "./exportStyles";
import { buildTxt, exportTxt } from "./txt";

vi.mock("../../api/bridge", async () => (await import("../../test/recordingBridge")).bridgeModule);

const RULE = "-".repeat(40);
const CHAPTERS = `
Chapter 1: Harbour
${RULE}

The tide came in.
Gulls cried over the quay.

Night fell & the lamps were lit.


Chapter 2: Inland
${RULE}

Plain first paragraph.

Plain second paragraph.
`;

describe("buildTxt", () => {
  it("writes the default layout's half title, title, copyright and contents before the chapters", () => {
    const expected =
      `
The Salt Road


THE SALT ROAD
=============


Copyright \u00A9 2026 the author

All rights reserved.


CONTENTS
${RULE}
  Harbour
  Inland


` + CHAPTERS;
    expect(buildTxt(SMALL_BOOK, mergeLayoutWithDefaults(DEFAULT_LAYOUT), 2026)).toBe(expected);
  });

  it("writes the plain layout as the title and the chapters", () => {
    expect(buildTxt(SMALL_BOOK, PLAIN_LAYOUT, 2026)).toBe(`THE SALT ROAD\n=============\n\n\n` + CHAPTERS);
  });

  it("writes every matter page in its fixed order, texts converted from HTML", () => {
    const expected =
      `
The Salt Road


THE SALT ROAD
=============

by Mara Quill


Copyright \u00A9 2026 Mara Quill

All rights reserved.


For Ada.


The sea remembers.
\u2014 Old saying


FOREWORD
${RULE}

A word before.


PREFACE
${RULE}

Why I wrote it.


INTRODUCTION
${RULE}

Setting the scene.


CONTENTS
${RULE}
  Harbour
  Inland


` +
      CHAPTERS +
      `

ABOUT THE AUTHOR
${RULE}

Mara lives by the sea.


ALSO BY
${RULE}

The Tin Bell


AFTERWORD
${RULE}

After all that.


ACKNOWLEDGMENTS
${RULE}

Thanks to all.


GLOSSARY
${RULE}

Quay: a landing place.
`;
    expect(buildTxt(SMALL_BOOK, layoutWith(ALL_MATTER), 2026)).toBe(expected);
  });

  it.each([
    [
      "a custom copyright from the matter editor",
      { showCopyrightPage: true, copyrightText: "<p>All rights reserved.</p>" },
      "T\n=\n\nAll rights reserved.\n\n",
    ],
    ["a blank dedication", { showDedicationPage: true, dedicationText: "<p></p>" }, "T\n=\n"],
    [
      "a dedication with a no-break space",
      { showDedicationPage: true, dedicationText: "<p>Second&nbsp;line</p>" },
      "T\n=\n\nSecond line\n\n",
    ],
    ["a dedication whose page is off", { showDedicationPage: false, dedicationText: "Hidden" }, "T\n=\n"],
  ])("%s", (_label, overrides, whole) => {
    const base = { showHalfTitle: false, showTitlePage: false, showCopyrightPage: false, showTableOfContents: false };
    const text = buildTxt(book("T", []), layoutWith({ ...base, ...overrides }), 2026);
    expect(text).toBe(whole);
  });

  it.each([
    ["a scene's paragraph", "<p>Second&nbsp;line</p>", "Second line"],
    ["a scene's list item", "<ul><li><p>Second&nbsp;line</p></li></ul>", "\u2022 Second line"],
  ])("writes the no-break space of %s as a plain space", (_name, content, line) => {
    const layout = layoutWith({
      showHalfTitle: false,
      showTitlePage: false,
      showCopyrightPage: false,
      showTableOfContents: false,
    });
    const text = buildTxt(book("T", [chapter("c", "C", 1, [scene("s", content)])]), layout, 2026);
    expect(text).toBe(`T\n=\n\n\nChapter 1: C\n${RULE}\n\n${line}\n`);
  });

  it("heads chapters by their place in the book from 1, whatever their stored sequence, and skips scenes without text", () => {
    const layout = layoutWith({
      showHalfTitle: false,
      showTitlePage: false,
      showCopyrightPage: false,
      showTableOfContents: false,
    });
    const zero = book("Z", [
      chapter("c0", "Prologue", 0, [scene("a", null), scene("b", ""), scene("c", "<p>Only</p>")]),
      chapter("c5", "Gap", 5, [scene("d", "<p>Next</p>")]),
    ]);
    expect(buildTxt(zero, layout, 2026)).toBe(
      `Z\n=\n\n\nChapter 1: Prologue\n${RULE}\n\nOnly\n\n\nChapter 2: Gap\n${RULE}\n\nNext\n`,
    );
  });

  it.each([
    [
      "a numbered list with a nested bullet list and an item of two lines",
      "<ol><li><p>Find the key</p><ul><li><p>left</p></li><li><p>right</p></li></ul></li><li><p>Lift<br>the latch</p><p>slowly</p></li><li>Turn the key</li></ol>",
      [
        "1. Find the key",
        "   \u2022 left",
        "   \u2022 right",
        "2. Lift",
        "   the latch",
        "   slowly",
        "3. Turn the key",
      ],
    ],
    [
      "two lists, each counting from 1, around a paragraph",
      "<ol><li>a</li><li>b</li></ol><p>between</p><ol><li>c</li></ol><ul><li>d<ol><li>e</li></ol></li></ul>",
      ["1. a", "2. b", "between", "1. c", "\u2022 d", "  1. e"],
    ],
  ])("marks the items of %s as the print pages do", (_label, html, lines) => {
    const layout = layoutWith({
      showHalfTitle: false,
      showTitlePage: false,
      showCopyrightPage: false,
      showTableOfContents: false,
    });
    const text = buildTxt(book("L", [chapter("c", "C", 1, [scene("s", html)])]), layout, 2026);
    expect(text).toBe(`L\n=\n\n\nChapter 1: C\n${RULE}\n\n${lines.join("\n")}\n`);
  });

  it("draws the title rule once per UTF-16 unit of the title", () => {
    const layout = layoutWith({
      showHalfTitle: false,
      showTitlePage: false,
      showCopyrightPage: false,
      showTableOfContents: false,
    });
    expect(buildTxt(book("Straße \uD83C\uDF0A", []), layout, 2026).split("\n").slice(0, 2)).toEqual([
      "STRASSE \uD83C\uDF0A",
      "=".repeat(9),
    ]);
  });
});

describe("exportTxt", () => {
  beforeEach(() => resetBridge());

  it("saves the UTF-8 text without a byte-order mark under the sanitised title", async () => {
    respondWith(({ cmd }) => (cmd === "plugin:dialog|save" ? "/tmp/out.txt" : null));
    await expect(exportTxt(book("Ça va!", []), PLAIN_LAYOUT)).resolves.toBe(true);
    expect(bridgeCalls[0].sent).toEqual({
      options: { defaultPath: "a_va.txt", filters: [{ name: "TXT", extensions: ["txt"] }] },
    });
    const written = new TextDecoder("utf-8", { ignoreBOM: true }).decode(bridgeCalls[1].body!);
    expect(written).toBe("ÇA VA!\n======\n\n");
  });

  it("writes nothing when the save dialog is cancelled", async () => {
    respondWith(() => null);
    await expect(exportTxt(SMALL_BOOK, PLAIN_LAYOUT)).resolves.toBe(false);
    expect(bridgeCalls).toHaveLength(1);
  });
});

describe("buildTxt notes", () => {
  it.each([
    [
      "chapter-end",
      'The depth was known[1].\n\nAfter the break[2].\n\nNotes\n\n[1] Measured at low water.\n[2] Say "fathom" & mean it.\n\n\n' +
        "Chapter 2: \n----------------------------------------\n\nBoxed words[1].\n\nNotes\n\n[1] In the box.\n",
    ],
    [
      "book-end",
      "The depth was known[1].\n\nAfter the break[2].\n\n\nChapter 2: \n----------------------------------------\n\nBoxed words[3].\n\n\n" +
        'NOTES\n----------------------------------------\n\n[1] Measured at low water.\n[2] Say "fathom" & mean it.\n[3] In the box.\n',
    ],
  ])("numbers the markers and writes the notes at the %s; a page break stays a line feed", (placement, tail) => {
    const text = buildTxt(NOTED_BOOK, { ...PLAIN_LAYOUT, endnotePlacement: placement }, 2026);
    expect(text.slice(text.indexOf("The depth"))).toBe(tail);
  });
});

describe("the fixture book in plain text", () => {
  it.each([
    [
      "chapter-end",
      ["lit when Mara came in[1].", "* * *", "Notes", "[1] An oil lamp, not a candle.", "[2] Late, as always."],
    ],
    ["book-end", ["The tide turned[3].", "NOTES", "[3] At six."]],
  ])("keeps the rule, every element's text and the notes placed %s", (placement, expected) => {
    const text = buildTxt(FIXTURE_BOOK, fixtureLayout({ endnotePlacement: placement }), 2026);
    for (const line of expected) expect(text).toContain(line);
    for (const words of [
      "The Ledger",
      "Keep the books straight.",
      "\u2022 salt\n\u2022 rope",
      "Inventory closed.",
      "[Harbour map]",
      "harbour chart",
    ])
      expect(text).toContain(words);
    expect(text).not.toContain("Page Break");
  });
});

describe("the fixture book as plain text", () => {
  it("matches the golden file", () => {
    const file = path.join(path.dirname(fileURLToPath(import.meta.url)), "golden", "fixture-book.txt");
    expectGolden(file, buildTxt(FIXTURE_BOOK, fixtureLayout(), 2026));
  });
});
