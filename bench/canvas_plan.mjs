// Benchmark of the Plan tab. First the canvas model (colours, cards, lines, the position list) for
// a project of 2,000 scenes, 2,500 positions and 1,500 connections, against a structured clone of
// the same data; then, in the real window, the Plan tab's first paint and a pan's frame time on
// that project against an empty one. Medians of interleaved runs, reported as ratios, one run.
//
//   (cd tests/e2e && npm ci)    # once, for the WebDriver client
//   xvfb-run -a node bench/canvas_plan.mjs
//   QUORVEL_BENCH_SCENES=200 xvfb-run -a node bench/canvas_plan.mjs
//
// QUORVEL_BENCH_SCENES sets the number of scenes (2,000 by default); the rest keeps its share of
// it (a quarter more positions as anchors, three connections for every four scenes) and the
// 40 chapters in 4 books stay, so each size does the same work per scene.
//
// The projects are written into a fresh data folder through the headless command runner
// ($QUORVEL_INVOKE or build/bin/quorvel-invoke) before the window starts, so the window only
// opens them. The app is $QUORVEL_APP or build/bin/quorvel-tindlewick, as for the end-to-end tests.
import { spawnSync } from "node:child_process";
import { createRequire } from "node:module";
import path from "node:path";
import { appIdentifier, freshDataHome, startApp } from "../tests/e2e/lib/app.mjs";
import { skipWelcomeTour } from "../tests/e2e/lib/tour.mjs";
import { compileUi, median, root, uiModules } from "./lib.mjs";

const { By, Origin, until } = createRequire(new URL("../tests/e2e/package.json", import.meta.url))("selenium-webdriver");

const SCENES = sceneCount(process.env.QUORVEL_BENCH_SCENES);
const CHAPTERS = 40;
const BOOKS = 4;
const ANCHORS = SCENES / 4;
const CONNECTIONS = (SCENES * 3) / 4;
const SIZE = `${SCENES.toLocaleString("en")} scenes`;
const MODEL_RUNS = 30;
const PAINT_RUNS = 5;
const WAIT_MS = 300_000;

function sceneCount(text) {
  if (text === undefined || text === "") return 2000;
  const count = Number(text);
  if (!Number.isInteger(count) || count < 4 || count % 4 !== 0) throw new Error(`QUORVEL_BENCH_SCENES must be a whole multiple of 4, not "${text}"`);
  return count;
}

const line = (name, value, baseline, baselineName) =>
  console.log(`${name.padEnd(40)} ${value.toFixed(3)} ms   ${baselineName} ${baseline.toFixed(3)} ms   ratio ${(value / baseline).toFixed(2)}`);

/** The model's modules compiled to plain modules (they import only each other and types). */
async function loadModel() {
  const load = await compileUi(await uiModules("canvas/model"));
  return load("canvas/model/index.ts");
}

function syntheticData() {
  const stamp = "2026-01-01T00:00:00.000000Z";
  const data = { books: [], chapters: [], scenes: [], characters: [], places: [], notes: [], frames: [], positions: [], connections: [], scene_characters: [], scene_places: [], perspectives: [], perspective_characters: [], perspective_places: [] };
  for (let b = 0; b < BOOKS; b += 1) data.books.push({ id: `b${b}`, project_id: "p", title: `Book ${b}`, description: null, sequence: b, image_url: null, created_at: stamp, updated_at: stamp });
  for (let c = 0; c < CHAPTERS; c += 1) data.chapters.push({ id: `c${c}`, book_id: `b${c % BOOKS}`, title: `Chapter ${c}`, summary: null, sequence: c, image_url: null, book_title: null, created_at: stamp, updated_at: stamp });
  for (let s = 0; s < SCENES; s += 1) {
    data.scenes.push({ id: `s${s}`, chapter_id: `c${s % CHAPTERS}`, title: `Scene ${s}`, content: "<p>words</p>", sequence: s, pov_character_id: null, time_of_day: "night", mood: "calm", word_count: 300, status: "draft", image_url: null, ai_summary: null, chapter_title: null, book_title: null, book_id: `b${s % CHAPTERS % BOOKS}`, created_at: stamp, updated_at: stamp });
    data.positions.push({ id: `r${s}`, project_id: "p", entity_type: "scene", entity_id: `s${s}`, x: (s % 50) * 264, y: Math.floor(s / 50) * 260, width: 240, height: 200, collapsed: false, view_mode: "default" });
  }
  for (let a = 0; a < ANCHORS; a += 1) data.positions.push({ id: `ra${a}`, project_id: "p", entity_type: "anchor", entity_id: `a${a}`, x: a * 7, y: -100, width: 12, height: 12, collapsed: false, view_mode: "default" });
  for (let k = 0; k < CONNECTIONS; k += 1) {
    data.connections.push({ id: `k${k}`, project_id: "p", from_type: "scene", from_id: `s${k}`, to_type: "scene", to_id: `s${k + 1}`, connection_type: "scene_to_scene", label: null, source_handle: null, target_handle: null });
  }
  return data;
}

async function modelBenchmark() {
  const model = await loadModel();
  const data = syntheticData();
  const modelRun = () => {
    const colors = model.buildColorMap(data);
    const nodes = model.buildCanvasNodes(data, new Map(), colors);
    model.buildCanvasEdges(data, colors);
    model.toPositionInputs(nodes);
  };
  const cloneRun = () => structuredClone(data);
  for (let i = 0; i < 5; i += 1) {
    modelRun();
    cloneRun();
  }
  const modelTimes = [];
  const cloneTimes = [];
  for (let i = 0; i < MODEL_RUNS; i += 1) {
    let start = performance.now();
    modelRun();
    modelTimes.push(performance.now() - start);
    start = performance.now();
    cloneRun();
    cloneTimes.push(performance.now() - start);
  }
  line(`canvas model, ${SIZE}`, median(modelTimes), median(cloneTimes), "structured clone");
}

const runner = process.env.QUORVEL_INVOKE ?? path.join(root, "build/bin/quorvel-invoke");

/** Answers of `calls` ({cmd, args}) run in order through the headless command runner on `appDataDir`. */
function runCalls(appDataDir, calls) {
  const input = calls.map((call) => JSON.stringify(call)).join("\n") + "\n";
  const run = spawnSync(runner, ["--data-dir", appDataDir], { input, encoding: "utf8", maxBuffer: 256 * 1024 * 1024 });
  if (run.status !== 0) throw new Error(`${runner} ended with ${run.status}: ${run.stderr}`);
  const answers = run.stdout.trim().split("\n").map((text) => JSON.parse(text));
  if (answers.length !== calls.length) throw new Error(`${calls.length} calls, ${answers.length} answers`);
  return answers.map((answer, i) => {
    if (!("ok" in answer)) throw new Error(`${calls[i].cmd}: ${JSON.stringify(answer)}`);
    return answer.ok;
  });
}

/**
 * The benchmark's two projects, written into the database file before the window starts: one of
 * the benchmark's size and an empty one. The same commands the page would send, one transaction
 * each, without the window's round trips.
 */
function seedProjects(appDataDir) {
  const [large, empty] = runCalls(appDataDir, [
    { cmd: "create_project", args: { title: "Large", genres: [] } },
    { cmd: "create_project", args: { title: "Empty", genres: [] } },
  ]);
  const books = runCalls(
    appDataDir,
    Array.from({ length: BOOKS }, (_, b) => ({ cmd: "create_book", args: { projectId: large.id, title: `Book ${b}`, description: null, imageUrl: null } })),
  );
  const chapters = runCalls(
    appDataDir,
    Array.from({ length: CHAPTERS }, (_, c) => ({ cmd: "create_chapter", args: { bookId: books[c % BOOKS].id, title: `Chapter ${c}`, summary: null, imageUrl: null } })),
  );
  const scenes = runCalls(
    appDataDir,
    Array.from({ length: SCENES }, (_, s) => ({
      cmd: "create_scene",
      args: { chapterId: chapters[s % CHAPTERS].id, title: `Scene ${s}`, content: "<p>The tide came in.</p>", mood: "calm", timeOfDay: "night", status: null, povCharacterId: null, imageUrl: null },
    })),
  );
  const positions = scenes.map((scene, s) => ({ entity_type: "scene", entity_id: scene.id, x: (s % 50) * 264, y: Math.floor(s / 50) * 260, width: 240, height: 200, collapsed: false }));
  for (let a = 0; a < ANCHORS; a += 1) positions.push({ entity_type: "anchor", entity_id: `anchor-${a}`, x: a * 7, y: -100, width: 12, height: 12, collapsed: false });
  const connections = [];
  for (let k = 0; k < CONNECTIONS; k += 1) {
    connections.push({ from_type: "scene", from_id: scenes[k].id, to_type: "scene", to_id: scenes[k + 1].id, connection_type: "scene_to_scene", label: null, source_handle: null, target_handle: null });
  }
  runCalls(appDataDir, [
    { cmd: "save_canvas_positions", args: { projectId: large.id, positions } },
    { cmd: "save_canvas_connections", args: { projectId: large.id, connections } },
  ]);
  const stored = runCalls(appDataDir, [{ cmd: "fetch_canvas_data", args: { projectId: large.id } }])[0];
  const counts = [stored.scenes.length, stored.positions.length, stored.connections.length].join(", ");
  if (counts !== [SCENES, SCENES + ANCHORS, CONNECTIONS].join(", ")) throw new Error(`stored scenes, positions, connections: ${counts}`);
  return { large: large.id, empty: empty.id };
}

/**
 * Milliseconds from opening the Plan tab until its cards are drawn and a frame has passed. The page
 * keeps the figure and is asked for it now and then, so a page busy for long holds no script open.
 */
async function firstPaintMs(app, projectId, expectCards) {
  await app.driver.executeScript("window.location.hash = '#/';");
  await app.driver.wait(until.elementLocated(By.css("main, body")), WAIT_MS);
  await new Promise((resolve) => setTimeout(resolve, 300));
  await app.driver.executeScript(
    `const [hash, expectCards] = arguments;
     window.__paintMs = null;
     const start = performance.now();
     window.location.hash = hash;
     const ready = () => {
       const pane = document.querySelector(".react-flow__pane");
       if (!pane) return false;
       if (!expectCards) return true;
       return [...document.querySelectorAll(".react-flow__node")].some((node) => node.style.visibility !== "hidden");
     };
     const tick = () => {
       if (ready()) requestAnimationFrame(() => requestAnimationFrame(() => (window.__paintMs = performance.now() - start)));
       else requestAnimationFrame(tick);
     };
     requestAnimationFrame(tick);`,
    `#/projects/${projectId}?mode=plan`,
    expectCards,
  );
  return app.driver.wait(() => ask(app, "return window.__paintMs;"), WAIT_MS, "the Plan tab was not drawn in time", 200);
}

const sleep = (milliseconds) => new Promise((resolve) => setTimeout(resolve, milliseconds));

/** A page script's answer, asked again while the page is too busy to give one (the driver then fails the call). */
async function ask(app, script, ...args) {
  const deadline = Date.now() + WAIT_MS;
  for (;;) {
    try {
      return await app.driver.executeScript(script, ...args);
    } catch (error) {
      if (error.name !== "WebDriverError" || Date.now() > deadline) throw error;
      await sleep(500);
    }
  }
}

/**
 * Waits until the page draws at an even pace again: the cards' first position report, two seconds
 * after they were measured, and the rebuild after it have passed, so the pan measures panning.
 */
async function settle(app) {
  await sleep(2500);
  const deadline = Date.now() + WAIT_MS;
  for (;;) {
    await ask(
      app,
      `window.__gaps = []; let last = performance.now();
       const loop = (now) => { window.__gaps.push(now - last); last = now; if (window.__gaps.length < 30) requestAnimationFrame(loop); };
       requestAnimationFrame(loop);`,
    );
    await sleep(1000);
    const gaps = await ask(app, "return window.__gaps.length >= 30 ? window.__gaps.slice(1) : null;");
    if (gaps && Math.max(...gaps) < 250) return;
    if (Date.now() > deadline) throw new Error("the Plan tab never came to rest");
  }
}

/** Median and slowest-tenth frame time while the canvas, at rest, is panned with the right button. */
async function panFrames(app) {
  for (let attempt = 1; ; attempt += 1) {
    await settle(app);
    const pane = await app.driver.findElement(By.css(".react-flow__pane"));
    await ask(
      app,
      `window.__frames = []; let last = performance.now();
       const loop = (now) => { window.__frames.push(now - last); last = now; if (window.__framesOn) requestAnimationFrame(loop); };
       window.__framesOn = true; requestAnimationFrame(loop);`,
    );
    const actions = app.driver.actions({ async: true }).move({ origin: pane, x: 0, y: 0 }).press(2);
    for (let i = 0; i < 30; i += 1) actions.move({ origin: Origin.POINTER, x: i % 2 ? -15 : 20, y: 6, duration: 16 });
    try {
      await actions.release(2).perform();
      break;
    } catch (error) {
      // The driver gives up on input the page takes too long to take; the pan is made again.
      await app.driver.actions({ async: true }).clear().catch(() => undefined);
      if (error.name !== "WebDriverError" || attempt === 3) throw error;
      console.log(`pan ${attempt} refused by the driver (${error.message || "no text"}), made again`);
    }
  }
  const frames = await ask(app, "window.__framesOn = false; return window.__frames.slice(2);");
  const sorted = [...frames].sort((a, b) => a - b);
  return { median: median(frames), slow: sorted[Math.floor(sorted.length * 0.9)] ?? 0 };
}

await modelBenchmark();

const dataHome = await freshDataHome();
const seedStart = performance.now();
const projects = seedProjects(path.join(dataHome, appIdentifier));
console.log(`seeded ${SCENES} scenes, ${SCENES + ANCHORS} positions and ${CONNECTIONS} connections in ${((performance.now() - seedStart) / 1000).toFixed(1)} s`);

const app = await startApp({ dataHome });
await skipWelcomeTour(app);
try {
  const largePaint = [];
  const emptyPaint = [];
  const largePan = [];
  const emptyPan = [];
  for (let i = 0; i < PAINT_RUNS; i += 1) {
    largePaint.push(await firstPaintMs(app, projects.large, true));
    largePan.push(await panFrames(app));
    emptyPaint.push(await firstPaintMs(app, projects.empty, false));
    emptyPan.push(await panFrames(app));
  }
  line(`Plan first paint, ${SIZE}`, median(largePaint), median(emptyPaint), "empty project");
  line(`pan frame (median), ${SIZE}`, median(largePan.map((f) => f.median)), median(emptyPan.map((f) => f.median)), "empty project");
  line(`pan frame (slowest tenth), ${SIZE}`, median(largePan.map((f) => f.slow)), median(emptyPan.map((f) => f.slow)), "empty project");
} finally {
  await app.quit();
}
