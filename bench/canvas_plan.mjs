// Benchmark of the Plan tab at several sizes. First the canvas model (colours, cards, lines, the
// position list) against a structured clone of the same data; then, in the real window, the Plan
// tab's first paint, a pan's frame time, the web view's processor time per pointer move and the
// memory (PSS) with the Plan tab open, each against a bare baseline: a page of the same node-graph
// component holding the same number of plain nodes and the same connections (bench/plan_bare), in
// a bare web view of the app's size (bench/bare_view), started through WebKitWebDriver as the app
// is and timed the same way, its rounds interleaved with the app's. Medians of interleaved rounds,
// reported as ratios to the baseline, and each figure's growth from the smallest size to the
// largest.
//
//   (cd tests/e2e && npm ci)    # once, for the WebDriver client
//   xvfb-run -a node bench/canvas_plan.mjs
//   QUORVEL_BENCH_SIZES=2000 xvfb-run -a node bench/canvas_plan.mjs
//
// QUORVEL_BENCH_SIZES lists the numbers of scenes (30,200,2000,10000 by default); the rest keeps
// its share of it (a quarter more positions as anchors, three connections for every four scenes,
// rounded down) and the 40 chapters in 4 books stay, so each size does the same work per scene.
// QUORVEL_BENCH_ROUNDS sets the interleaved rounds (5), QUORVEL_BENCH_PANS the pans of each view a
// round (3, the two views in turn), QUORVEL_BENCH_WARMUP the rounds run first and left out (1). A
// round opens the Plan tab afresh (its first paint) and pans after it has come to rest; the pans'
// frames are counted only while their moves come in. Each pan also reports the zoom it ran at and
// how many cards were drawn at each detail, since both decide what a frame costs, and the run
// prints the spread of the pan frame's ratio over its pairs of pans.
// QUORVEL_BENCH_PROBE_CSS adds a style sheet to the Plan tab's page before its rounds (for example
// "[data-canvas-toolbar]{display:none}"), to find what a frame's cost comes from.
//
// Each size's project is written into a fresh data folder through the headless command runner
// ($QUORVEL_INVOKE or build/bin/quorvel-invoke) before the window starts, so the window only opens
// it. The app is $QUORVEL_APP or build/bin/quorvel-tindlewick, as for the end-to-end tests; the
// bare web view is $QUORVEL_BARE_VIEW or build/bin/quorvel_bare_view.
import { readFileSync, readdirSync } from "node:fs";
import { mkdtemp, readFile } from "node:fs/promises";
import { createServer } from "node:http";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import path from "node:path";
import { appIdentifier, freshDataHome, startApp } from "../tests/e2e/lib/app.mjs";
import { skipWelcomeTour } from "../tests/e2e/lib/tour.mjs";
import { compileUi, median, root, seedCanvasProject, uiModules } from "./lib.mjs";

const { By, Origin, until } = createRequire(new URL("../tests/e2e/package.json", import.meta.url))("selenium-webdriver");

const SIZES = sizeList(process.env.QUORVEL_BENCH_SIZES);
const ROUNDS = Number(process.env.QUORVEL_BENCH_ROUNDS || 5);
const PANS_PER_ROUND = Number(process.env.QUORVEL_BENCH_PANS || 3);
const WARMUP_ROUNDS = Number(process.env.QUORVEL_BENCH_WARMUP ?? 1);
const CHAPTERS = 40;
const BOOKS = 4;
const MODEL_RUNS = 30;
const PAN_MOVES = 40;
const PAUSE_BETWEEN_PANS_MS = 500;
const WAIT_MS = 300_000;
const bareView = process.env.QUORVEL_BARE_VIEW ?? path.join(root, "build/bin/quorvel_bare_view");

function sizeList(text) {
  const sizes = (text || "30,200,2000,10000").split(",").map((item) => Number(item.trim()));
  for (const count of sizes) {
    if (!Number.isInteger(count) || count < 2) throw new Error(`QUORVEL_BENCH_SIZES holds whole numbers of 2 or more, not "${text}"`);
  }
  return sizes;
}

const label = (scenes) => `${scenes.toLocaleString("en")} scenes`;
/** The model's modules compiled to plain modules (they import only each other and types). */
async function loadModel() {
  const load = await compileUi(await uiModules("canvas/model"));
  return load("canvas/model/index.ts");
}

function syntheticData(sceneCount) {
  const anchorCount = Math.floor(sceneCount / 4);
  const connectionCount = Math.floor((sceneCount * 3) / 4);
  const stamp = "2026-01-01T00:00:00.000000Z";
  const data = { books: [], chapters: [], scenes: [], characters: [], places: [], notes: [], frames: [], positions: [], connections: [], scene_characters: [], scene_places: [], perspectives: [], perspective_characters: [], perspective_places: [] };
  for (let b = 0; b < BOOKS; b += 1) data.books.push({ id: `b${b}`, project_id: "p", title: `Book ${b}`, description: null, sequence: b, image_url: null, created_at: stamp, updated_at: stamp });
  for (let c = 0; c < CHAPTERS; c += 1) data.chapters.push({ id: `c${c}`, book_id: `b${c % BOOKS}`, title: `Chapter ${c}`, summary: null, sequence: c, image_url: null, book_title: null, created_at: stamp, updated_at: stamp });
  for (let s = 0; s < sceneCount; s += 1) {
    data.scenes.push({ id: `s${s}`, chapter_id: `c${s % CHAPTERS}`, title: `Scene ${s}`, content: "<p>words</p>", sequence: s, pov_character_id: null, time_of_day: "night", mood: "calm", word_count: 300, status: "draft", image_url: null, ai_summary: null, chapter_title: null, book_title: null, book_id: `b${s % CHAPTERS % BOOKS}`, created_at: stamp, updated_at: stamp });
    data.positions.push({ id: `r${s}`, project_id: "p", entity_type: "scene", entity_id: `s${s}`, x: (s % 50) * 264, y: Math.floor(s / 50) * 260, width: 240, height: 200, collapsed: false, view_mode: "default" });
  }
  for (let a = 0; a < anchorCount; a += 1) data.positions.push({ id: `ra${a}`, project_id: "p", entity_type: "anchor", entity_id: `a${a}`, x: a * 7, y: -100, width: 12, height: 12, collapsed: false, view_mode: "default" });
  for (let k = 0; k < connectionCount; k += 1) {
    data.connections.push({ id: `k${k}`, project_id: "p", from_type: "scene", from_id: `s${k}`, to_type: "scene", to_id: `s${k + 1}`, connection_type: "scene_to_scene", label: null, source_handle: null, target_handle: null });
  }
  return data;
}

async function modelBenchmark(model, sceneCount) {
  const data = syntheticData(sceneCount);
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
  const value = median(modelTimes);
  const clone = median(cloneTimes);
  console.log(`canvas model, ${label(sceneCount).padEnd(14)} ${value.toFixed(3)} ms   structured clone ${clone.toFixed(3)} ms   ratio ${(value / clone).toFixed(2)}`);
}

/**
 * Milliseconds from setting `hash` (from the page's home, at rest) until its cards are drawn and a
 * frame has passed. The page keeps the figure and is asked for it now and then, so a page busy for
 * long holds no script open.
 */
async function firstPaintMs(view, hash) {
  await view.driver.executeScript("window.location.hash = '#/';");
  await view.driver.wait(until.elementLocated(By.css("main, body")), WAIT_MS);
  await new Promise((resolve) => setTimeout(resolve, 300));
  await view.driver.executeScript(
    `const [hash] = arguments;
     window.__paintMs = null;
     const start = performance.now();
     window.location.hash = hash;
     const ready = () => [...document.querySelectorAll(".react-flow__node")].some((node) => node.style.visibility !== "hidden");
     const tick = () => {
       if (ready()) requestAnimationFrame(() => requestAnimationFrame(() => (window.__paintMs = performance.now() - start)));
       else requestAnimationFrame(tick);
     };
     requestAnimationFrame(tick);`,
    hash,
  );
  return view.driver.wait(() => ask(view, "return window.__paintMs;"), WAIT_MS, "the cards were not drawn in time", 200);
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

/**
 * Where on the pane, as an offset from its centre, the press of a pan lands on the bare pane: the
 * node-graph component starts no pan from a card or a line (it marks them so), and a press there
 * would time a still view. The nearest such point to the centre, on a spiral of 4 px steps.
 */
async function emptyPanePoint(app) {
  const point = await ask(
    app,
    `const pane = document.querySelector(".react-flow__pane");
     const box = pane.getBoundingClientRect();
     const cx = box.left + box.width / 2, cy = box.top + box.height / 2;
     for (let ring = 0; ring < 60; ring += 1) {
       for (let step = 0; step < Math.max(1, ring * 8); step += 1) {
         const angle = (step / Math.max(1, ring * 8)) * 2 * Math.PI;
         const x = Math.round(ring * 4 * Math.cos(angle)), y = Math.round(ring * 4 * Math.sin(angle));
         if (document.elementFromPoint(cx + x, cy + y) === pane) return { x, y };
       }
     }
     return null;`,
  );
  if (!point) throw new Error("no bare pane near the view's centre to start a pan on");
  return point;
}

const viewTransform = (app) => ask(app, 'return document.querySelector(".react-flow__viewport").style.transform;');

/** The zoom of the view and the cards drawn in it, by how much of each scene card is drawn. */
const viewContent = (app) =>
  ask(
    app,
    `const zoom = new DOMMatrixReadOnly(getComputedStyle(document.querySelector(".react-flow__viewport")).transform).m22;
     const drawn = document.querySelectorAll(".react-flow__node").length;
     const count = (selector) => document.querySelectorAll(selector).length;
     return { zoom, drawn, box: count("[data-card-detail='box']"), title: count("[data-card-detail='title']"),
       whole: count("[data-card='scene']:not([data-card-detail])") };`,
  );

const describeView = (view) =>
  `zoom ${view.zoom.toFixed(3)}, ${view.drawn} cards drawn` +
  (view.box + view.title + view.whole > 0 ? ` (scenes: ${view.box} boxes, ${view.title} titles, ${view.whole} whole)` : "");

/**
 * Starts, in the page, the clocks of a pan: each frame's time, each pointer move's time and how
 * long from the move until the page's next task (the move's handling: the component's pan handler,
 * its store's listeners and the redraw React makes of it). A frame counts for the pan only while
 * moves arrive, so the rest before the press and after the release (whose length varies with the
 * driver's round trips) does not water the figure down.
 */
const startPanClocks = (app) =>
  ask(
    app,
    `const pan = (window.__pan = { frames: [], moves: [], handling: [], on: true });
     const loop = (now) => { pan.frames.push(now); if (pan.on) requestAnimationFrame(loop); };
     requestAnimationFrame(loop);
     if (!window.__panProbe) {
       const channel = new MessageChannel();
       let waiting = [];
       channel.port1.onmessage = () => {
         const end = performance.now();
         for (const start of waiting) window.__pan.handling.push(end - start);
         waiting = [];
       };
       window.__panProbe = true;
       window.addEventListener("pointermove", () => {
         if (!window.__pan.on) return;
         const now = performance.now();
         window.__pan.moves.push(now);
         waiting.push(now);
         channel.port2.postMessage(0);
       }, true);
     }`,
  );

/** The gaps between frames drawn while the pan's moves came in, and the moves' handling times. */
async function stopPanClocks(app) {
  const { frames, moves, handling } = await ask(app, "window.__pan.on = false; return window.__pan;");
  if (moves.length < 2) throw new Error("the page saw no pan moves");
  const first = moves[0];
  const last = moves[moves.length - 1];
  const gaps = [];
  for (let i = 1; i < frames.length; i += 1) if (frames[i] > first && frames[i - 1] <= last) gaps.push(frames[i] - frames[i - 1]);
  return { gaps, handling, perMove: (last - first) / (moves.length - 1) };
}

/**
 * Median and slowest-tenth frame time while the canvas, at rest, is panned with the right button
 * pressed on the bare pane, the median time of a move's handling, the time between moves (the pace
 * the page takes the driver's moves at) and the web view's processor time per pointer move. A pan
 * that left the view where it was is an error, not a figure.
 */
async function panFrames(app, { afterOpen }) {
  let processorStart = 0;
  let processorEnd = 0;
  let content = null;
  for (let attempt = 1; ; attempt += 1) {
    // After an open the page first has to come to rest; between pans a short pause will do.
    if (afterOpen || attempt > 1) await settle(app);
    else await sleep(PAUSE_BETWEEN_PANS_MS);
    const pane = await app.driver.findElement(By.css(".react-flow__pane"));
    const start = await emptyPanePoint(app);
    const viewBefore = await viewTransform(app);
    content = await viewContent(app);
    await startPanClocks(app);
    const actions = app.driver.actions({ async: true }).move({ origin: pane, x: start.x, y: start.y }).press(2);
    // Every other pan goes back the way the one before came, so the cards in view stay the same
    // from pan to pan and round to round instead of drifting out of the pane.
    const way = (app.pans = (app.pans ?? 0) + 1) % 2 ? 1 : -1;
    for (let i = 0; i < PAN_MOVES; i += 1) actions.move({ origin: Origin.POINTER, x: way * (i % 2 ? -15 : 20), y: way * 6, duration: 16 });
    try {
      processorStart = processorMs(app.webProcess);
      await actions.release(2).perform();
      processorEnd = processorMs(app.webProcess);
      if ((await viewTransform(app)) === viewBefore) throw new Error("the pan left the view where it was");
      break;
    } catch (error) {
      // The driver gives up on input the page takes too long to take; the pan is made again.
      await app.driver.actions({ async: true }).clear().catch(() => undefined);
      if (error.name !== "WebDriverError" || attempt === 3) throw error;
      console.log(`pan ${attempt} refused by the driver (${error.message || "no text"}), made again`);
    }
  }
  const { gaps, handling, perMove } = await stopPanClocks(app);
  const sorted = [...gaps].sort((a, b) => a - b);
  return {
    median: median(gaps),
    slow: sorted[Math.floor(sorted.length * 0.9)] ?? 0,
    handling: median(handling),
    perMove,
    processorPerMove: (processorEnd - processorStart) / PAN_MOVES,
    content,
  };
}

/** The processes started for `view` (those whose environment carries its data folder), the driver left out. */
function processesOf(view) {
  const found = [];
  for (const pid of readdirSync("/proc").filter((name) => /^\d+$/.test(name))) {
    try {
      const name = readFileSync(`/proc/${pid}/comm`, "utf8").trim();
      const environment = readFileSync(`/proc/${pid}/environ`, "latin1");
      if (name !== "WebKitWebDriver" && environment.includes(`XDG_DATA_HOME=${view.dataHome}\0`)) found.push({ pid, name });
    } catch {
      // gone meanwhile, or not ours to read
    }
  }
  return found;
}

function webProcessOf(view) {
  const web = processesOf(view).find((process) => process.name.startsWith("WebKitWebProces"));
  if (!web) throw new Error("the web view's process was not found");
  return web.pid;
}

/** Processor time of a process so far, all threads, in milliseconds. */
function processorMs(pid) {
  const fields = readFileSync(`/proc/${pid}/stat`, "utf8").split(") ")[1].split(" ");
  return (Number(fields[11]) + Number(fields[12])) * 10;
}

/** Proportional set size of all of a view's processes (window, web view, network), in megabytes. */
function pssMb(view) {
  let kilobytes = 0;
  for (const { pid } of processesOf(view)) {
    try {
      const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, "utf8");
      kilobytes += Number(/^Pss:\s+(\d+) kB/m.exec(rollup)?.[1] ?? 0);
    } catch {
      // gone meanwhile
    }
  }
  return kilobytes / 1024;
}

const CONTENT_TYPES = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css" };

/** The bare page built with the project's bundler and served on the loopback; answers its address. */
async function serveBarePage() {
  const { build } = createRequire(path.join(root, "package.json"))("vite");
  const outDir = await mkdtemp(path.join(tmpdir(), "quorvel-bare-"));
  await build({ configFile: false, root: path.join(root, "bench/plan_bare"), base: "./", logLevel: "error", css: { postcss: {} }, build: { outDir, emptyOutDir: true } });
  const server = createServer(async (request, response) => {
    const relative = new URL(request.url, "http://localhost").pathname.replace(/^\/+/, "") || "index.html";
    const file = path.join(outDir, path.normalize(relative));
    if (!file.startsWith(outDir + path.sep)) return void response.writeHead(404).end();
    try {
      const bytes = await readFile(file);
      response.writeHead(200, { "Content-Type": CONTENT_TYPES[path.extname(file)] ?? "application/octet-stream" }).end(bytes);
    } catch {
      response.writeHead(404).end();
    }
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  server.unref();
  return `http://127.0.0.1:${server.address().port}/index.html`;
}

const FIGURES = [
  ["first paint", "ms", (run) => median(run.paints)],
  ["pan frame (median)", "ms", (run) => median(run.pans.map((pan) => pan.median))],
  ["pan frame (slowest tenth)", "ms", (run) => median(run.pans.map((pan) => pan.slow))],
  ["a move's handling", "ms", (run) => median(run.pans.map((pan) => pan.handling))],
  ["time between moves", "ms", (run) => median(run.pans.map((pan) => pan.perMove))],
  ["web view CPU per move", "ms", (run) => median(run.pans.map((pan) => pan.processorPerMove))],
];

const loadAverage = () => readFileSync("/proc/loadavg", "utf8").split(" ")[0];
const quartiles = (values) => {
  const sorted = [...values].sort((x, y) => x - y);
  const at = (share) => sorted[Math.min(sorted.length - 1, Math.floor(share * sorted.length))];
  return [sorted[0], at(0.25), median(sorted), at(0.75), sorted[sorted.length - 1]];
};

const model = await loadModel();
const bareUrl = await serveBarePage();
const results = [];
for (const scenes of SIZES) {
  await modelBenchmark(model, scenes);
  const dataHome = await freshDataHome();
  const seedStart = performance.now();
  const projectId = seedCanvasProject(path.join(dataHome, appIdentifier), scenes, { content: "<p>The tide came in.</p>", anchors: Math.floor(scenes / 4) });
  console.log(`seeded ${label(scenes)} in ${((performance.now() - seedStart) / 1000).toFixed(1)} s`);
  const app = await startApp({ dataHome });
  const bare = await startApp({ binary: bareView });
  try {
    await skipWelcomeTour(app);
    if (process.env.QUORVEL_BENCH_PROBE_CSS) {
      await app.driver.executeScript("const sheet = document.createElement('style'); sheet.textContent = arguments[0]; document.head.append(sheet);", process.env.QUORVEL_BENCH_PROBE_CSS);
    }
    await bare.driver.get(bareUrl);
    app.webProcess = webProcessOf(app);
    bare.webProcess = webProcessOf(bare);
    const appRun = { paints: [], pans: [] };
    const bareRun = { paints: [], pans: [] };
    const loads = [loadAverage()];
    // The first rounds run each view's code cold and are left out; then the two views take turns
    // for every first paint and every pan, so a change of load on the machine reaches both alike.
    for (let round = -WARMUP_ROUNDS; round < ROUNDS; round += 1) {
      const paints = [await firstPaintMs(app, `#/projects/${projectId}?mode=plan`), await firstPaintMs(bare, `#scenes=${scenes}`)];
      const pans = [];
      for (let pan = 0; pan < PANS_PER_ROUND; pan += 1) {
        const afterOpen = pan === 0;
        pans.push([await panFrames(app, { afterOpen }), await panFrames(bare, { afterOpen })]);
      }
      if (round < 0) continue;
      appRun.paints.push(paints[0]);
      bareRun.paints.push(paints[1]);
      for (const [appPan, barePan] of pans) {
        appRun.pans.push(appPan);
        bareRun.pans.push(barePan);
      }
      loads.push(loadAverage());
    }
    // Both views stay open at rest after their last pan; memory is read with the cards on screen.
    await settle(app);
    await settle(bare);
    const result = { scenes, app: FIGURES.map(([, , figure]) => figure(appRun)), bare: FIGURES.map(([, , figure]) => figure(bareRun)) };
    result.app.push(pssMb(app));
    result.bare.push(pssMb(bare));
    results.push(result);
    console.log(`Plan tab, ${label(scenes)}, medians of ${ROUNDS} interleaved rounds of ${PANS_PER_ROUND} pans (${WARMUP_ROUNDS} left out before), load ${loads.join(" ")}:`);
    console.log(`  panned at: Plan tab ${describeView(appRun.pans.at(-1).content)}; bare page ${describeView(bareRun.pans.at(-1).content)}`);
    const pairRatios = appRun.pans.map((pan, i) => pan.median / bareRun.pans[i].median);
    console.log(`  pan frame ratio of each pair of pans: least, quartiles, most ${quartiles(pairRatios).map((ratio) => ratio.toFixed(2)).join(" ")}`);
    [...FIGURES, ["memory (PSS)", "MB"]].forEach(([name, unit], i) => {
      const value = result.app[i];
      const base = result.bare[i];
      console.log(`  ${name.padEnd(28)} ${value.toFixed(1).padStart(9)} ${unit}   bare page ${base.toFixed(1).padStart(9)} ${unit}   ratio ${(value / base).toFixed(2)}`);
    });
  } finally {
    await app.quit();
    await bare.quit();
  }
}
if (results.length > 1) {
  const first = results[0];
  const last = results[results.length - 1];
  console.log(`growth from ${label(first.scenes)} to ${label(last.scenes)} (${(last.scenes / first.scenes).toFixed(0)}x the scenes):`);
  [...FIGURES, ["memory (PSS)"]].forEach(([name], i) => {
    console.log(`  ${name.padEnd(28)} app ${(last.app[i] / first.app[i]).toFixed(2).padStart(7)}x   bare page ${(last.bare[i] / first.bare[i]).toFixed(2).padStart(7)}x`);
  });
}
