// The exported files in the tools authors open them with: every fixture EPUB through epubcheck, every
// fixture DOCX through LibreOffice (to PDF, read back with pdftotext) and pandoc. Each tool runs once
// per fixture, in beforeAll; the cases below only read the results. Run by `npm run test:readers`.
import { execFile } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { promisify } from "node:util";
import * as docx from "docx";
import { afterAll, beforeAll, describe, expect, it, vi } from "vitest";
import {
  ALL_MATTER,
  HOSTILE_BOOK,
  HOSTILE_MATTER,
  SMALL_BOOK,
  book,
  chapter,
  layoutWith,
  scene,
} from "../../test/exportBooks";
import corpus from "../../test/hostileHtml.json";
import { loadEpubWriter } from "../exportLibraries";
import { DEFAULT_LAYOUT, LAYOUT_PRESETS, mergeLayoutWithDefaults, type LayoutSettings } from "../layout";
import { buildDocxBlob } from "./docx";
import { buildDocxPlan } from "./docxModel";
import { buildEpubBlob, preparePictures, type PictureTools } from "./epub";
import { PLAIN_LAYOUT } from "./exportStyles";
import { htmlToText, stripXmlInvalid } from "./text";

const run = promisify(execFile);
const EPUBCHECK = "/usr/share/java/epubcheck.jar";
// Startup dominates a check of a small book: the quick compiler and the serial collector start fastest.
const JAVA_OPTIONS = ["-XX:TieredStopAtLevel=1", "-XX:+UseSerialGC", "-Xss8m"];
const TOOL_TIME_MS = 600_000;

const PNG =
  "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==";
const GIF = "data:image/gif;base64,R0lGODlhAQABAIAAAP///wAAACH5BAEAAAAALAAAAAABAAEAAAICRAEAOw==";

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

const presetLayout = (settings: Partial<LayoutSettings>) => mergeLayoutWithDefaults({ ...DEFAULT_LAYOUT, ...settings });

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
];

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

// Drawings cannot be rasterised in this window; a real PNG stands in for each, so the package holds pictures.
const TOOLS: PictureTools = {
  rasterize: async () => PNG,
  inline: async (address) =>
    address.endsWith(".gif") ? GIF : address.endsWith(".webp") ? "data:image/webp;base64,UklGRg==" : PNG,
  toPng: async () => PNG,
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

// What a reader sees of a scene: no script or drawing text, no characters a document cannot hold.
function visibleText(html: string): string {
  return htmlToText(stripXmlInvalid(html.replace(/<(script|svg)\b[\s\S]*?<\/\1>/gi, "")));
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

let folder = "";
const epubReports = new Map<string, string>();
const pdfTexts = new Map<string, string>();
const pandocTexts = new Map<string, string>();

beforeAll(async () => {
  folder = mkdtempSync(path.join(tmpdir(), "quorvel-export-"));
  answerDataAddresses();
  const writer = await loadEpubWriter();
  for (const fixture of [...FIXTURES, ...EPUB_ONLY]) {
    const pictures = await preparePictures(fixture.book, fixture.layout, TOOLS);
    const epub = await buildEpubBlob(writer, fixture.book, fixture.layout, pictures, 2026);
    writeFileSync(path.join(folder, `${fixture.name}.epub`), new Uint8Array(await epub.arrayBuffer()));
  }
  for (const fixture of FIXTURES) {
    const blob = await buildDocxBlob(docx, buildDocxPlan(fixture.book, fixture.layout, 2026));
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
    }),
  );
  await Promise.all([checks, pandoc]);
}, TOOL_TIME_MS);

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
});

describe("pandoc", () => {
  it.each(FIXTURES.map((fixture) => [fixture.name, fixture] as const))(
    "reads %s with every scene paragraph in order",
    (_name, fixture) => {
      // Plain text marks struck-out words with "~~".
      const text = (pandocTexts.get(fixture.name) ?? "").replaceAll("~~", "");
      expect(missingInOrder(sceneParagraphs(fixture), text), text.slice(0, 2000)).toEqual([]);
    },
  );
});
