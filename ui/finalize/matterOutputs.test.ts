import { describe, expect, it } from "vitest";
import { createElement } from "react";
import { render } from "@testing-library/react";
import { book, chapter, layoutWith, scene } from "../test/exportBooks";
import { buildEbookScreens } from "./ebookScreens";
import { buildDocxPlan, type RunBlock } from "./export/docxModel";
import { buildEpubEntries } from "./export/epubModel";
import { buildTxt } from "./export/txt";
import type { LayoutSettings } from "./layout";
import { paginateBook, type PaginatedPage } from "./pagination";
import { fakeMeasurer } from "./pagination/measureTestKit";
import { SpreadPage } from "./SpreadPage";

// One stored matter text read through every output's matter path. Each output's matter comes out as
// its paragraphs in a compact form: italic as _x_, bold as #x# (the plain text has no emphasis).
const BOOK = book("T", [chapter("c1", "One", 1, [scene("s1", "<p>Body.</p>")])]);
const NO_MATTER: Partial<LayoutSettings> = {
  showHalfTitle: false,
  showTitlePage: false,
  showCopyrightPage: false,
  showTableOfContents: false,
};

const mark = (text: string, italic?: boolean, bold?: boolean) => {
  const italicised = italic ? `_${text}_` : text;
  return bold ? `#${italicised}#` : italicised;
};

function inlineCompact(node: Node, italic = false, bold = false): string {
  if (node.nodeType === Node.TEXT_NODE) return mark(node.textContent ?? "", italic, bold);
  if (!(node instanceof Element)) return "";
  const tag = node.tagName;
  const inner = (i: boolean, b: boolean) => [...node.childNodes].map((child) => inlineCompact(child, i, b)).join("");
  // A mark inside a mark is written once, around the innermost text.
  if (tag === "EM" || tag === "I") return inner(true, bold);
  if (tag === "STRONG" || tag === "B") return inner(italic, true);
  return inner(italic, bold);
}

/** The paragraphs of HTML in compact form, leaving out the page's own heading. */
function htmlParagraphs(root: Element, heading: string): string[] {
  return [...root.querySelectorAll("p, h1, h2, h3, h4, h5, h6, li")]
    .filter((element) => !element.querySelector("p, h1, h2, h3, h4, h5, h6, li"))
    .map((element) => inlineCompact(element).replace(/\s+/g, " ").trim())
    .filter((text) => text !== "" && text !== heading);
}
const parsed = (html: string) => new DOMParser().parseFromString(html, "text/html").body;

function runsCompact(runs: readonly RunBlock[]): string {
  return runs.map((run) => mark(run.text, run.italics, run.bold)).join("");
}

type Output = (layout: LayoutSettings, heading: string, type: PaginatedPage["type"]) => Promise<string[] | null>;

async function printedPages(layout: LayoutSettings) {
  return (await paginateBook(BOOK, layout, new AbortController().signal, "T", fakeMeasurer())).pages;
}

const OUTPUTS: Record<string, Output> = {
  "the plain text": async (layout, heading) => {
    const lines = buildTxt(BOOK, layout, 2026).split("\n");
    // Between the title with its rule and the first chapter, less the page's heading and rule.
    const matter = lines
      .slice(2, lines.indexOf("Chapter 1: One"))
      .filter((line) => line !== "" && line !== heading.toUpperCase() && !/^-+$/.test(line));
    return matter.length > 0 ? matter : null;
  },
  "the document": async (layout, heading) => {
    const plan = buildDocxPlan(BOOK, layout, 2026);
    const front = plan.sections.find((section) => section.kind === "front");
    if (!front) return null;
    return front.paragraphs
      .map((paragraph) => runsCompact(paragraph.runs).trim())
      .filter((text) => text !== "" && text !== `#${heading}#`);
  },
  "the e-book file": async (layout, heading) => {
    const entry = buildEpubEntries(BOOK, layout, new Map(), 2026).find((each) => each.title === heading);
    return entry ? htmlParagraphs(parsed(entry.content), heading) : null;
  },
  "the print preview": async (layout, heading, type) => {
    const page = (await printedPages(layout)).find((each) => each.type === type);
    if (!page) return null;
    const shown = render(createElement(SpreadPage, { page, layout, width: 480, height: 720, isLeft: false }));
    const paragraphs = htmlParagraphs(shown.container, heading);
    shown.unmount();
    return paragraphs;
  },
  "the e-book preview": async (layout, heading, type) => {
    const pages = (await printedPages(layout)).filter((each) => each.type === type);
    const [screen] = buildEbookScreens(pages, layout, "T");
    return screen ? htmlParagraphs(parsed(screen.html), heading) : null;
  },
};

// Where the text is stored, the page it makes and the heading the outputs give it.
const MATTER = {
  foreword: { show: "showForewordPage", text: "forewordText", heading: "Foreword" },
  dedication: { show: "showDedicationPage", text: "dedicationText", heading: "Dedication" },
} as const;

const CASES: [string, keyof typeof MATTER, string, string[] | null][] = [
  ["HTML with emphasis inside a paragraph", "foreword", "<p>A <em>warm</em> welcome.</p>", ["A _warm_ welcome."]],
  ["plain text with *emphasis*", "foreword", "A *warm* welcome.", ["A _warm_ welcome."]],
  ["a dedication stored as plain text", "dedication", "*For Anna*", ["_For Anna_"]],
  ["several paragraphs as HTML", "foreword", "<p>One.</p><p>Two <strong>bold</strong>.</p>", ["One.", "Two #bold#."]],
  ["several paragraphs as plain text", "foreword", "One.\n\nTwo **bold**.", ["One.", "Two #bold#."]],
  ["an empty text", "foreword", "", null],
  ["a text of white space", "foreword", " \n\t ", null],
  ["the matter editor's empty paragraph", "dedication", "<p></p>", null],
];

describe("a matter text in every output", { timeout: 60_000 }, () => {
  const rows = CASES.flatMap(([name, matter, text, expected]) =>
    Object.keys(OUTPUTS).map((output) => [name, output, matter, text, expected] as const),
  );
  it.each(rows)("%s, in %s, shows the same words and emphasis", async (_name, output, matter, text, expected) => {
    const { show, text: member, heading } = MATTER[matter];
    const layout = layoutWith({ ...NO_MATTER, [show]: true, [member]: text });
    const shown = await OUTPUTS[output](layout, heading, matter);
    const plain = output === "the plain text";
    expect(shown).toEqual(plain && expected ? expected.map((line) => line.replace(/[_#]/g, "")) : expected);
  });
});
