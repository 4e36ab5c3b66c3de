// Benchmark of building the book model from stored scene HTML, alone: the benchmark books of 15,000,
// 75,000, 150,000 and 211,000 words (the pagination benchmark's), in the app's own web view and under
// Node with jsdom, and the same books with an aligned paragraph and a note in every scene. Beside the
// whole build it times its parts on the plain books' scenes: the sanitiser alone
// (to a string, as it answers), the sanitised strings parsed again in a document, and the model turned
// into the print blocks pagination places. With a scene cache, it also times a rebuild of the same text
// under a changed endnote placement. Medians of interleaved rounds. First it checks, in both, that the
// tree the model reads is the one the sanitiser's answer parsed again gives, on hard markup and soup.
//
//   (cd tests/e2e && npm ci)    # once, for the WebDriver client
//   xvfb-run -a node bench/book_model.mjs [rounds] [--node-only | --window-only]
//
// The modules are bundled from the source tree; the app is $QUORVEL_APP or build/bin/quorvel-tindlewick.
import { createRequire } from "node:module";
import path from "node:path";
import { PROSE_BOOK_SIZES, bundleForPage, median, root, sourceModule } from "./lib.mjs";

const nodeOnly = process.argv.includes("--node-only");
const windowOnly = process.argv.includes("--window-only");
const ROUNDS = Number(process.argv.slice(2).find((arg) => /^\d+$/.test(arg)) ?? 5);
const BOOKS = PROSE_BOOK_SIZES;

async function bundle() {
  return bundleForPage(
    `import * as build from ${sourceModule("ui/finalize/book/build.ts")};
     import { createSceneCache } from ${sourceModule("ui/finalize/book/sceneCache.ts")};
     import { parseBody, sanitizedExportBody, sanitizeHtml } from ${sourceModule("ui/shared/sanitize.ts")};
     import * as markup from ${sourceModule("ui/test/markupCases.ts")};
     import { printChapters, pageGeometry } from ${sourceModule("ui/finalize/pagination/index.ts")};
     import { mergeLayoutWithDefaults } from ${sourceModule("ui/finalize/layout/index.ts")};
     import { proseBook } from ${sourceModule("ui/test/paginationBooks.ts")};
     (window as any).__benchModel = { ...build, ...markup, createSceneCache, parseBody, sanitizedExportBody, sanitizeHtml, printChapters, pageGeometry, mergeLayoutWithDefaults, proseBook };`,
    "benchModel",
  );
}

// Runs in the page (or under Node's window): one round of every measure for one book, in ms.
function round(words, chapters) {
  const M = window.__benchModel;
  const books = (window.__benchBooks ??= new Map());
  const key = `${words}/${chapters}`;
  if (!books.has(key)) books.set(key, M.proseBook(words, chapters));
  const book = books.get(key);
  const layout = M.mergeLayoutWithDefaults({ copyrightText: "Copyright the author." });
  const bookEnd = M.mergeLayoutWithDefaults({ copyrightText: "Copyright the author.", endnotePlacement: "book-end" });
  const contents = book.chapters.flatMap((chapter) => chapter.scenes.map((scene) => scene.content ?? ""));
  const time = (work) => {
    const start = performance.now();
    const value = work();
    return [performance.now() - start, value];
  };
  // The same book with an aligned paragraph and a note in every scene: markup the sanitiser must read.
  const marked = (window.__benchMarked ??= new Map());
  if (!marked.has(key))
    marked.set(key, {
      chapters: book.chapters.map((chapter) => ({
        ...chapter,
        scenes: chapter.scenes.map((scene) => ({
          content:
            '<p style="text-align: center">* * *</p>' +
            (scene.content ?? "").replace(
              "</p>",
              '<sup class="footnote-marker" data-footnote-id="n" data-footnote-text="A note."></sup></p>',
            ),
        })),
      })),
    });
  const [model, built] = time(() => M.buildBook(book, layout));
  const [attributes] = time(() => M.buildBook(marked.get(key), layout));
  const [sanitise, clean] = time(() => contents.map((html) => M.sanitizeHtml(html, "export")));
  const parser = new DOMParser();
  const [parse] = time(() => {
    let nodes = 0;
    for (const html of clean)
      nodes += parser.parseFromString(`<!doctype html><body>${html}</body>`, "text/html").body.childNodes.length;
    return nodes;
  });
  const [tree] = time(() => {
    let nodes = 0;
    for (const html of contents) nodes += M.sanitizedExportBody(html).childNodes.length;
    return nodes;
  });
  const [print] = time(() => M.printChapters(built, layout, M.pageGeometry(layout)));
  const out = { model, attributes, sanitise, parse, tree, print };
  if (M.createSceneCache) {
    const cache = M.createSceneCache();
    M.buildBook(book, layout, cache);
    [out.cached] = time(() => M.buildBook(book, bookEnd, cache));
  }
  return out;
}

// Runs in the page: the hard markup and tag soup whose one-parse tree differs from the sanitiser's
// answer parsed again.
function differingTrees() {
  const M = window.__benchModel;
  const cases = [...M.MARKUP_CASES, ...M.markupSoup(2000), ...M.markupSoup(2000, 3, M.BARE_PIECES)];
  const differing = cases.filter(
    (html) => !M.sanitizedExportBody(html).isEqualNode(M.parseBody(M.sanitizeHtml(html, "export"))),
  );
  return { cases: cases.length, differing: differing.slice(0, 5), count: differing.length };
}

function reportTrees(label, { cases, differing, count }) {
  console.log(`${label}: one-parse trees the same as the answer parsed again in ${cases - count} of ${cases} texts`);
  for (const html of differing) console.log(`  differs: ${JSON.stringify(html)}`);
  if (count > 0) process.exitCode = 1;
}

async function measure(label, run) {
  const samples = new Map();
  for (let r = -1; r < ROUNDS; r += 1)
    for (const { words, chapters } of BOOKS) {
      const times = await run(words, chapters);
      if (r < 0) continue;
      for (const [name, ms] of Object.entries(times)) {
        const key = `${words} ${name}`;
        (samples.get(key) ?? samples.set(key, []).get(key)).push(ms);
      }
    }
  const m = (key) => (samples.has(key) ? median(samples.get(key)).toFixed(1) : "-");
  console.log(`${label} (medians of ${ROUNDS} interleaved rounds, ms)`);
  console.log("words    model  with attributes  sanitise  parse again  sanitised tree  print blocks  cached rebuild");
  for (const { words } of BOOKS)
    console.log(
      `${String(words).padStart(7)} ${m(`${words} model`).padStart(6)} ${m(`${words} attributes`).padStart(16)} ` +
        `${m(`${words} sanitise`).padStart(9)} ` +
        `${m(`${words} parse`).padStart(12)} ${m(`${words} tree`).padStart(15)} ${m(`${words} print`).padStart(13)} ${m(`${words} cached`).padStart(15)}`,
    );
}

const script = await bundle();

if (!windowOnly) {
  const { JSDOM } = createRequire(path.join(root, "package.json"))("jsdom");
  const dom = new JSDOM("<!doctype html><html><body></body></html>", { runScripts: "outside-only" });
  const previous = globalThis.window;
  globalThis.window = dom.window;
  for (const name of ["document", "DOMParser", "Node", "NodeFilter", "Element", "HTMLElement"])
    globalThis[name] = dom.window[name];
  dom.window.eval(script);
  reportTrees("under Node", differingTrees());
  await measure(`under Node ${process.version} with jsdom`, async (words, chapters) => round(words, chapters));
  globalThis.window = previous;
}

if (!nodeOnly) {
  const { startApp } = await import("../tests/e2e/lib/app.mjs");
  const app = await startApp();
  try {
    await app.driver.manage().setTimeouts({ script: 600_000 });
    await app.driver.executeScript(script);
    await app.driver.executeScript(`window.__benchRound = ${round.toString()};`);
    reportTrees("in the web view", await app.driver.executeScript(`return (${differingTrees.toString()})();`));
    await measure("in the app's web view", async (words, chapters) => {
      const answer = await app.run(
        `const [words, chapters] = arguments; return window.__benchRound(words, chapters);`,
        words,
        chapters,
      );
      if (answer.scriptError) throw new Error(answer.scriptError);
      return answer;
    });
  } finally {
    await app.quit();
  }
}
