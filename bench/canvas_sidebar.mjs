// Benchmark of the canvas sidebar and scene actions. First the Story Tree's filter, run once per
// keystroke of a typed search, for a project of 2,000 scenes against one of 20; then, in the real
// window, a duplicate's round trip (a click on a card's right start button until the stored copy,
// its connection and both positions are saved) against a bare create_scene through the bridge.
// Medians of interleaved runs, reported as ratios, one run.
//
//   (cd tests/e2e && npm ci)    # once, for the WebDriver client
//   xvfb-run -a node bench/canvas_sidebar.mjs
//
// The app is $QUORVEL_APP or build/bin/quorvel-tindlewick, as for the end-to-end tests.
import { createRequire } from "node:module";
import { ok, startApp } from "../tests/e2e/lib/app.mjs";
import { skipWelcomeTour } from "../tests/e2e/lib/tour.mjs";
import { compileUi, median, uiModules } from "./lib.mjs";

const { By, until } = createRequire(new URL("../tests/e2e/package.json", import.meta.url))("selenium-webdriver");

const FILTER_RUNS = 40;
const DUPLICATE_RUNS = 15;
const TYPED = "river crossing";
const WAIT_MS = 60_000;

const line = (name, value, baseline, baselineName) =>
  console.log(`${name.padEnd(44)} ${value.toFixed(3)} ms   ${baselineName} ${baseline.toFixed(3)} ms   ratio ${(value / baseline).toFixed(2)}`);

/** The sidebar's rules with what they import, compiled to plain modules in a temporary folder. */
async function loadSidebarRules() {
  const load = await compileUi([...(await uiModules("canvas/model")), "canvas/palettes.ts", "canvas/sidebar/sidebarRules.ts"]);
  return load("canvas/sidebar/sidebarRules.ts");
}

function project(scenes) {
  const stamp = "2026-01-01T00:00:00.000000Z";
  const chapters = Math.max(1, Math.round(scenes / 50));
  const books = Math.max(1, Math.round(chapters / 10));
  const data = { books: [], chapters: [], scenes: [] };
  for (let b = 0; b < books; b += 1) data.books.push({ id: `b${b}`, title: `Book ${b}`, sequence: b, created_at: stamp, updated_at: stamp });
  for (let c = 0; c < chapters; c += 1) data.chapters.push({ id: `c${c}`, book_id: `b${c % books}`, title: `Chapter ${c}`, sequence: c, created_at: stamp, updated_at: stamp });
  for (let s = 0; s < scenes; s += 1) {
    // One scene in a hundred is about the river, so the typed search keeps matching something.
    const title = s % 100 === 7 ? `The river crossing ${s}` : `Scene ${s} at the mill`;
    data.scenes.push({ id: `s${s}`, chapter_id: `c${s % chapters}`, title, sequence: s, created_at: stamp, updated_at: stamp });
  }
  return data;
}

async function filterBenchmark() {
  const { filterTree } = await loadSidebarRules();
  const large = project(2000);
  const small = project(20);
  const typeAll = (data) => {
    for (let length = 1; length <= TYPED.length; length += 1) filterTree(data, TYPED.slice(0, length));
  };
  for (let i = 0; i < 5; i += 1) {
    typeAll(large);
    typeAll(small);
  }
  const largeTimes = [];
  const smallTimes = [];
  for (let i = 0; i < FILTER_RUNS; i += 1) {
    let start = performance.now();
    typeAll(large);
    largeTimes.push((performance.now() - start) / TYPED.length);
    start = performance.now();
    typeAll(small);
    smallTimes.push((performance.now() - start) / TYPED.length);
  }
  line("Story Tree filter per keystroke, 2,000 scenes", median(largeTimes), median(smallTimes), "20 scenes");
}

/** Milliseconds from a click on the scene's right start button until the copy, its line and both places are stored. */
async function duplicateMs(app, projectId, sceneId) {
  const card = await app.driver.wait(until.elementLocated(By.css(`.react-flow__node[data-id='scene:${sceneId}'] [data-start-button='right']`)), WAIT_MS);
  return app.driver.executeAsyncScript(
    `const done = arguments[arguments.length - 1];
     const [button, projectId, sceneId] = arguments;
     const exports = {};
     (function (exports) { ${await (await import("../tests/e2e/lib/app.mjs")).bridgeScript()} })(exports);
     const start = performance.now();
     button.click();
     const check = async () => {
       const data = await exports.invoke("fetch_canvas_data", { projectId });
       const line = data.connections.find((row) => row.from_id === sceneId && row.to_type === "scene");
       const placed = line && [sceneId, line.to_id].every((id) => data.positions.some((row) => row.entity_id === id));
       if (placed) done({ ms: performance.now() - start, copyId: line.to_id });
       else setTimeout(check, 2);
     };
     check();`,
    card,
    projectId,
    sceneId,
  );
}

async function bareCreateMs(app, chapterId) {
  return app.run(
    `const [chapterId] = arguments;
     const start = performance.now();
     await bridge.invoke("create_scene", { chapterId, title: "Bare", content: null, mood: null, timeOfDay: null, status: null, povCharacterId: null, imageUrl: null });
     return performance.now() - start;`,
    chapterId,
  );
}

await filterBenchmark();

const app = await startApp();
await skipWelcomeTour(app);
try {
  const made = await ok(app.invoke("create_project", { title: "Duplicates", genres: [] }));
  const book = await ok(app.invoke("create_book", { projectId: made.id, title: "Ebb", description: null, imageUrl: null }));
  const chapter = await ok(app.invoke("create_chapter", { bookId: book.id, title: "Low Water", summary: null, imageUrl: null }));
  const spare = await ok(app.invoke("create_chapter", { bookId: book.id, title: "Spare", summary: null, imageUrl: null }));
  const first = await ok(app.invoke("create_scene", { chapterId: chapter.id, title: "Mudflats", content: "<p>The tide went out.</p>", mood: null, timeOfDay: null, status: null, povCharacterId: null, imageUrl: null }));
  await app.driver.executeScript("localStorage.setItem('quorvel:canvas-tutorial-complete', '1');");
  await app.driver.executeScript("window.location.hash = arguments[0];", `#/projects/${made.id}?mode=plan`);
  await app.driver.wait(until.elementLocated(By.css(`.react-flow__node[data-id='scene:${first.id}']`)), WAIT_MS);
  await new Promise((resolve) => setTimeout(resolve, 1000));
  const duplicateTimes = [];
  const bareTimes = [];
  // Each copy is the next source: its right side is always free.
  let source = first.id;
  for (let i = 0; i < DUPLICATE_RUNS + 2; i += 1) {
    const { ms, copyId } = await duplicateMs(app, made.id, source);
    const bare = await bareCreateMs(app, spare.id);
    source = copyId;
    if (i < 2) continue;
    duplicateTimes.push(ms);
    bareTimes.push(bare);
  }
  line("duplicate round trip in the window", median(duplicateTimes), median(bareTimes), "bare create_scene");
} finally {
  await app.quit();
}
