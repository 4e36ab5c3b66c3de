// Script smuggled in through stored text: every payload of the hostile corpus, by class, shown on
// every surface that renders stored HTML, as one table row each: the rendered DOM must hold nothing
// active, and the exported files (unzipped and parsed) no script, handler, embedding or remote
// resource. Each payload is the scene text and the matter texts of its book.
import * as docx from "docx";
import { cleanup, render } from "@testing-library/react";
import { afterAll, afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { CardTextView } from "../canvas/richText/CardTextView";
import { EbookPreview } from "../finalize/EbookPreview";
import { SpreadPage, drawingAddress } from "../finalize/SpreadPage";
import { buildEbookScreens } from "../finalize/ebookScreens";
import { buildDocxBlob } from "../finalize/export/docx";
import { buildDocxPlan } from "../finalize/export/docxModel";
import { buildEpubBlob, preparePictures, type PictureTools } from "../finalize/export/epub";
import { loadEpubWriter, type EpubWriter } from "../finalize/exportLibraries";
import type { LayoutSettings } from "../finalize/layout";
import { CHAPTER_ORNAMENTS, SECTION_SEPARATORS } from "../finalize/ornaments";
import { contentTypographyCss, layoutTypography, paginateBook, type PaginatedPage } from "../finalize/pagination";
import { buildBook } from "../finalize/book/build";
import { pageGeometry, printChapters } from "../finalize/pagination";
import { sanitizeHtml } from "../shared/sanitize";
import { SummarySection } from "../write/SummarySection";
import { makeEditor } from "../write/editor/editorTestKit";
import { prepareSceneHtml } from "../write/sceneHtml";
import { activeContent, activeContentOfHtml } from "./activeContent";
import { book, chapter, layoutWith, scene } from "./exportBooks";
import { docxFindings, docxPartFindings, epubFindings, epubPartFindings } from "./exportFindings";
import corpus from "./hostileHtml.json";

interface Surface {
  name: string;
  /** What is active in the DOM, HTML or file the surface makes of a stored text. */
  show: (html: string) => string[] | Promise<string[]>;
}

// The payload as two scenes of a chapter (the second also holds a word, so a payload that cleans
// to nothing still leaves a page of text) and as matter texts, bare and inside a block (a matter text
// that does not start with a block is shown escaped, one that does as HTML).
const payloadBook = (html: string) =>
  book("Hostile", [chapter("c1", "Chapter", 1, [scene("s1", html, 0), scene("s2", `<p>Tide</p>${html}`, 1)])]);
const payloadLayout = (html: string): LayoutSettings =>
  layoutWith({
    showDedicationPage: true,
    dedicationText: html,
    showForewordPage: true,
    forewordText: `<p>${html}</p>`,
    showAboutAuthor: true,
    aboutAuthorText: `<div>${html}</div>`,
    showCopyrightPage: true,
    copyrightText: `<p>${html}</p>`,
  });

// Laid out once a payload, for both previews.
const laidOut = new Map<string, Promise<{ pages: PaginatedPage[]; layout: LayoutSettings }>>();
function printedPages(html: string): Promise<{ pages: PaginatedPage[]; layout: LayoutSettings }> {
  const known = laidOut.get(html);
  if (known) return known;
  const layout = payloadLayout(html);
  const pending = paginateBook(payloadBook(html), layout, new AbortController().signal, "Hostile").then(({ pages }) => {
    if (!pages.some((page) => page.type === "content")) throw new Error("the book was laid out without its scene");
    return { pages, layout };
  });
  laidOut.set(html, pending);
  return pending;
}

// The previews' own parts: the catalogue's drawings as pictures, and the page's typography rules.
const OWN_DRAWINGS = new Set([...SECTION_SEPARATORS, ...CHAPTER_ORNAMENTS].map((preset) => drawingAddress(preset.svg)));
const ownDrawing = (address: string) => OWN_DRAWINGS.has(address);
function withoutOwnStyle(root: HTMLElement, layout: LayoutSettings): HTMLElement {
  const own = contentTypographyCss(".finalize-content", layout.fontSize, layoutTypography(layout));
  for (const style of root.querySelectorAll("style")) if (style.textContent === own) style.remove();
  return root;
}

// Drawings cannot be rasterised in this window: a real PNG stands in. The e-book writer fetches each
// picture it is given; a data address is answered, any other address is a remote resource.
const PNG =
  "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==";
const TOOLS: PictureTools = { rasterize: async () => PNG, inline: async () => PNG, toPng: async () => PNG };
const fetchedElsewhere: string[] = [];
let epubWriter: EpubWriter;
const EXPORT_TIME_MS = 30_000;

const surfaces: Surface[] = [
  {
    name: "scene editor",
    show: (html) => {
      const editor = makeEditor(prepareSceneHtml(html));
      const findings = [...activeContent(editor.view.dom), ...activeContentOfHtml(editor.getHTML())];
      editor.destroy();
      return findings;
    },
  },
  {
    name: "canvas card and sticky note text",
    show: (html) => activeContent(render(<CardTextView html={html} />).container),
  },
  {
    name: "scene summary",
    show: (html) => activeContent(render(<SummarySection summary={html} />).container),
  },
  {
    name: "print preview blocks",
    show: (html) => {
      const layout = layoutWith({});
      const model = buildBook({ chapters: [{ id: "c", title: "C", scenes: [{ content: html }] }] }, layout);
      const [chapter] = printChapters(model, layout, pageGeometry(layout));
      return chapter.blocks.flatMap((block) => activeContentOfHtml(block.html));
    },
  },
  { name: "display markup", show: (html) => activeContentOfHtml(sanitizeHtml(html, "display")) },
  { name: "export markup", show: (html) => activeContentOfHtml(sanitizeHtml(html, "export")) },
  {
    name: "print preview pages",
    show: async (html) => {
      const { pages, layout } = await printedPages(html);
      const shown = render(
        <div>
          {pages.map((page) => (
            <SpreadPage
              key={page.pageNumber}
              page={page}
              layout={layout}
              width={576}
              height={864}
              isLeft={page.pageNumber % 2 === 0}
            />
          ))}
        </div>,
      );
      return activeContent(withoutOwnStyle(shown.container, layout), ownDrawing);
    },
  },
  {
    name: "e-book preview",
    show: async (html) => {
      const { pages, layout } = await printedPages(html);
      // The preview shows one screen at a time: the first as rendered, every one as it is built.
      const shown = render(<EbookPreview pages={pages} layout={layout} bookTitle="Hostile" />).container;
      const screen = shown.querySelector<HTMLElement>("[data-testid='ebook-body']");
      if (!screen) throw new Error("the preview shows no screen");
      const screens = buildEbookScreens(pages, layout, "Hostile").flatMap((built) =>
        activeContentOfHtml(built.html, ownDrawing),
      );
      return [...activeContent(screen, ownDrawing), ...screens];
    },
  },
  {
    name: "DOCX file",
    show: async (html) => {
      const blob = await buildDocxBlob(docx, buildDocxPlan(payloadBook(html), payloadLayout(html), 2026));
      return docxFindings(new Uint8Array(await blob.arrayBuffer()));
    },
  },
  {
    name: "EPUB file",
    show: async (html) => {
      fetchedElsewhere.length = 0;
      const [entry, layout] = [payloadBook(html), payloadLayout(html)];
      const blob = await buildEpubBlob(epubWriter, entry, layout, await preparePictures(entry, layout, TOOLS), 2026);
      return [
        ...fetchedElsewhere.map((address) => `fetched ${address.slice(0, 40)}`),
        ...epubFindings(new Uint8Array(await blob.arrayBuffer())),
      ];
    },
  },
];

// A database restored from a backup is the service suite's row (tests/service), with the window's.
export const MISSING_SURFACES: string[] = [];

beforeAll(async () => {
  Range.prototype.getClientRects ??= () => [] as unknown as DOMRectList;
  Range.prototype.getBoundingClientRect ??= () => new DOMRect();
  vi.stubGlobal("fetch", async (address: string) => {
    const match = /^data:([^;,]+);base64,([^#]*)(?:#.*)?$/.exec(address);
    if (!match) {
      fetchedElsewhere.push(address);
      throw new TypeError(`fetched ${address}`);
    }
    const bytes = Uint8Array.from(atob(match[2]), (char) => char.charCodeAt(0));
    return { ok: true, status: 200, statusText: "OK", blob: async () => new Blob([bytes], { type: match[1] }) };
  });
  epubWriter = await loadEpubWriter();
}, EXPORT_TIME_MS);
afterEach(cleanup);

let inert = 0;
afterAll(() => {
  vi.unstubAllGlobals();
  console.log(
    `hostile HTML: ${corpus.length} payloads x ${surfaces.length} surfaces, ${inert} shown inert; ` +
      `missing surfaces: ${MISSING_SURFACES.join(", ") || "none"}`,
  );
});

describe.each(surfaces)("$name", { timeout: EXPORT_TIME_MS }, (surface) => {
  it.each(corpus)("payload $id ($class) is shown inert", async (payload) => {
    expect(await surface.show(payload.html), payload.html).toEqual([]);
    inert += 1;
  });
});

it("the walker finds each kind of active part it is meant to catch", () => {
  const cases: [string, string][] = [
    ['<p onclick="x()">a</p>', "<p> onclick handler"],
    ['<a href=" java\tscript:x()">a</a>', '<a> href=" java\tscript:x()"'],
    ['<a href="data:text/html,x">a</a>', '<a> href="data:text/html,x"'],
    ["<script>x()</script>", "<script> element"],
    ['<p style="background:url(x.png)">a</p>', '<p> style="background:url(x.png)"'],
    ['<iframe srcdoc="x"></iframe>', "<iframe> element"],
    ['<img src="https://example.org/p.png">', '<img> src="https://example.org/p.png"'],
  ];
  for (const [html, finding] of cases) expect(activeContentOfHtml(html), html).toContain(finding);
  const inertHtml =
    '<p><a href="https://example.org">a</a> <a href="mailto:a@b.c">m</a></p><img src="asset://localhost/%2Fa.png">';
  expect(activeContentOfHtml(inertHtml)).toEqual([]);
});

it("the file checks find each kind of active part they are meant to catch", () => {
  const rels = (target: string, type = "hyperlink") =>
    `<Relationships><Relationship Id="r1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/${type}" Target="${target}" TargetMode="External"/></Relationships>`;
  const docxCases: [string, string, string][] = [
    ["word/_rels/document.xml.rels", rels("javascript:x()"), "external hyperlink javascript:x()"],
    [
      "word/_rels/document.xml.rels",
      rels("https://example.org/t.dotm", "attachedTemplate"),
      "external attachedTemplate",
    ],
    ["word/document.xml", '<w:document xmlns:w="w"><w:body><w:altChunk/></w:body></w:document>', "<w:altChunk>"],
    [
      "word/document.xml",
      '<w:document xmlns:w="w"><w:r><w:instrText> INCLUDEPICTURE "https://example.org/p.png" </w:instrText></w:r></w:document>',
      "field INCLUDEPICTURE",
    ],
    ["word/vbaProject.bin", "", "word/vbaProject.bin part"],
    ["word/document.xml", "<w:document><w:p></w:document>", "not well-formed"],
  ];
  for (const [name, text, finding] of docxCases)
    expect(docxPartFindings(new Map([[name, text]])).join("\n"), text).toContain(finding);
  const page = (body: string, head = "") =>
    `<html xmlns="http://www.w3.org/1999/xhtml"><head>${head}</head><body>${body}</body></html>`;
  const epubCases: [string, string, string][] = [
    ["OEBPS/c1.xhtml", page('<p onclick="x()">a</p>'), "<p> onclick handler"],
    ["OEBPS/c1.xhtml", page("<p>a</p>", "<script>x()</script>"), "<script>"],
    [
      "OEBPS/c1.xhtml",
      page("<p>a</p>", '<link rel="stylesheet" href="https://example.org/s.css"/>'),
      "<link> https://example.org/s.css",
    ],
    ["OEBPS/c1.xhtml", page('<img src="https://example.org/p.png" alt=""/>'), '<img> src="https://example.org/p.png"'],
    [
      "OEBPS/content.opf",
      '<package><manifest><item id="i" href="https://example.org/p.png" properties="remote-resources"/></manifest></package>',
      "remote item",
    ],
    ["OEBPS/style.css", "p { background: url(https://example.org/bg.png) }", "carries stored text"],
  ];
  for (const [name, text, finding] of epubCases)
    expect(epubPartFindings(new Map([[name, text]])).join("\n"), text).toContain(finding);
  const inert = new Map([
    [
      "OEBPS/c1.xhtml",
      page(
        '<p><a href="https://example.org">a</a><img src="images/p.png" alt=""/></p>',
        '<link rel="stylesheet" href="style.css"/>',
      ),
    ],
    ["OEBPS/content.opf", '<package><manifest><item id="i" href="images/p.png"/></manifest></package>'],
  ]);
  expect(epubPartFindings(inert)).toEqual([]);
  expect(docxPartFindings(new Map([["word/_rels/document.xml.rels", rels("mailto:a@b.c")]]))).toEqual([]);
});
