// Interface benchmark of the DOCX and EPUB exports in the real window: a book of 150,000 words, from
// the press of "Export" to the file on disk, against pandoc making a DOCX and an EPUB of the same
// book's HTML into a file, in the same run, as ratios.
//
//   (cd tests/e2e && npm ci)    # once, for the WebDriver client
//   xvfb-run -a node bench/export_book.mjs [rounds]
//
// The page records the time of the press (a listener on the button, ahead of the dialog's own) and
// of the save-dialog call (the bridge's message handler, wrapped); a new file name is then typed into
// the dialog, and the time from its Enter key to the file standing complete on disk is added, so
// the author's time in the dialog is left out. The first export of each format after the start
// fetches its writer: it is reported on its own line; the rounds after it interleave the four
// measurements, and each figure is the median of its rounds. The layout names non-default fonts,
// so the app's files carry their faces; pandoc's EPUB is given the same font files (the interface
// build's, dist/assets/fonts) to embed, and both programs' file sizes are reported.
//
// The app is $QUORVEL_APP or build/bin/quorvel-tindlewick, as for the end-to-end tests. Needs
// xdotool, unzip and pandoc.
import { spawnSync } from "node:child_process";
import { existsSync, mkdtempSync, readdirSync, rmSync, statSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import path from "node:path";
import { ok, startApp } from "../tests/e2e/lib/app.mjs";
import { skipWelcomeTour } from "../tests/e2e/lib/tour.mjs";
import { median, proseHtml, seededNumbers } from "./lib.mjs";

const { By, until } = createRequire(new URL("../tests/e2e/package.json", import.meta.url))("selenium-webdriver");

const CHAPTERS = 30;
const SCENES_PER_CHAPTER = 5;
const WORDS_PER_SCENE = 1000;
const ROUNDS = Number(process.argv[2] ?? 5);
const WAIT_MS = 120_000;

const next = seededNumbers();

async function makeBook(app) {
  const project = await ok(app.invoke("create_project", { title: "Benchmark", genres: [] }));
  const book = await ok(app.invoke("create_book", { projectId: project.id, title: "Long Book", description: null, imageUrl: null }));
  const html = [];
  for (let c = 0; c < CHAPTERS; c += 1) {
    const title = `Chapter ${c + 1}`;
    const chapter = await ok(app.invoke("create_chapter", { bookId: book.id, title, summary: null, imageUrl: null }));
    html.push(`<h1>${title}</h1>`);
    for (let s = 0; s < SCENES_PER_CHAPTER; s += 1) {
      const content = proseHtml(WORDS_PER_SCENE, next, { emphasis: true });
      html.push(content);
      await ok(app.invoke("create_scene", { chapterId: chapter.id, title: `Scene ${s + 1}`, content, mood: null, timeOfDay: null, status: null, povCharacterId: null, imageUrl: null }));
    }
  }
  // Fonts other than the defaults, so the EPUB carries their files as an author's would.
  await ok(app.invoke("save_book_layout_settings", { bookId: book.id, layoutSettings: { fontFamily: "Lora", chapterHeaderFontFamily: "Cinzel", chapterHeaderBold: true }, coverImageUrl: null }));
  return { projectId: project.id, html: `<!doctype html><html><head><title>Long Book</title></head><body>${html.join("\n")}</body></html>` };
}

const INSTRUMENT = `
  if (!window.__exportTimes) {
    window.__exportTimes = [];
    const handler = window.webkit.messageHandlers.quorvel;
    const post = handler.postMessage.bind(handler);
    handler.postMessage = (message) => {
      if (typeof message === "string" && message.includes('"plugin:dialog|save"')) window.__exportTimes.push(["save", performance.now()]);
      return post(message);
    };
    // The packed e-book's size, from the blob the export hands to the save step.
    const PageBlob = window.Blob;
    window.Blob = class extends PageBlob {
      constructor(parts, options) {
        super(parts, options);
        if (options && options.type === "application/epub+zip") window.__epubBytes = this.size;
      }
    };
    document.addEventListener("click", (event) => {
      const button = event.target.closest && event.target.closest("button");
      if (button && button.textContent.trim() === "Export") window.__exportTimes.push(["press", performance.now()]);
    }, true);
  }`;

/** Saves to `file` through the save dialog; answers the ms from its Enter key to the file complete on disk. */
async function saveThroughDialog(file) {
  const found = spawnSync("xdotool", ["search", "--sync", "--onlyvisible", "--name", "^Save File$"], { encoding: "utf8", timeout: WAIT_MS });
  const window = found.stdout.trim().split("\n").filter(Boolean)[0];
  if (!window) throw new Error("the save dialog did not open");
  spawnSync("xdotool", ["windowfocus", "--sync", window], { timeout: 10_000 });
  // The name field has the focus with the suggested name selected; a full path replaces it.
  spawnSync("xdotool", ["key", "--clearmodifiers", "ctrl+a"]);
  spawnSync("xdotool", ["type", "--delay", "0", file]);
  const accepted = process.hrtime.bigint();
  spawnSync("xdotool", ["key", "--clearmodifiers", "Return"]);
  // Complete: the same non-zero size on two looks a few milliseconds apart.
  let size = -1;
  let since = 0n;
  for (const deadline = Date.now() + WAIT_MS; Date.now() < deadline; await new Promise((resolve) => setTimeout(resolve, 2))) {
    const now = existsSync(file) ? statSync(file).size : -1;
    if (now > 0 && now === size) return Number(since - accepted) / 1e6;
    if (now !== size) [size, since] = [now, process.hrtime.bigint()];
  }
  throw new Error(`${file} was not written`);
}

let saved = 0;

/** The app's own files of the fonts its e-book carries, found by name in the interface build. */
function embeddedFontFiles(epub) {
  const listed = spawnSync("unzip", ["-Z1", epub], { encoding: "utf8" });
  if (listed.status !== 0) throw new Error(listed.stderr);
  const names = new Set(listed.stdout.split("\n").filter((entry) => /\/fonts\/[^/]+$/.test(entry)).map((entry) => path.basename(entry)));
  const found = new Map();
  const walk = (dir) => {
    for (const entry of readdirSync(dir, { withFileTypes: true })) {
      const full = path.join(dir, entry.name);
      if (entry.isDirectory()) walk(full);
      else if (names.has(entry.name) && !found.has(entry.name)) found.set(entry.name, full);
    }
  };
  walk(new URL("../dist/assets/fonts", import.meta.url).pathname);
  const missing = [...names].filter((name) => !found.has(name));
  if (names.size === 0 || missing.length > 0) throw new Error(`fonts of the e-book not found: ${missing.join(", ") || "none carried"}`);
  return [...found.values()];
}

async function appExport(driver, format, folder) {
  await driver.executeScript("window.__exportTimes.length = 0;");
  await driver.findElement(By.xpath(`//button[@role="radio"][span[normalize-space()=${JSON.stringify(format)}]]`)).click();
  await driver.findElement(By.xpath('//button[normalize-space()="Export"]')).click();
  saved += 1;
  const file = path.join(folder, `app-${saved}.${format.toLowerCase()}`);
  const toDisk = await saveThroughDialog(file);
  await driver.wait(until.elementLocated(By.xpath('//button[normalize-space()="Export" and not(@disabled)]')), WAIT_MS);
  const times = Object.fromEntries(await driver.executeScript("return window.__exportTimes;"));
  if (times.press === undefined || times.save === undefined) throw new Error(`export times missing: ${JSON.stringify(times)}`);
  return { ms: times.save - times.press + toDisk, file };
}

function pandocRun(input, format, output, extra = []) {
  const start = process.hrtime.bigint();
  const run = spawnSync("pandoc", ["-f", "html", "-t", format, ...extra, "-o", output, input], { encoding: "utf8" });
  if (run.status !== 0) throw new Error(run.stderr);
  return Number(process.hrtime.bigint() - start) / 1e6;
}

const app = await startApp();
const folder = mkdtempSync(path.join(tmpdir(), "quorvel-export-bench-"));
try {
  const { projectId, html } = await makeBook(app);
  const input = path.join(folder, "book.html");
  writeFileSync(input, html);
  const { driver } = app;
  // The Plan tab's welcome tour would cover the header's export button.
  await skipWelcomeTour(app);
  await driver.executeScript("window.location.hash = arguments[0];", `#/projects/${projectId}?mode=plan`);
  const exportButton = await driver.wait(until.elementLocated(By.css('button[title="Export book"]')), WAIT_MS);
  await exportButton.click();
  await driver.wait(until.elementLocated(By.xpath('//h2[normalize-space()="Export Book"]')), WAIT_MS);
  await driver.executeScript(INSTRUMENT);
  await driver.findElement(By.xpath('//button[@role="radio"][span[normalize-space()="Finalized"]]')).click();

  const figures = { docx: [], epub: [], pandocDocx: [], pandocEpub: [] };
  const first = {};
  let fontOptions = null;
  for (let round = 0; round <= ROUNDS; round += 1) {
    const docx = (await appExport(driver, "DOCX", folder)).ms;
    const pandocDocx = pandocRun(input, "docx", path.join(folder, "book.docx"));
    const appEpub = await appExport(driver, "EPUB", folder);
    const epub = appEpub.ms;
    fontOptions ??= embeddedFontFiles(appEpub.file).map((file) => `--epub-embed-font=${file}`);
    const pandocEpub = pandocRun(input, "epub", path.join(folder, "book.epub"), fontOptions);
    if (round === 0) {
      Object.assign(first, { docx, epub, pandocDocx, pandocEpub });
      continue;
    }
    figures.docx.push(docx);
    figures.pandocDocx.push(pandocDocx);
    figures.epub.push(epub);
    figures.pandocEpub.push(pandocEpub);
  }
  const words = CHAPTERS * SCENES_PER_CHAPTER * WORDS_PER_SCENE;
  const epubBytes = await driver.executeScript("return window.__epubBytes ?? null;");
  const mib = (file) => (statSync(file).size / 1024 / 1024).toFixed(2);
  console.log(`DOCX of ${words} words with its fonts embedded: ${mib(path.join(folder, `app-${saved - 1}.docx`))} MiB (pandoc's, which embeds none: ${mib(path.join(folder, "book.docx"))} MiB)`);
  if (epubBytes !== null) console.log(`EPUB of ${words} words with its fonts embedded: ${(epubBytes / 1024 / 1024).toFixed(2)} MiB (pandoc's with the same ${fontOptions.length} font files: ${(statSync(path.join(folder, "book.epub")).size / 1024 / 1024).toFixed(2)} MiB)`);
  for (const [format, key] of [["DOCX", "docx"], ["EPUB", "epub"]]) {
    const pandocKey = `pandoc${format[0]}${format.slice(1).toLowerCase()}`;
    const baseline = median(figures[pandocKey]);
    console.log(`${format} of ${words} words, first export after the start (fetches the writer): export ${first[key].toFixed(0)} ms, pandoc ${first[pandocKey].toFixed(0)} ms, ratio ${(first[key] / first[pandocKey]).toFixed(2)} (one run)`);
    const mine = median(figures[key]);
    console.log(`${format} of ${words} words, later exports: export ${mine.toFixed(0)} ms, pandoc ${baseline.toFixed(0)} ms, ratio ${(mine / baseline).toFixed(2)} (medians of ${ROUNDS} interleaved rounds)`);
  }
} finally {
  await app.quit();
  rmSync(folder, { recursive: true, force: true });
}
