// The exported files in the tools authors open them with: every fixture EPUB through epubcheck, every
// fixture DOCX through LibreOffice (to PDF, read back with pdftotext) and pandoc. Each tool runs once
// per fixture, in beforeAll; the cases below only read the results. Run by `npm run test:readers`.
import { execFile } from "node:child_process";
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { promisify } from "node:util";
import * as docx from "docx";
import { afterAll, beforeAll, describe, expect, it, vi } from "vitest";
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
import corpus from "../../test/hostileHtml.json";
import { JPEG_48_BY_32_BASE64, pngFile } from "../../test/pictureFiles";
import { buildBook } from "../book/build";
import { loadEpubWriter } from "../exportLibraries";
import { DEFAULT_LAYOUT, LAYOUT_PRESETS, mergeLayoutWithDefaults, shippedFaces, type LayoutSettings } from "../layout";
import { woffToSfnt } from "../../tools/woffToSfnt";
import { buildDocxBlob, prepareDocxPictures, type ReadPicture } from "./docx";
import { buildDocxPlan } from "./docxModel";
import { buildEpubBlob, prepareFonts, preparePictures, type PictureTools } from "./epub";
import { PLAIN_LAYOUT } from "./exportStyles";
import { docxFontName, prepareDocxFonts, type ReadFontFile } from "./fontEmbedding";
import { htmlToText, stripXmlInvalid } from "./text";
import { readZip, zipTexts } from "../../test/zipEntries";
import { FIXTURE_BOOK, fixtureLayout } from "../book/fixture";
import { proseBook } from "../../test/paginationBooks";
import { MARKED_BOOK, markedLayout } from "../../test/markedBook";
import { printedBook, shownPieces, type PrintedBook, type PrintedLine } from "../../test/printedBook";
import { fakeMeasurer } from "../pagination/measureTestKit";
import { paginateBook } from "../pagination/paginate";
import { buildTxt } from "./txt";

const run = promisify(execFile);
const EPUBCHECK = "/usr/share/java/epubcheck.jar";
// Startup dominates a check of a small book: the quick compiler and the serial collector start fastest.
const JAVA_OPTIONS = ["-XX:TieredStopAtLevel=1", "-XX:+UseSerialGC", "-Xss8m"];
const TOOL_TIME_MS = 600_000;
const FONT_PACKAGES = path.join(process.cwd(), "node_modules/@fontsource");

const PNG =
  "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==";
const GIF = "data:image/gif;base64,R0lGODlhAQABAIAAAP///wAAACH5BAEAAAAALAAAAAABAAEAAAICRAEAOw==";

const UPLOADED_PICTURE =
  "asset://localhost/%2Fhome%2Fmara%2F.local%2Fshare%2Fapp.quorvel.tindlewick%2Fuploads%2F0b9c5d2e-6f1a-4c3b-8d7e-9a0b1c2d3e4f%2F5e1f3a2b-7c4d-4e8f-9a0b-1c2d3e4f5a6b.png";
const UPLOADED_BYTES = pngFile(1600, 900);
const JPEG_ADDRESS = `data:image/jpeg;base64,${JPEG_48_BY_32_BASE64}`;
// An uploaded picture of its own between paragraphs, and a data picture inside a paragraph. (Tags in
// capitals, as stored text may hold them, and so the scan for pictures the page draws passes them.)
const PICTURE_SCENE = `<p>Above the chart.</p><IMG src="${UPLOADED_PICTURE}" alt="Chart of the bay"><p>Beside it <IMG src="${JPEG_ADDRESS}"> a buoy.</p>`;

// The DOCX export's reads: the uploaded file as the asset protocol serves it, data addresses
// decoded; asking for any other address fails the test.
const READ_PICTURE: ReadPicture = async (address) => {
  if (address === UPLOADED_PICTURE) return UPLOADED_BYTES;
  if (address.startsWith("data:")) return Uint8Array.from(atob(address.split(",")[1]), (char) => char.charCodeAt(0));
  throw new Error(`the DOCX export tried to read ${address}`);
};

const RICH_BOOK = book("Tide Tables", [
  ...SMALL_BOOK.chapters,
  chapter(
    "c3",
    "Shapes of Text",
    3,
    [
      scene(
        "r1",
        "<h2>A heading</h2><p>After the heading.</p><ul><li>First item</li><li>Second item</li></ul><ol><li>Numbered</li></ol>",
      ),
      scene(
        "r2",
        '<blockquote><p>Quoted line.</p></blockquote><p>a<br>b</p><div data-page-break="true" class="page-break-node"><span>Page Break</span></div><p>After the break<sup data-footnote-id="fn-1" data-footnote-text="note" class="footnote-marker"></sup>.</p>',
      ),
      scene(
        "r3",
        '<div class="callout-box" style="border-color: #2D2A26; background-color: transparent"><p>Inside a callout.</p></div><p><s>struck</s> <u>under</u> <a href="https://example.org/">link</a></p>',
      ),
    ],
    "asset://localhost/%2Fuploads%2Fchapter.gif",
  ),
]);

// Paragraphs long enough to wrap, in one chapter of two scenes.
const PROSE_BOOK = book(
  "Long Lines",
  proseBook(1500, 1).chapters.map((entry, c) =>
    chapter(
      entry.id,
      entry.title,
      c + 1,
      entry.scenes.map((item, s) => scene(`${entry.id}-${s}`, item.content, s)),
    ),
  ),
);

const presetLayout = (settings: Partial<LayoutSettings>) => mergeLayoutWithDefaults({ ...DEFAULT_LAYOUT, ...settings });

const PLACEMENTS = ["chapter-end", "book-end"] as const;

interface Fixture {
  name: string;
  book: typeof SMALL_BOOK;
  layout: LayoutSettings;
}

const FIXTURES: Fixture[] = [
  ...LAYOUT_PRESETS.map((preset) => ({
    name: `preset-${preset.id}`,
    book: RICH_BOOK,
    layout: presetLayout(preset.settings),
  })),
  { name: "plain", book: RICH_BOOK, layout: PLAIN_LAYOUT },
  {
    name: "all-matter",
    book: RICH_BOOK,
    layout: layoutWith({
      ...ALL_MATTER,
      showDropCap: true,
      firstLineSmallCaps: true,
      showChapterLabel: true,
      pageNumberPosition: "top-outer",
    }),
  },
  { name: "hostile", book: HOSTILE_BOOK, layout: layoutWith({ ...ALL_MATTER, ...HOSTILE_MATTER }) },
  // Lines at the body's pitch, 11 pt at 1.5; only text pages, nothing printed between their lines.
  {
    name: "prose",
    book: PROSE_BOOK,
    layout: layoutWith({
      fontSize: 11,
      lineHeight: 1.5,
      sectionSeparator: "none",
      showHalfTitle: false,
      showTitlePage: false,
      showCopyrightPage: false,
      showTableOfContents: false,
      showRunningHeaders: false,
      showPageNumbers: false,
    }),
  },
  // One book holding every element the editor makes.
  { name: "fixture", book: FIXTURE_BOOK, layout: fixtureLayout({ sectionSeparator: "asterism" }) },
  // What the author wrote beyond text: footnotes, a page break, a callout box, pictures; chosen
  // fonts; a title too long for a file name and a blank one.
  ...(["chapter-end", "book-end"] as const).map((placement) => ({
    name: `kept-${placement}`,
    book: book("Notes at Sea", [
      ...NOTED_BOOK.chapters,
      chapter("charts", "Charts", 3, [scene("c1", PICTURE_SCENE)]),
      chapter("long", "A".repeat(300), 4, [scene("l1", "<p>Under the longest title.</p>")]),
    ]),
    layout: layoutWith({
      endnotePlacement: placement,
      fontFamily: "Lora",
      chapterHeaderFontFamily: "Cinzel",
      authorName: "Mara Quill",
    }),
  })),
  // Lists, notes, alignment and matter texts, compared with the print preview.
  ...PLACEMENTS.map((placement) => ({
    name: `marked-${placement}`,
    book: MARKED_BOOK,
    layout: markedLayout(placement),
  })),
];

const NOTE_TEXTS = ["Measured at low water.", 'Say "fathom" & mean it.', "In the box."];

// Every payload of the hostile corpus as a chapter of its own, and all of them in the matter texts.
const everyPayload = corpus.map((payload) => payload.html).join("\n");
const CORPUS_BOOK = book(
  "Hostile Corpus",
  corpus.map((payload, index) =>
    chapter(`h${payload.id}`, `Payload ${payload.id} (${payload.class})`, index + 1, [
      scene(`p${payload.id}`, payload.html),
    ]),
  ),
);

const EPUB_ONLY: Fixture[] = [
  {
    name: "hostile-corpus",
    book: CORPUS_BOOK,
    layout: layoutWith({
      ...ALL_MATTER,
      dedicationText: everyPayload,
      forewordText: `<div>${everyPayload}</div>`,
      aboutAuthorText: everyPayload,
      copyrightText: `<p>${everyPayload}</p>`,
    }),
  },
  {
    name: "ornaments-catalogue",
    book: RICH_BOOK,
    layout: layoutWith({
      chapterHeaderOrnament: "flourish-underline",
      chapterHeaderImagePosition: "above-title",
      chapterHeaderOrnamentAlign: "left",
      sectionSeparator: "three-dots",
    }),
  },
  {
    name: "ornaments-pictures",
    book: RICH_BOOK,
    layout: layoutWith({
      chapterHeaderOrnament: "custom-image",
      chapterHeaderOrnamentImageUrl: "asset://localhost/%2Fuploads%2Fornament.png",
      chapterHeaderImagePosition: "below-title",
      chapterHeaderOrnamentAlign: "right",
      sectionSeparator: "custom-image",
      sectionSeparatorImageUrl: "asset://localhost/%2Fuploads%2Fseparator.webp",
    }),
  },
];

// Drawings cannot be rasterised in this window; a real PNG stands in for each, so the package holds
// pictures.
const TOOLS: PictureTools = {
  rasterize: async () => PNG,
  inline: async (address) =>
    address.endsWith(".gif") ? GIF : address.endsWith(".webp") ? "data:image/webp;base64,UklGRg==" : PNG,
  toPng: async () => PNG,
};

// The app's font files as the build makes them from the font packages: WOFF2 as shipped, TrueType
// from the package's WOFF. Any other address fails the test.
const readShippedFont: ReadFontFile = async (address) => {
  const face = shippedFaces().find((entry) => entry.woff2 === address || entry.ttf === address);
  if (!face) throw new Error(`the export tried to read ${address}`);
  const file = path.join(FONT_PACKAGES, face.source);
  return address.endsWith(".ttf")
    ? woffToSfnt(readFileSync(`${file}.woff`))
    : new Uint8Array(readFileSync(`${file}.woff2`));
};

function answerDataAddresses() {
  vi.stubGlobal("fetch", async (address: string) => {
    const match = /^data:([^;,]+);base64,([^#]*)(?:#.*)?$/.exec(address);
    if (!match) throw new TypeError(`the export tried to fetch ${address}`);
    const bytes = Uint8Array.from(atob(match[2]), (char) => char.charCodeAt(0));
    return { ok: true, status: 200, statusText: "OK", blob: async () => new Blob([bytes], { type: match[1] }) };
  });
}

/** Runs the jobs at most `width` at a time. */
async function inBatches<T>(jobs: (() => Promise<T>)[], width: number): Promise<T[]> {
  const results: T[] = new Array(jobs.length);
  let next = 0;
  const worker = async () => {
    while (next < jobs.length) {
      const index = next++;
      results[index] = await jobs[index]();
    }
  };
  await Promise.all(Array.from({ length: Math.min(width, jobs.length) }, worker));
  return results;
}

async function output(command: string, args: string[]): Promise<string> {
  try {
    const { stdout, stderr } = await run(command, args, { maxBuffer: 64 * 1024 * 1024, timeout: TOOL_TIME_MS });
    return `${stdout}\n${stderr}`;
  } catch (failure) {
    const { stdout = "", stderr = "", message } = failure as { stdout?: string; stderr?: string; message: string };
    return `${stdout}\n${stderr}\n${message}`;
  }
}

// The editor's footnote marker: an element holding the note's text in an attribute.
const NOTE_MARKER = /<sup\b[^>]*\bdata-footnote-id\b[^>]*>[\s\S]*?<\/sup\s*>/gi;

// What a reader sees of a scene: no script or drawing text, no characters a document cannot hold.
// A footnote's number stands at its marker, so the text is compared on either side of it.
function visibleText(html: string): string {
  const marked = html.replace(NOTE_MARKER, "<br>");
  return htmlToText(stripXmlInvalid(marked.replace(/<(script|svg)\b[\s\S]*?<\/\1>/gi, "")));
}

/** Every paragraph of the book's scenes, in reading order, white space collapsed. */
function sceneParagraphs(fixture: Fixture): string[] {
  return fixture.book.chapters.flatMap((entry) =>
    entry.scenes.flatMap((item) =>
      visibleText(item.content ?? "")
        .split("\n")
        .map((line) => line.replace(/\s+/g, " ").trim())
        .filter((line) => line !== ""),
    ),
  );
}

/** The paragraphs that cannot be found in order in the text. */
function missingInOrder(paragraphs: string[], text: string): string[] {
  const flat = text.replace(/\s+/g, " ");
  const missing: string[] = [];
  let from = 0;
  for (const paragraph of paragraphs) {
    const at = flat.indexOf(paragraph, from);
    if (at < 0) missing.push(paragraph);
    else from = at + paragraph.length;
  }
  return missing;
}

/** The distances in points between the tops of successive lines inside each page's margins. */
function bodyLineGaps(bboxes: string): number[] {
  const [top, bottom] = [DEFAULT_LAYOUT.marginTop * 72, DEFAULT_LAYOUT.marginBottom * 72];
  const gaps: number[] = [];
  for (const page of bboxes.split("<page ").slice(1)) {
    const height = Number(/height="([\d.]+)"/.exec(page)?.[1]);
    const tops = [...page.matchAll(/<line xMin="[\d.]+" yMin="([\d.]+)"/g)]
      .map((match) => Number(match[1]))
      .filter((y) => y > top && y < height - bottom);
    for (let at = 1; at < tops.length; at += 1) gaps.push(Math.round((tops[at] - tops[at - 1]) * 10) / 10);
  }
  return gaps;
}

let folder = "";
const epubReports = new Map<string, string>();
const pdfTexts = new Map<string, string>();
const pandocTexts = new Map<string, string>();
const unzipLogs = new Map<string, string>();
const pandocMarkdown = new Map<string, string>();
const pdfImageLists = new Map<string, string>();
const pdfFontLists = new Map<string, string>();
const pdfLayouts = new Map<string, string>();
const unexpectedReads: string[] = [];
const KEPT = FIXTURES.filter((fixture) => fixture.name.startsWith("kept-"));
const MARKED = FIXTURES.filter((fixture) => fixture.name.startsWith("marked-"));
// The marked book's files read back: by pandoc as plain text and as markdown (which marks emphasis),
// LibreOffice's PDF as text with its fonts and places (pdftohtml), and what the print preview shows.
const markedReads = new Map<string, { docxMarkdown: string; epubText: string; epubMarkdown: string; pdfXml: string }>();
const printed = new Map<string, PrintedBook>();

beforeAll(async () => {
  folder = mkdtempSync(path.join(tmpdir(), "quorvel-export-"));
  answerDataAddresses();
  const writer = await loadEpubWriter();
  for (const fixture of [...FIXTURES, ...EPUB_ONLY]) {
    const pictures = await preparePictures(fixture.book, fixture.layout, TOOLS);
    const fonts = await prepareFonts(fixture.layout, readShippedFont);
    const epub = await buildEpubBlob(writer, fixture.book, fixture.layout, pictures, 2026, fonts);
    writeFileSync(path.join(folder, `${fixture.name}.epub`), new Uint8Array(await epub.arrayBuffer()));
  }
  for (const fixture of FIXTURES) {
    const pictures = await prepareDocxPictures(buildBook(fixture.book, fixture.layout), async (address) => {
      try {
        return await READ_PICTURE(address);
      } catch (failure) {
        unexpectedReads.push(String(failure));
        return null;
      }
    });
    const fonts = await prepareDocxFonts(fixture.layout, readShippedFont);
    const blob = await buildDocxBlob(docx, buildDocxPlan(fixture.book, fixture.layout, 2026, pictures), fonts);
    writeFileSync(path.join(folder, `${fixture.name}.docx`), new Uint8Array(await blob.arrayBuffer()));
  }

  const docxFiles = FIXTURES.map((fixture) => path.join(folder, `${fixture.name}.docx`));
  const office = output("soffice", [
    `-env:UserInstallation=file://${path.join(folder, "office-profile")}`,
    "--headless",
    "--convert-to",
    "pdf",
    "--outdir",
    folder,
    ...docxFiles,
  ]);
  const checks = inBatches(
    [...FIXTURES, ...EPUB_ONLY].map((fixture) => async () => {
      epubReports.set(
        fixture.name,
        await output("java", [...JAVA_OPTIONS, "-jar", EPUBCHECK, path.join(folder, `${fixture.name}.epub`)]),
      );
    }),
    2,
  );
  const pandoc = Promise.all(
    FIXTURES.map(async (fixture) => {
      pandocTexts.set(
        fixture.name,
        await output("pandoc", ["-f", "docx", "-t", "plain", "--wrap=none", path.join(folder, `${fixture.name}.docx`)]),
      );
    }),
  );
  const officeLog = await office;
  await Promise.all(
    FIXTURES.map(async (fixture) => {
      const pdf = path.join(folder, `${fixture.name}.pdf`);
      const text = await output("pdftotext", ["-layout", "-enc", "UTF-8", pdf, "-"]);
      pdfTexts.set(fixture.name, text.includes("Error") && !text.trim() ? `${officeLog}\n${text}` : text);
      pdfFontLists.set(fixture.name, await output("pdffonts", [pdf]));
      if (fixture.name === "prose") pdfLayouts.set(fixture.name, await output("pdftotext", ["-bbox-layout", pdf, "-"]));
    }),
  );
  const pictureReads = Promise.all(
    KEPT.map(async (fixture) => {
      const file = path.join(folder, `${fixture.name}.docx`);
      const media = path.join(folder, `${fixture.name}-pandoc`);
      pandocMarkdown.set(
        fixture.name,
        await output("pandoc", ["-f", "docx", "-t", "markdown", "--wrap=none", `--extract-media=${media}`, file]),
      );
      pdfImageLists.set(fixture.name, await output("pdfimages", ["-list", path.join(folder, `${fixture.name}.pdf`)]));
    }),
  );
  const unzipped = Promise.all(
    KEPT.map(async (fixture) => {
      const into = path.join(folder, `${fixture.name}-unzipped`);
      mkdirSync(into);
      const log = await output("unzip", ["-o", path.join(folder, `${fixture.name}.epub`), "-d", into]);
      unzipLogs.set(fixture.name, log);
    }),
  );
  const marked = Promise.all(
    MARKED.map(async (fixture) => {
      const [docxFile, epubFile] = ["docx", "epub"].map((kind) => path.join(folder, `${fixture.name}.${kind}`));
      const pandocOf = (from: string, to: string, file: string) =>
        output("pandoc", ["-f", from, "-t", to, "--wrap=none", file]);
      const [docxMarkdown, epubText, epubMarkdown, pdfXml] = await Promise.all([
        pandocOf("docx", "markdown", docxFile),
        pandocOf("epub", "plain", epubFile),
        pandocOf("epub", "markdown", epubFile),
        output("pdftohtml", ["-xml", "-i", "-stdout", "-q", path.join(folder, `${fixture.name}.pdf`)]),
      ]);
      markedReads.set(fixture.name, { docxMarkdown, epubText, epubMarkdown, pdfXml });
      const { pages } = await paginateBook(
        fixture.book,
        fixture.layout,
        new AbortController().signal,
        fixture.book.book.title,
        fakeMeasurer(),
      );
      printed.set(fixture.name, printedBook(pages));
    }),
  );
  await Promise.all([checks, pandoc, unzipped, pictureReads, marked]);
}, TOOL_TIME_MS);

const parts = (name: string, extension: string) =>
  Object.fromEntries(
    readZip(new Uint8Array(readFileSync(path.join(folder, `${name}.${extension}`)))).map((entry) => [
      entry.name,
      new TextDecoder().decode(entry.data),
    ]),
  );

describe("what the files keep", () => {
  it.each(["kept-chapter-end", "kept-book-end"])("%s: every EPUB entry extracts with unzip", (name) => {
    const log = unzipLogs.get(name) ?? "";
    expect(log).not.toMatch(/too long|error|cannot/i);
    const entries = Object.keys(parts(name, "epub"));
    expect(entries.filter((entry) => entry.endsWith(".xhtml")).every((entry) => entry.length < 40)).toBe(true);
  });

  it.each(["kept-chapter-end", "kept-book-end"])("%s: EPUB notes linked both ways, blank title labelled", (name) => {
    const entries = parts(name, "epub");
    const all = Object.values(entries).join("\n");
    for (const text of NOTE_TEXTS.map((note) => note.replaceAll("&", "&amp;"))) {
      const match = new RegExp(
        `<p id="note-(\\d+)"><a href="([^"]*)#noteref-\\1">\\1\\.</a> ${text.replace(/[.*+?^${}()|[\]\\]/g, "\\$&")}</p>`,
      ).exec(all);
      expect(match, text).not.toBeNull();
      expect(all).toContain(`id="noteref-${match![1]}"`);
    }
    expect(entries["OEBPS/toc.xhtml"]).toContain("Untitled chapter");
    expect(entries["OEBPS/content.opf"]).toContain("<dc:rights>Copyright &#x00A9;");
    expect(entries["OEBPS/content.opf"]).toContain("by Mara Quill</dc:rights>");
    expect(entries["OEBPS/content.opf"]).not.toMatch(/publisher|anonymous/);
    expect(entries["OEBPS/style.css"]).toMatch(/\.page-break-node \{ page-break-after: always/);
    expect(entries["OEBPS/style.css"]).toContain("'Lora', serif");
    // The chosen faces travel with the book: the body's four faces and the heading's regular and
    // bold, in both subsets, and nothing else.
    const manifest = entries["OEBPS/content.opf"];
    const carried = (manifest.match(/href="fonts\/[^"]+"/g) ?? []).map((href) => href.slice(12, -1)).sort();
    const expected = [
      ...["400-normal", "400-italic", "700-normal", "700-italic"].map((face) => `lora-SUBSET-${face}.woff2`),
      ...["400-normal", "700-normal"].map((face) => `cinzel-SUBSET-${face}.woff2`),
    ].flatMap((file) => ["latin", "latin-ext"].map((subset) => file.replace("SUBSET", subset)));
    expect(carried).toEqual(expected.sort());
    for (const file of carried) {
      expect(manifest).toMatch(new RegExp(`href="fonts/${file.replaceAll(".", "\\.")}" media-type="font/woff2"`));
      expect(entries[`OEBPS/fonts/${file}`]?.length ?? 0).toBeGreaterThan(5_000);
      expect(entries["OEBPS/style.css"]).toContain(`src: url(fonts/${file}); unicode-range: U+`);
    }
  });

  it.each(["kept-chapter-end", "kept-book-end"])(
    "%s: DOCX notes in the text, page break and callout box in the document parts",
    (name) => {
      const entries = parts(name, "docx");
      const document = entries["word/document.xml"];
      // The notes stand in the text where the layout places them, not at the page's foot.
      for (const text of NOTE_TEXTS)
        expect(document).toContain(` ${text.replaceAll("&", "&amp;").replaceAll('"', "&quot;")}`);
      expect(document).not.toContain("<w:footnoteReference");
      // Three markers in the text and the three notes' numbers, raised.
      expect(document.match(/<w:vertAlign w:val="superscript"\/>/g)).toHaveLength(6);
      expect(document).toContain('<w:br w:type="page"/>');
      expect(document).toMatch(/<w:pBdr><w:top w:val="single" w:color="AA0000"/);
      expect(document).toContain('w:fill="8080FF"');
      expect(document).toContain('w:ascii="Lora"');
    },
  );

  it("reads no picture the DOCX does not carry", () => {
    expect(unexpectedReads).toEqual([]);
  });

  it.each(["kept-chapter-end", "kept-book-end"])("%s: DOCX pictures as media, drawn at their places", (name) => {
    const entries = readZip(new Uint8Array(readFileSync(path.join(folder, `${name}.docx`))));
    const media = entries.filter((entry) => entry.name.startsWith("word/media/"));
    expect(media.map((entry) => entry.name.replace(/^.*\./, "")).sort()).toEqual(["jpg", "png"]);
    expect(media.some((entry) => Buffer.from(entry.data).equals(Buffer.from(UPLOADED_BYTES)))).toBe(true);
    const document = parts(name, "docx")["word/document.xml"];
    const places = ["Above the chart.", "<w:drawing>", "Beside it", "<w:drawing>", "a buoy."];
    let from = 0;
    for (const text of places) {
      const found = document.indexOf(text, from);
      expect(found, `${text} after ${from}`).toBeGreaterThanOrEqual(0);
      from = found + text.length;
    }
    expect(document).toContain('descr="Chart of the bay"');
  });

  it.each(["kept-chapter-end", "kept-book-end"])("%s: DOCX pictures read by LibreOffice and pandoc", (name) => {
    // LibreOffice's PDF holds both pictures on one page; it samples a large one down to its print
    // resolution, keeping the proportions.
    const listed = (pdfImageLists.get(name) ?? "")
      .split("\n")
      .map((line) => line.trim().split(/\s+/))
      .filter((columns) => /^\d+$/.test(columns[0] ?? "") && columns[2] === "image")
      .map((columns) => ({ page: columns[0], width: Number(columns[3]), height: Number(columns[4]) }));
    expect(listed, pdfImageLists.get(name)).toHaveLength(2);
    expect(new Set(listed.map((image) => image.page)).size).toBe(1);
    const [large, small] = [...listed].sort((a, b) => b.width - a.width);
    expect([small.width, small.height]).toEqual([48, 32]);
    expect(large.width / large.height).toBeCloseTo(1600 / 900, 1);
    // pandoc finds both at their places and extracts the uploaded file as it was.
    const markdown = pandocMarkdown.get(name) ?? "";
    const pictures = [...markdown.matchAll(/!\[([^\]]*)\]\(([^)\s]+)\)/g)].map((match) => [match[1], match[2]]);
    expect(
      pictures.map(([alt]) => alt),
      markdown.slice(0, 3000),
    ).toEqual(["Chart of the bay", ""]);
    expect(markdown.replace(/\s+/g, " ")).toMatch(
      /Above the chart\. !\[Chart of the bay\]\([^)]+\)[^]*Beside it !\[\]\([^)]+\)[^]*a buoy\./,
    );
    expect(Buffer.from(readFileSync(pictures[0][1])).equals(Buffer.from(UPLOADED_BYTES))).toBe(true);
  });

  it.each(["kept-chapter-end", "kept-book-end"])(
    "%s: each footnote text read back by LibreOffice and pandoc",
    (name) => {
      const pdf = (pdfTexts.get(name) ?? "").replace(/\s+/g, " ");
      const pandocText = (pandocTexts.get(name) ?? "").replace(/\s+/g, " ");
      for (const text of NOTE_TEXTS) {
        expect(pdf, pdf.slice(0, 2000)).toContain(text);
        expect(pandocText, pandocText.slice(0, 2000)).toContain(text);
      }
    },
  );
});

afterAll(() => {
  vi.unstubAllGlobals();
  if (folder) rmSync(folder, { recursive: true, force: true });
});

describe("epubcheck", () => {
  it.each([...FIXTURES, ...EPUB_ONLY].map((fixture) => fixture.name))(
    "passes %s with no error and no warning",
    (name) => {
      const report = epubReports.get(name) ?? "";
      expect(report, report).toMatch(/Messages: 0 fatals \/ 0 errors \/ 0 warnings/);
    },
  );
});

describe("LibreOffice", () => {
  it.each(FIXTURES.map((fixture) => [fixture.name, fixture] as const))(
    "converts %s to a PDF holding every scene paragraph in order",
    (_name, fixture) => {
      const text = pdfTexts.get(fixture.name) ?? "";
      expect(text.length, text).toBeGreaterThan(0);
      expect(missingInOrder(sceneParagraphs(fixture), text)).toEqual([]);
    },
  );

  it("prints no running head on back-matter pages", () => {
    const pages = (pdfTexts.get("all-matter") ?? "").split("\f");
    const first = pages.findIndex((page) => page.includes("About the Author"));
    expect(first).toBeGreaterThan(0);
    const heads = RICH_BOOK.chapters.map((entry) => entry.title.toUpperCase());
    expect(pages.slice(first).filter((page) => heads.some((head) => page.includes(head)))).toEqual([]);
    expect(pages.slice(0, first).some((page) => page.includes("HARBOUR"))).toBe(true);
  });

  it("writes no page-break label", () => {
    expect(pdfTexts.get("plain")).not.toContain("Page Break");
  });

  it("sets the body's lines as the print pages do, so a page holds as many", () => {
    // 11 pt at 1.5: lines 22 px (16.5 pt) apart, 6 px (4.5 pt) more from one paragraph to the next.
    expect(new Set(bodyLineGaps(pdfLayouts.get("prose") ?? ""))).toEqual(new Set([16.5, 21]));
  });
});

describe("LibreOffice draws the faces the DOCX embeds", () => {
  // The drawn family of the body and of the headings, as the PDF's font names spell it.
  it.each(FIXTURES.filter((fixture) => fixture.name !== "hostile").map((fixture) => [fixture.name, fixture] as const))(
    "%s",
    (_name, fixture) => {
      const fonts = pdfFontLists.get(fixture.name) ?? "";
      for (const name of [fixture.layout.fontFamily, fixture.layout.chapterHeaderFontFamily]) {
        const family = docxFontName(name).replaceAll(" ", "");
        expect(fonts, `${name} drawn as ${family}`).toMatch(new RegExp(`^\\S*${family}\\S*\\s.*\\syes\\s`, "m"));
      }
    },
  );
});

describe("pandoc", () => {
  it.each(FIXTURES.map((fixture) => [fixture.name, fixture] as const))(
    "reads %s with every scene paragraph in order",
    (_name, fixture) => {
      // Plain text marks struck-out words with "~~" and shows a picture as its alternative text in
      // brackets (a footnote's number keeps its own).
      const text = (pandocTexts.get(fixture.name) ?? "").replaceAll("~~", "").replace(/\[[^\]\d]*\]/g, "");
      expect(missingInOrder(sceneParagraphs(fixture), text), text.slice(0, 2000)).toEqual([]);
    },
  );
});

describe("the fixture book in every reader", () => {
  // Every element's text, the notes and the matter, in reading order.
  const TEXTS = [
    "For the harbour.",
    "The lamp was unlit when Mara came in",
    "The Ledger",
    "She read the first line twice.",
    "Keep the books straight.",
    "salt",
    "rope",
    "Inventory closed.",
    "A harbour chart lay open.",
    "Morning came",
    "The tide turned",
    "Ines keeps ledgers.",
  ];
  const NOTES = ["An oil lamp, not a candle.", "Late, as always.", "At six."];
  const epubText = () => {
    const texts = zipTexts(new Uint8Array(readFileSync(path.join(folder, "fixture.epub"))));
    const entries = [...texts]
      .filter(([name]) => /entry-\d+\.xhtml$/.test(name))
      .sort(([a], [b]) => a.localeCompare(b));
    return entries.map(([, xhtml]) => xhtml).join("\n");
  };
  const readers: [string, () => string][] = [
    ["the e-book", () => htmlToText(epubText())],
    ["LibreOffice's PDF", () => pdfTexts.get("fixture") ?? ""],
    ["pandoc", () => pandocTexts.get("fixture") ?? ""],
  ];
  const count = (text: string, pattern: RegExp) => text.match(pattern)?.length ?? 0;

  it.each(readers)("%s holds every element's text and every note", (_name, text) => {
    const shown = text();
    expect(missingInOrder(TEXTS, shown), shown).toEqual([]);
    expect(
      NOTES.filter((note) => !shown.replace(/\s+/g, " ").includes(note)),
      shown,
    ).toEqual([]);
  });

  // The e-book keeps the rule itself; the document writes it as the layout's separator, so the
  // first chapter shows two: the one between its scenes and the author's own.
  it.each([
    ["the e-book", () => count(epubText(), /<hr\b/g), 1],
    ["LibreOffice's PDF", () => count(pdfTexts.get("fixture") ?? "", /\u2042/g), 2],
    ["pandoc", () => count(pandocTexts.get("fixture") ?? "", /\u2042/g), 2],
  ])("%s shows the author's rule", (_name, rules, expected) => {
    expect(rules()).toBe(expected);
  });

  it("gives the picture to the e-book as a packed file and to pandoc with its text", () => {
    expect(epubText()).toMatch(/<(?:img) src="images\/[^"]+" alt="Harbour map"/);
    expect(pandocTexts.get("fixture")).toContain("Harbour map");
  });

  it("passes epubcheck", () => {
    const report = epubReports.get("fixture") ?? "";
    expect(report, report).toMatch(/Messages: 0 fatals \/ 0 errors \/ 0 warnings/);
  });
});

describe("the marked book in every reader, as in the print preview", () => {
  const RAISED = "\u2070\u00B9\u00B2\u00B3\u2074\u2075\u2076\u2077\u2078\u2079";
  const raised = (number: number) => [...String(number)].map((digit) => RAISED[Number(digit)]).join("");
  const layoutOf = (name: string) => MARKED.find((fixture) => fixture.name === name)!.layout;
  const reads = (name: string) => markedReads.get(name)!;
  interface Reader {
    text: (name: string) => string;
    /** A note's marker after a word, and a note's number before its text, as this reader draws them. */
    ref: (after: string, number: number) => string;
    note: (number: number, text: string) => string;
  }
  const READERS: Record<string, Reader> = {
    "the TXT": {
      text: (name) => buildTxt(MARKED_BOOK, layoutOf(name), 2026),
      ref: (after, number) => `${after}[${number}]`,
      note: (number, text) => `[${number}] ${text}`,
    },
    "LibreOffice's PDF of the DOCX": {
      text: (name) => pdfTexts.get(name) ?? "",
      ref: (after, number) => `${after}${number}`,
      note: (number, text) => `${number} ${text}`,
    },
    "pandoc's DOCX": {
      text: (name) => pandocTexts.get(name) ?? "",
      ref: (after, number) => `${after}${raised(number)}`,
      note: (number, text) => `${raised(number)} ${text}`,
    },
    "pandoc's EPUB": {
      text: (name) => reads(name).epubText,
      ref: (after, number) => `${after}${raised(number)}`,
      note: (number, text) => `${number}. ${text}`,
    },
  };
  // pandoc marks an item of a list without numbers with a dash where the print pages draw a bullet.
  const shownText = (reader: Reader, name: string) => reader.text(name).replace(/^(\s*)- /gm, "$1\u2022 ");
  const cases = PLACEMENTS.flatMap((placement) =>
    Object.keys(READERS).map((reader) => [`marked-${placement}`, reader] as const),
  );
  const expectedLines = (reader: Reader, lines: readonly PrintedLine[]) =>
    lines.flatMap((line) => (line.note !== undefined ? [reader.note(line.note, line.text)] : shownPieces(line)));

  it.each(cases)("%s, %s: the scenes' words, list markers and notes where the preview prints them", (name, key) => {
    const reader = READERS[key];
    const text = shownText(reader, name);
    const { scenes, noteRefs } = printed.get(name)!;
    expect(scenes.filter((line) => line.note !== undefined)).toHaveLength(3);
    expect(missingInOrder(expectedLines(reader, scenes), text), text).toEqual([]);
    const refs = noteRefs.map((ref) => reader.ref(ref.after, ref.number));
    expect(refs).toHaveLength(3);
    expect(missingInOrder(refs, text), text).toEqual([]);
  });

  it.each(cases)("%s, %s: a nested list indented under its item", (name, key) => {
    const lines = shownText(READERS[key], name).split("\n");
    const { scenes } = printed.get(name)!;
    const indentOf = (line: PrintedLine) => {
      const found = lines.find((shown) => shown.replace(/\s+/g, " ").includes(`${line.marker} ${line.pieces[0]}`));
      expect(found, `${line.marker} ${line.pieces[0]}`).toBeDefined();
      return /^\s*/.exec(found!)![0].length;
    };
    const nested = scenes.filter((line) => line.depth === 2);
    expect(nested.map((line) => line.text)).toEqual(["its wick", "its oil"]);
    for (const line of nested) {
      const item = scenes
        .slice(0, scenes.indexOf(line))
        .reverse()
        .find((above) => above.depth === 1)!;
      expect(indentOf(line), `${line.text} under ${item.text}`).toBeGreaterThan(indentOf(item));
    }
  });

  it.each(PLACEMENTS.map((placement) => `marked-${placement}`))(
    "%s: the matter texts' words in every reader [waits for the matter texts read into the book model]",
    (name) => {
      const { matter } = printed.get(name)!;
      expect(matter.map((line) => line.text)).toContain("For Anna, who kept the light.");
      const missing = Object.entries(READERS).map(([key, reader]) => [
        key,
        missingInOrder(expectedLines(reader, matter), shownText(reader, name)),
      ]);
      expect(missing).toEqual(Object.keys(READERS).map((key) => [key, []]));
    },
  );

  // Markdown's italic spans, once its escaped asterisks and its bold marks are out of the way.
  const markdownItalics = (markdown: string) =>
    [
      ...markdown
        .replaceAll("\\*", "")
        .replaceAll("**", "")
        .matchAll(/\*([^*]+)\*/g),
    ]
      .map((match) => match[1])
      .join(" ");
  // The readers that show emphasis: LibreOffice's PDF (its italic runs) and pandoc's markdown.
  const italicsOf: Record<string, (name: string) => string> = {
    "LibreOffice's PDF of the DOCX": (name) =>
      [...reads(name).pdfXml.matchAll(/<i>([^<]*)<\/i>/g)].map((match) => match[1]).join(" "),
    "pandoc's DOCX": (name) => markdownItalics(reads(name).docxMarkdown),
    "pandoc's EPUB": (name) => markdownItalics(reads(name).epubMarkdown),
  };
  const italicCases = PLACEMENTS.flatMap((placement) =>
    Object.keys(italicsOf).map((reader) => [`marked-${placement}`, reader] as const),
  );
  const notItalic = (phrases: readonly string[], italics: string) =>
    phrases.filter((phrase) => !italics.replace(/\s+/g, " ").includes(phrase));

  it.each(italicCases)("%s, %s: the scenes' emphasis", (name, key) => {
    const { sceneEmphasis } = printed.get(name)!;
    expect(sceneEmphasis).toEqual(["three", "inside"]);
    expect(notItalic(sceneEmphasis, italicsOf[key](name))).toEqual([]);
  });

  it.each(italicCases)(
    "%s, %s: the matter texts' emphasis [waits for the matter texts read into the book model]",
    (name, key) => {
      const { matterEmphasis } = printed.get(name)!;
      expect(matterEmphasis).toEqual(["Anna", "at sea", "ledgers"]);
      expect(notItalic(matterEmphasis, italicsOf[key](name))).toEqual([]);
    },
  );

  /** LibreOffice's PDF as pdftohtml places it: each piece of text with its page, box and face. */
  const pdfPieces = (name: string) => {
    const xml = reads(name).pdfXml;
    const faces = new Map([...xml.matchAll(/<fontspec id="(\d+)"[^>]*family="([^"]+)"/g)].map((m) => [m[1], m[2]]));
    return xml.split("<page ").flatMap((page, index) =>
      [...page.matchAll(/<text top="(\d+)" left="(\d+)" width="(\d+)" height="\d+" font="(\d+)">(.*?)<\/text>/g)].map(
        (match) => ({
          page: index,
          left: Number(match[2]),
          right: Number(match[2]) + Number(match[3]),
          face: faces.get(match[4]) ?? "",
          text: match[5].replace(/<[^>]+>/g, ""),
        }),
      ),
    );
  };

  it.each(PLACEMENTS.map((placement) => `marked-${placement}`))(
    "%s: the author's centred and right-set lines keep their alignment",
    (name) => {
      const { scenes } = printed.get(name)!;
      expect(scenes.filter((line) => line.align).map((line) => [line.text, line.align])).toEqual([
        ["Yours, in haste", "center"],
        ["Harbour Street, number nine", "right"],
      ]);
      // In LibreOffice's PDF: the right-set line ends at the text's right margin, the centred one
      // stands midway between the margins (pdftohtml measures 1.5 units a point).
      const pieces = pdfPieces(name);
      const centred = pieces.find((piece) => piece.text === "Yours, in haste")!;
      const right = pieces.find((piece) => piece.text === "Harbour Street, number nine")!;
      expect(centred.page).toBe(right.page);
      const left = Math.min(...pieces.filter((piece) => piece.page === centred.page).map((piece) => piece.left));
      const layout = layoutOf(name);
      const width = (layout.pageWidth - layout.marginInner - layout.bindingGutter - layout.marginOuter) * 72 * 1.5;
      expect(Math.abs(right.right - (left + width))).toBeLessThanOrEqual(3);
      expect(Math.abs((centred.left + centred.right) / 2 - (left + width / 2))).toBeLessThanOrEqual(3);
      // The DOCX says so itself, and so does the e-book.
      const document = parts(name, "docx")["word/document.xml"];
      const paragraphOf = (text: string) =>
        document.split("</w:p>").find((paragraph) => paragraph.includes(text)) ?? "";
      expect(paragraphOf("Yours, in haste")).toContain('<w:jc w:val="center"/>');
      expect(paragraphOf("Harbour Street, number nine")).toContain('<w:jc w:val="right"/>');
      const epub = Object.values(parts(name, "epub")).join("\n");
      expect(epub).toMatch(/<p style="text-align:\s*center;?">Yours, in haste<\/p>/);
      expect(epub).toMatch(/<p style="text-align:\s*right;?">Harbour Street, number nine<\/p>/);
    },
  );

  it.each(PLACEMENTS.map((placement) => `marked-${placement}`))(
    "%s: LibreOffice draws the notes and the list markers in the body's face",
    (name) => {
      const face = docxFontName(layoutOf(name).fontFamily).replaceAll(" ", "");
      const pieces = pdfPieces(name);
      // The line over each chapter's notes is body text; the book's notes section has a chapter's heading.
      const texts = ["Brass, all of them.", "Long past midnight.", "As rooms go.", "3.", "\u2022"];
      if (layoutOf(name).endnotePlacement === "chapter-end") texts.push("Notes");
      const drawn = texts.map((text) => [
        text,
        pieces.filter((piece) => piece.text.includes(text)).every((piece) => piece.face.includes(face)) &&
          pieces.some((piece) => piece.text.includes(text)),
      ]);
      expect(drawn).toEqual(drawn.map(([text]) => [text, true]));
    },
  );
});
