// Benchmark of the pagination in the real window. First it checks that the pages are the recorded
// ones (page count and every page's hash) for the benchmark books and the books of every element;
// then, in interleaved rounds: the whole book at 15,000, 75,000, 150,000 and 211,000 words (the last
// in 138 chapters), beside a plain baseline, the same book's HTML laid out once in one column of
// the text block's width with its blocks' offsets read; at 211,000 words, the time from a trim-size
// change to the spread looked at laid out and drawn (a chapter in the middle of the book), and from
// a change of the author's name to the book ready again, each beside that run's time to all pages.
// Last, the Finalize tab opened on the 211,000-word book stored as a project, in the app as an author
// uses it: from the click on the tab to its spread drawn and to the page count final, the first open
// after a start and an open after leaving the project and coming back.
// Medians of the rounds; all ratios from one run.
//
//   (cd tests/e2e && npm ci)    # once, for the WebDriver client
//   xvfb-run -a node bench/pagination_window.mjs [rounds] [--record | --open]
//
// --open times the Finalize tab's open alone.
// --record writes the pages the engine gives now to bench/pagination_pages.json instead of checking.
// The pagination module is bundled from the source tree and loaded into the app's own page, so the
// runs measure with WebKit's layout and the app's fonts. The app is $QUORVEL_APP or
// build/bin/quorvel-tindlewick, as for the end-to-end tests.
import { readFile, writeFile } from "node:fs/promises";
import path from "node:path";
import { createRequire } from "node:module";
import { startApp } from "../tests/e2e/lib/app.mjs";
import { PROSE_BOOK_SIZES, bundleForPage, median, root, sourceModule } from "./lib.mjs";

const { By, until } = createRequire(new URL("../tests/e2e/package.json", import.meta.url))("selenium-webdriver");

const record = process.argv.includes("--record");
// The Finalize tab's open alone, without the pages' check and the engine's rounds.
const openOnly = process.argv.includes("--open");
const ROUNDS = Number(process.argv.slice(2).find((arg) => /^\d+$/.test(arg)) ?? 5);
const BOOKS = PROSE_BOOK_SIZES;
const LARGEST = BOOKS.at(-1);
const RECORDED = path.join(root, "bench/pagination_pages.json");
const WAIT_MS = 600_000;

/** The pagination and layout modules and the test books as one script that sets `window.__benchPagination`. */
async function bundle() {
  return bundleForPage(
    `import * as pagination from ${sourceModule("ui/finalize/pagination/index.ts")};
     import { mergeLayoutWithDefaults } from ${sourceModule("ui/finalize/layout/index.ts")};
     import * as books from ${sourceModule("ui/test/paginationBooks.ts")};
     (window as any).__benchPagination = { ...pagination, ...books, mergeLayoutWithDefaults };`,
    "benchPagination",
  );
}

// In the page. Layouts carry their own copyright text: the default one holds the current year.
const SETUP = `
  const P = window.__benchPagination;
  const layoutOf = (members) => P.mergeLayoutWithDefaults({ copyrightText: "Copyright the author.", ...members });
  const books = (window.__benchBooks ??= new Map());
  const bookOf = (words, chapters) => {
    const key = words + "/" + chapters;
    // The author's rule after every fourth paragraph: about one scene break inside each scene, as in a novel.
    if (!books.has(key)) books.set(key, P.proseBook(words, chapters, 4));
    return books.get(key);
  };
  const signal = () => new AbortController().signal;
  const frame = () => new Promise((resolve) => requestAnimationFrame(() => resolve()));`;

const HASHES = `${SETUP}
  const [sizes] = arguments;
  const out = {};
  for (const { words, chapters } of sizes) {
    const { pages } = await P.paginateBook(bookOf(words, chapters), layoutOf({}), signal(), "Benchmark");
    out["prose " + words] = P.pageHashes(pages);
  }
  for (const [name, { book, layout }] of Object.entries(P.pageCases())) {
    const { pages } = await P.paginateBook(book, layout, signal(), "The Book");
    out[name] = P.pageHashes(pages);
  }
  return out;`;

const RUN = `${SETUP}
  const [kind, words, chapters] = arguments;
  const book = bookOf(words, chapters);
  const layout = layoutOf({});
  const trimmed = layoutOf({ pageWidth: 5.5, pageHeight: 8.5 });
  if (kind === "paginate" || kind === "trimmed") {
    const start = performance.now();
    const { pages } = await P.paginateBook(book, kind === "trimmed" ? trimmed : layout, signal(), "Benchmark");
    return { ms: performance.now() - start, pages: pages.length };
  }
  if (kind === "baseline") {
    // The book's HTML laid out once in one column of the text block's width, each block's offset read.
    const start = performance.now();
    const geometry = P.pageGeometry(layout);
    const box = P.pageMeasurer.open(layout, geometry);
    let bottom = 0;
    try {
      await P.pageMeasurer.fontsReady();
      box.setHeight(1e7);
      box.setHtml(book.chapters.flatMap((chapter) => chapter.scenes.map((scene) => scene.content)).join(""));
      for (const offset of box.elementBottoms()) bottom = Math.max(bottom, offset ?? 0);
    } finally {
      box.close();
    }
    return { ms: performance.now() - start, bottom };
  }
  // A change with the book laid out under the layout before it, looking at a chapter mid-book.
  const cache = P.createPaginationCache();
  await P.paginateBook(book, layout, signal(), "Benchmark", undefined, { cache });
  const changed = kind === "trim" ? trimmed : layoutOf({ authorName: "Mara Quill" });
  const viewed = book.chapters[Math.floor(book.chapters.length / 2)].id;
  const start = performance.now();
  let shown = null;
  const result = await P.paginateBook(book, changed, signal(), "Benchmark", undefined, {
    cache,
    firstChapterId: viewed,
    onProgress: (progress) => {
      shown ??= frame().then(() => performance.now() - start);
    },
  });
  const all = performance.now() - start;
  await frame();
  const drawn = shown ? await shown : performance.now() - start;
  return { ms: drawn, all, pages: result.pages.length };`;

// In the page: the benchmark's largest book stored as a project of its own, as an import would leave it.
const SEED = `${SETUP}
  const [words, chapters] = arguments;
  const project = await bridge.invoke("create_project", { title: "Benchmark", genres: [] });
  const stored = await bridge.invoke("create_book", { projectId: project.id, title: "Benchmark", description: null, imageUrl: null });
  for (const chapter of bookOf(words, chapters).chapters) {
    const made = await bridge.invoke("create_chapter", { bookId: stored.id, title: chapter.title, summary: null, imageUrl: null });
    for (const [index, scene] of chapter.scenes.entries()) {
      await bridge.invoke("create_scene", {
        chapterId: made.id, title: "Scene " + (index + 1), content: scene.content,
        mood: null, timeOfDay: null, status: null, povCharacterId: null, imageUrl: null,
      });
    }
  }
  return { projectId: project.id };`;

// In the page, on the project's Plan pane: clicks the Finalize tab and answers, from the click, when
// the spread was first drawn and when the page count was final (checked at every frame).
const OPEN = `
  const pane = () => document.querySelector('[data-mode="finalize"]:not(.hidden)');
  const tab = [...document.querySelectorAll('button[role="tab"]')].find((button) => button.textContent.trim() === "Finalize");
  if (!tab) throw new Error("no Finalize tab");
  return await new Promise((resolve) => {
    let drawn = null;
    const check = () => {
      const view = pane();
      const now = performance.now() - start;
      if (view && drawn === null && view.querySelector('[data-testid="spread"] [data-page-number]')) drawn = now;
      const box = view?.querySelector('input[aria-label="Page number"]');
      const total = box ? /of (\\d+)/.exec(box.parentElement.textContent) : null;
      const busy = !view || view.querySelector('[role="status"]') || view.textContent.includes("Calculating page layout");
      if (total && !busy && drawn !== null) resolve({ drawn, ms: now, pages: Number(total[1]) });
      else requestAnimationFrame(check);
    };
    const start = performance.now();
    tab.click();
    requestAnimationFrame(check);
  });`;

const PAGE_COUNT = `return /of (\\d+)/.exec(document.querySelector('[data-mode="finalize"] input[aria-label="Page number"]')?.parentElement.textContent ?? "")?.[1] ?? null;`;
const PLAN_SHOWN = `return !!document.querySelector('[data-mode="plan"]:not(.hidden) .react-flow__node')`;
// As an author looks at the project before choosing a tab; the page fetches its early screens meanwhile.
const REST_MS = 2000;

/** The project's Plan pane shown and left alone, then the Finalize tab opened; checks the count holds. */
async function timedOpen(app, projectId) {
  await app.driver.executeScript("window.location.hash = arguments[0];", `#/projects/${projectId}?mode=plan`);
  await app.driver.wait(() => app.driver.executeScript(PLAN_SHOWN), WAIT_MS);
  await new Promise((resolve) => setTimeout(resolve, REST_MS));
  const opened = await app.run(OPEN);
  if (opened.scriptError) throw new Error(opened.scriptError);
  await new Promise((resolve) => setTimeout(resolve, 1000));
  const later = Number(await app.driver.executeScript(PAGE_COUNT));
  if (later !== opened.pages) throw new Error(`the page count moved from ${opened.pages} to ${later} after the open`);
  return opened;
}

/**
 * The Finalize tab opened `rounds` times on the largest book stored, each round a new start of the
 * app (which becomes `app`, for the closing quit) and a second open; one round first, left out.
 */
async function openRounds(rounds) {
  const seeded = await app.run(SEED, LARGEST.words, LARGEST.chapters);
  if (seeded.scriptError) throw new Error(seeded.scriptError);
  const times = { first: [], firstDrawn: [], again: [], againDrawn: [], pages: new Set() };
  for (let round = -1; round < rounds; round += 1) {
    app = await app.restart();
    await app.driver.manage().setTimeouts({ script: WAIT_MS });
    const first = await timedOpen(app, seeded.projectId);
    await app.driver.executeScript("window.location.hash = '#/';");
    await app.driver.wait(until.elementLocated(By.xpath("//button[normalize-space()='+ New Project']")), WAIT_MS);
    const again = await timedOpen(app, seeded.projectId);
    if (round < 0) continue;
    times.first.push(first.ms);
    times.firstDrawn.push(first.drawn);
    times.again.push(again.ms);
    times.againDrawn.push(again.drawn);
    times.pages.add(first.pages).add(again.pages);
  }
  return times;
}

const script = await bundle();
let app = await startApp();
try {
  await app.driver.manage().setTimeouts({ script: WAIT_MS });
  await app.driver.executeScript(script);

  const hashes = openOnly ? {} : await app.run(HASHES, BOOKS);
  if (hashes.scriptError) throw new Error(hashes.scriptError);
  if (openOnly) {
    // checked by a full run
  } else if (record) {
    await writeFile(RECORDED, JSON.stringify(hashes, null, 1) + "\n");
    console.log(`recorded the pages of ${Object.keys(hashes).length} books in ${path.relative(root, RECORDED)}`);
  } else {
    const recorded = JSON.parse(await readFile(RECORDED, "utf8"));
    const differing = Object.keys(recorded).filter(
      (name) => JSON.stringify(recorded[name]) !== JSON.stringify(hashes[name]),
    );
    for (const name of differing) {
      const now = hashes[name] ?? [];
      const at = recorded[name].findIndex((line, i) => line !== now[i]);
      console.log(
        `pages differ: ${name}: recorded ${recorded[name][0]}, now ${now[0] ?? "none"}; first at ${recorded[name][at]} / ${now[at]}`,
      );
    }
    if (differing.length > 0) process.exitCode = 1;
    console.log(
      `same pages: ${Object.keys(recorded).length - differing.length} of ${Object.keys(recorded).length} books`,
    );
  }

  if (!record && !openOnly) {
    const times = new Map();
    const sample = (key, value) => (times.get(key) ?? times.set(key, []).get(key)).push(value);
    const pageCounts = new Map();
    const call = async (...args) => {
      const answer = await app.run(RUN, ...args);
      if (answer.scriptError) throw new Error(answer.scriptError);
      return answer;
    };
    // One warm-up round, then interleaved rounds.
    for (let round = -1; round < ROUNDS; round += 1) {
      const keep = (key, value) => round >= 0 && sample(key, value);
      for (const { words, chapters } of BOOKS) {
        const { ms, pages } = await call("paginate", words, chapters);
        keep(`all ${words}`, ms);
        pageCounts.set(words, pages);
      }
      keep("baseline", (await call("baseline", LARGEST.words, LARGEST.chapters)).ms);
      keep("trimmed", (await call("trimmed", LARGEST.words, LARGEST.chapters)).ms);
      for (const kind of ["trim", "author"]) {
        const { ms, all } = await call(kind, LARGEST.words, LARGEST.chapters);
        keep(`${kind} shown`, ms);
        keep(`${kind} all`, all);
      }
    }
    const m = (key) => median(times.get(key));
    for (const { words, chapters } of BOOKS)
      console.log(
        `pagination, ${words.toLocaleString("en")} words in ${chapters} chapters (${pageCounts.get(words)} pages), to all pages   ${m(`all ${words}`).toFixed(1)} ms`,
      );
    const largest = m(`all ${LARGEST.words}`);
    console.log(
      `pagination, ${LARGEST.words.toLocaleString("en")} words, to all pages ${largest.toFixed(1)} ms   one column laid out once ${m("baseline").toFixed(1)} ms   ratio ${(largest / m("baseline")).toFixed(2)}`,
    );
    console.log(
      `trim size changed (6" x 9" to 5.5" x 8.5"): spread looked at drawn ${m("trim shown").toFixed(1)} ms   all pages ${m("trim all").toFixed(1)} ms   the new size paginated afresh ${m("trimmed").toFixed(1)} ms`,
    );
    console.log(
      `author's name changed: pages drawn ${m("author shown").toFixed(1)} ms   all pages ${m("author all").toFixed(1)} ms`,
    );
    console.log(`(medians of ${ROUNDS} interleaved rounds)`);
  }
  if (!record) {
    const open = await openRounds(ROUNDS);
    const pages = [...open.pages].join(" / ");
    console.log(
      `Finalize opened, ${LARGEST.words.toLocaleString("en")} words (${pages} pages): first open after a start: spread drawn ${median(open.firstDrawn).toFixed(0)} ms   to all pages ${median(open.first).toFixed(0)} ms`,
    );
    console.log(
      `Finalize opened again after leaving the project: spread drawn ${median(open.againDrawn).toFixed(0)} ms   to all pages ${median(open.again).toFixed(0)} ms`,
    );
    console.log(`(medians of ${ROUNDS} rounds, each a new start after one left out)`);
  }
} finally {
  await app.quit();
}
