// The DOCX export's page count in LibreOffice against the print preview's, for a novel-size book.
// In the app's own web view (its fonts, WebKit's layout) the book is paginated as the print preview
// does it and exported as the DOCX export does it (the book model, the DOCX plan and writer, the
// layout's faces embedded from the app's assets); LibreOffice then prints every DOCX to PDF, blank
// pages kept as a printed book has them, and pdfinfo counts its pages. The book is tried under each
// layout, trim size and font below; the run fails when a DOCX lands more than 3% from its preview.
//
//   (cd tests/e2e && npm ci)    # once, for the WebDriver client
//   xvfb-run -a node bench/docx_pages.mjs [--keep] [--only=NAME-PART]
//
// Needs soffice and pdfinfo (scripts/install-deps.sh --test-tools). --keep leaves the DOCX and PDF
// files (and the preview's page kinds) in the temporary folder it names; --only= runs the cases
// whose name holds the text ("run-on-5x8"). The app is $QUORVEL_APP or build/bin/quorvel-tindlewick.
import { execFile } from "node:child_process";
import { mkdtemp, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { promisify } from "node:util";
import { startApp } from "../tests/e2e/lib/app.mjs";
import { bundleForPage, root, sourceModule } from "./lib.mjs";

const run = promisify(execFile);
const keep = process.argv.includes("--keep");
const only = process.argv.find((arg) => arg.startsWith("--only="))?.slice("--only=".length);
const LIMIT = 0.03;
const WAIT_MS = 600_000;

const BOOK = { words: 90_000, chapters: 30 };
// The default layout (chapters on right-hand pages, each scene on a new page) rounds every scene and
// chapter up to whole pages, which hides small differences in how much a page holds or doubles them
// (one page more in a chapter can add a blank page too); with scenes and chapters run on, the count
// follows the text alone.
const LAYOUTS = [
  { name: "default", members: {} },
  { name: "run-on", members: { sceneStartsNewPage: false, chapterStart: "any" } },
];
const TRIMS = [
  { pageWidth: 6, pageHeight: 9 },
  { pageWidth: 5, pageHeight: 8 },
];
const FONTS = [
  { fontFamily: "Georgia", chapterHeaderFontFamily: "Georgia" },
  { fontFamily: "EB Garamond", chapterHeaderFontFamily: "EB Garamond", fontSize: 12 },
];

/** Pagination, the DOCX export's pieces and the test books as one script that sets `window.__benchDocx`. */
async function bundle() {
  return bundleForPage(
    `import * as pagination from ${sourceModule("ui/finalize/pagination/index.ts")};
     import { mergeLayoutWithDefaults } from ${sourceModule("ui/finalize/layout/index.ts")};
     import { proseBook } from ${sourceModule("ui/test/paginationBooks.ts")};
     import { loadDocx } from ${sourceModule("ui/finalize/exportLibraries.ts")};
     import { buildBook } from ${sourceModule("ui/finalize/book/build.ts")};
     import { buildDocxBlob } from ${sourceModule("ui/finalize/export/docx.ts")};
     import { buildDocxPlan } from ${sourceModule("ui/finalize/export/docxModel.ts")};
     import { prepareDocxFonts } from ${sourceModule("ui/finalize/export/fontEmbedding.ts")};
     (window as any).__benchDocx = {
       ...pagination, loadDocx, mergeLayoutWithDefaults, proseBook, buildBook, buildDocxBlob, buildDocxPlan, prepareDocxFonts,
     };`,
    "benchDocx",
  );
}

// In the page: the print preview's page count and the DOCX's bytes (base64) of one book and layout.
const CASE = `
  const B = window.__benchDocx;
  const [words, chapters, members] = arguments;
  const prose = B.proseBook(words, chapters);
  const book = {
    book: { id: "bench", title: "Benchmark", description: null },
    chapters: prose.chapters.map((chapter, c) => ({
      id: chapter.id, title: chapter.title, sequence: c, image_url: null,
      scenes: chapter.scenes.map((scene, s) => ({
        id: chapter.id + "-" + s, title: "", content: scene.content, sequence: s, word_count: 0,
      })),
    })),
  };
  // A copyright text of its own: the default one holds the current year.
  const layout = B.mergeLayoutWithDefaults({ copyrightText: "Copyright the author.", ...members });
  const { pages } = await B.paginateBook(prose, layout, new AbortController().signal, "Benchmark");
  const model = B.buildBook(book, layout);
  const fonts = await B.prepareDocxFonts(layout);
  const blob = await B.buildDocxBlob(await B.loadDocx(), B.buildDocxPlan(book, layout, 2026, new Map(), model), fonts);
  const bytes = new Uint8Array(await blob.arrayBuffer());
  let binary = "";
  for (let at = 0; at < bytes.length; at += 0x8000) binary += String.fromCharCode(...bytes.subarray(at, at + 0x8000));
  const kinds = pages.map((page) => page.type + " " + page.chapterTitle);
  return { preview: pages.length, kinds, docx: btoa(binary), fonts: fonts.map((font) => font.name) };`;

async function pdfPages(file) {
  const { stdout } = await run("pdfinfo", [file]);
  const match = /^Pages:\s+(\d+)/m.exec(stdout);
  if (!match) throw new Error(`pdfinfo found no page count in ${file}`);
  return Number(match[1]);
}

const folder = await mkdtemp(path.join(tmpdir(), "quorvel-docx-pages-"));
const cases = [];
for (const layout of LAYOUTS)
  for (const trim of TRIMS)
    for (const font of FONTS)
      cases.push({
        ...BOOK,
        layoutName: layout.name,
        layout: { ...layout.members, ...trim, ...font },
        name: `${layout.name}-${trim.pageWidth}x${trim.pageHeight}-${font.fontFamily.replaceAll(" ", "")}`,
      });
if (only) cases.splice(0, cases.length, ...cases.filter((item) => item.name.includes(only)));

const script = await bundle();
const app = await startApp();
try {
  await app.driver.manage().setTimeouts({ script: WAIT_MS });
  await app.driver.executeScript(script);
  for (const item of cases) {
    const answer = await app.run(CASE, item.words, item.chapters, item.layout);
    if (answer.scriptError) throw new Error(answer.scriptError);
    item.preview = answer.preview;
    item.fonts = answer.fonts;
    if (keep) await writeFile(path.join(folder, `${item.name}.preview.txt`), answer.kinds.join("\n") + "\n");
    await writeFile(path.join(folder, `${item.name}.docx`), Buffer.from(answer.docx, "base64"));
  }
} finally {
  await app.quit();
}

await run(
  "soffice",
  [
    `-env:UserInstallation=file://${path.join(folder, "office-profile")}`,
    "--headless",
    "--convert-to",
    // A printed book has its blank pages: the right-hand starts' empty left-hand pages are kept.
    'pdf:writer_pdf_Export:{"IsSkipEmptyPages":{"type":"boolean","value":"false"}}',
    "--outdir",
    folder,
    ...cases.map((item) => path.join(folder, `${item.name}.docx`)),
  ],
  { timeout: WAIT_MS, maxBuffer: 16 * 1024 * 1024 },
);

console.log(`${BOOK.words.toLocaleString("en")} words in ${BOOK.chapters} chapters`);
let worst = 0;
for (const item of cases) {
  item.office = await pdfPages(path.join(folder, `${item.name}.pdf`));
  const off = (item.office - item.preview) / item.preview;
  worst = Math.max(worst, Math.abs(off));
  const { pageWidth, pageHeight, fontFamily, fontSize = 11 } = item.layout;
  console.log(
    `${item.layoutName} layout, ${pageWidth}" x ${pageHeight}", ${fontFamily} ${fontSize} pt ` +
      `(embedded: ${item.fonts.join(", ") || "none"}): print preview ${item.preview} pages, ` +
      `LibreOffice ${item.office} pages, ${off >= 0 ? "+" : ""}${(off * 100).toFixed(1)}%`,
  );
}
console.log(`largest difference ${(worst * 100).toFixed(1)}% (limit ${LIMIT * 100}%)`);
if (worst > LIMIT) process.exitCode = 1;
if (keep) console.log(`files kept in ${folder} (with the print preview's page kinds)`);
else await rm(folder, { recursive: true, force: true });
