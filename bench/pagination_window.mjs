// Benchmark of the pagination in the real window: books of 15,000, 75,000 and 150,000 words, as
// time per printed page and its growth against the 15,000-word book (flat: a ratio near 1), the
// 150,000-word book's time to all pages, and that run against a baseline that measures each of its
// blocks once in the same measuring box. Medians of interleaved runs, all ratios from one run.
//
//   (cd tests/e2e && npm ci)    # once, for the WebDriver client
//   xvfb-run -a node bench/pagination_window.mjs [rounds]
//
// The pagination module is bundled from the source tree and loaded into the app's own page, so the
// runs measure with WebKit's layout and the app's fonts. The app is $QUORVEL_APP or
// build/bin/quorvel-tindlewick, as for the end-to-end tests.
import { mkdtemp, readFile, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { build } from "vite";
import { startApp } from "../tests/e2e/lib/app.mjs";
import { median, root } from "./lib.mjs";

const ROUNDS = Number(process.argv[2] ?? 5);
const SIZES = [15_000, 75_000, 150_000];
const WAIT_MS = 600_000;
/** The pagination and layout modules as one script that sets `window.__benchPagination`. */
async function bundle() {
  const out = await mkdtemp(path.join(tmpdir(), "quorvel-pagination-"));
  const entry = path.join(out, "entry.ts");
  await writeFile(
    entry,
    `import * as pagination from ${JSON.stringify(path.join(root, "ui/finalize/pagination/index.ts"))};
     import { mergeLayoutWithDefaults } from ${JSON.stringify(path.join(root, "ui/finalize/layout/index.ts"))};
     (window as any).__benchPagination = { ...pagination, mergeLayoutWithDefaults };`,
  );
  await build({
    root,
    configFile: false,
    logLevel: "silent",
    build: {
      outDir: out,
      emptyOutDir: false,
      minify: false,
      lib: { entry, formats: ["iife"], name: "benchPagination", fileName: () => "pagination.js" },
    },
  });
  return readFile(path.join(out, "pagination.js"), "utf8");
}

// In the page: a book of `words` words in chapters of 3,000 words, two scenes each, paragraphs of
// 40 to 200 words. The same seed gives the same book every time.
const RUN = `
  const [kind, words] = arguments;
  const P = window.__benchPagination;
  const vocabulary = "the harbour lantern tide keeper fog rope gull stone night bell and of a to in was she he it that with for on as his her they at by from but not window morning water light shadow door quiet voice letter answer river garden silver iron winter".split(" ");
  let seed = 11;
  const next = () => (seed = (seed * 1103515245 + 12345) % 2147483648);
  const chapters = [];
  for (let written = 0, c = 0; written < words; c += 1) {
    const scenes = [];
    for (let s = 0; s < 2 && written < words; s += 1) {
      const paragraphs = [];
      for (let inScene = 0; inScene < 1500 && written < words; ) {
        const length = Math.min(40 + (next() % 160), words - written);
        const parts = [];
        for (let i = 0; i < length; i += 1) parts.push(vocabulary[next() % vocabulary.length]);
        paragraphs.push("<p>" + parts.join(" ") + ".</p>");
        written += length;
        inScene += length;
      }
      scenes.push({ content: paragraphs.join("") });
    }
    chapters.push({ id: "c" + c, title: "Chapter " + (c + 1), image_url: null, scenes });
  }
  const book = { chapters };
  const layout = P.mergeLayoutWithDefaults({});
  const start = performance.now();
  if (kind === "paginate") {
    const { pages } = await P.paginateBook(book, layout, new AbortController().signal, "Benchmark");
    return { ms: performance.now() - start, pages: pages.length };
  }
  // The baseline: every block of the book measured once, in the same box, with the same chapter yields.
  const geometry = P.pageGeometry(layout);
  const box = P.pageMeasurer.open(layout, geometry);
  let blocks = 0;
  try {
    await P.pageMeasurer.fontsReady();
    for (const chapter of chapters) {
      for (const scene of chapter.scenes) {
        for (const block of P.splitSceneBlocks(scene.content)) {
          box.setHeight(geometry.textHeight);
          box.setHtml(block.html);
          P.isOverflowing(box, geometry.textHeight);
          blocks += 1;
        }
      }
      await P.yieldToEventLoop();
    }
  } finally {
    box.close();
  }
  return { ms: performance.now() - start, blocks };`;

const script = await bundle();
const app = await startApp();
try {
  await app.driver.manage().setTimeouts({ script: WAIT_MS });
  await app.driver.executeScript(script);
  const perPage = new Map(SIZES.map((words) => [words, []]));
  const pageCounts = new Map();
  const largeTotals = [];
  const baselines = [];
  // One warm-up of each, then interleaved rounds.
  for (let round = -1; round < ROUNDS; round += 1) {
    for (const words of SIZES) {
      const { ms, pages } = await app.run(RUN, "paginate", words);
      if (round < 0) continue;
      perPage.get(words).push(ms / pages);
      pageCounts.set(words, pages);
      if (words === SIZES.at(-1)) largeTotals.push(ms);
    }
    const baseline = await app.run(RUN, "baseline", SIZES.at(-1));
    if (round >= 0) baselines.push(baseline.ms);
  }
  const first = median(perPage.get(SIZES[0]));
  for (const words of SIZES) {
    const cost = median(perPage.get(words));
    const growth = words === SIZES[0] ? "" : `   growth against ${SIZES[0].toLocaleString("en")} words ${(cost / first).toFixed(2)}`;
    console.log(`pagination, ${words.toLocaleString("en")} words (${pageCounts.get(words)} pages)   ${cost.toFixed(3)} ms per page${growth}`);
  }
  const largeTotal = median(largeTotals);
  const baseline = median(baselines);
  console.log(`pagination, ${SIZES.at(-1).toLocaleString("en")} words, to all pages   ${largeTotal.toFixed(1)} ms   each block measured once ${baseline.toFixed(1)} ms   ratio ${(largeTotal / baseline).toFixed(2)}`);
  console.log(`(medians of ${ROUNDS} interleaved rounds)`);
} finally {
  await app.quit();
}
