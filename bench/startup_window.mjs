// Benchmark of start-up and idle memory: the app from its start to visually complete, on an empty
// data folder and on one project of 2,000 scenes, against a bare web view (bench/startup/
// bare_webview.c, built here) started the same way, and the processes' proportional set size (PSS,
// the window process and its web processes summed) once the screen has stood still. Then the first
// opening of a project after a start (bench/startup/project_open.mjs): "Create Project" to the
// workspace, and the first open of the Plan and the Write tab of a 122,000-word project.
//
//   xvfb-run -a -s "-screen 0 1280x800x24" node bench/startup_window.mjs [rounds]
//   xvfb-run -a -s "-screen 0 1280x800x24" node bench/startup_window.mjs [rounds] --open   (that part only)
//
// Each start is a new process on a data folder that has been started once before (its database and
// web storage exist, as on an author's machine). Visually complete is the first moment the screen
// showed the picture it then kept for two seconds (bench/startup/screen_settle.c watches the
// screen); memory is read once that picture has stood for two more seconds. Rounds interleave the
// three starts; the figures are medians. Needs the app built (build/bin), cc and the GTK, WebKitGTK
// and X development files.
import { execFileSync, spawn } from "node:child_process";
import { mkdtempSync, readdirSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { median, root } from "./lib.mjs";
import { projectOpening } from "./startup/project_open.mjs";

const ROUNDS = Number(process.argv.slice(2).find((arg) => /^\d+$/.test(arg)) ?? 9);
if (process.argv.includes("--open")) {
  await projectOpening(ROUNDS);
  process.exit(0);
}
const SETTLE_MS = 2000;
const IDLE_MS = 2000;
const LIMIT_MS = 30_000;
const APP = process.env.QUORVEL_APP ?? path.join(root, "build/bin/quorvel-tindlewick");
const INVOKE = path.join(path.dirname(APP), "quorvel-invoke");
const SCENES = 2000;

const work = mkdtempSync(path.join(tmpdir(), "quorvel-startup-"));
const pkg = (names) => execFileSync("pkg-config", ["--cflags", "--libs", ...names], { encoding: "utf8" }).trim().split(/\s+/);
function compile(source, libraries) {
  const output = path.join(work, path.basename(source, ".c"));
  execFileSync("cc", ["-O2", "-o", output, path.join(root, "bench/startup", source), ...pkg(libraries)]);
  return output;
}
const bare = compile("bare_webview.c", ["webkit2gtk-4.1", "gtk+-3.0"]);
const watcher = compile("screen_settle.c", ["x11", "xext"]);

function runInvoke(dataHome, calls) {
  const input = calls.map((call) => JSON.stringify(call)).join("\n") + "\n";
  const output = execFileSync(INVOKE, ["--data-dir", path.join(dataHome, "app.quorvel.tindlewick")], { input, encoding: "utf8", maxBuffer: 1 << 28, stdio: ["pipe", "pipe", "ignore"] });
  return output.trim().split("\n").map((line) => {
    const answer = JSON.parse(line);
    if (!("ok" in answer)) throw new Error(line);
    return answer.ok;
  });
}

/** A project of 2,000 scenes of about 400 words: 10 books of 20 chapters of 10 scenes. */
function makeLargeProject(dataHome) {
  const [project] = runInvoke(dataHome, [{ cmd: "create_project", args: { title: "Large", genres: [] } }]);
  const books = runInvoke(dataHome, Array.from({ length: 10 }, (_, b) => ({ cmd: "create_book", args: { projectId: project.id, title: `Book ${b + 1}`, description: null, imageUrl: null } })));
  const chapters = runInvoke(dataHome, books.flatMap((book) => Array.from({ length: 20 }, (_, c) => ({ cmd: "create_chapter", args: { bookId: book.id, title: `Chapter ${c + 1}`, summary: null, imageUrl: null } }))));
  const text = `<p>${"the harbour lantern keeper walked to the quiet water ".repeat(44)}</p>`;
  runInvoke(dataHome, chapters.flatMap((chapter) => Array.from({ length: SCENES / chapters.length }, (_, s) => ({ cmd: "create_scene", args: { chapterId: chapter.id, title: `Scene ${s + 1}`, content: text, mood: null, timeOfDay: null, status: null, povCharacterId: null, imageUrl: null } }))));
}

function descendants(pid) {
  const children = new Map();
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, "utf8");
      const parent = Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
      children.set(parent, [...(children.get(parent) ?? []), Number(entry)]);
    } catch {
      // gone meanwhile
    }
  }
  const all = [];
  for (const queue = [pid]; queue.length > 0; ) {
    const next = queue.shift();
    all.push(next);
    queue.push(...(children.get(next) ?? []));
  }
  return all;
}

function pssMegabytes(pid) {
  let kilobytes = 0;
  for (const member of descendants(pid)) {
    try {
      const match = readFileSync(`/proc/${member}/smaps_rollup`, "utf8").match(/^Pss:\s+(\d+) kB/m);
      if (match) kilobytes += Number(match[1]);
    } catch {
      // gone meanwhile
    }
  }
  return kilobytes / 1024;
}

const nowMs = () => Number(process.hrtime.bigint()) / 1e6;
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

/** One start of `binary` with `dataHome`: ms to visually complete and PSS in MB at idle. */
async function start(binary, dataHome) {
  const watch = spawn(watcher, ["1280", "800", String(SETTLE_MS), String(LIMIT_MS)], { stdio: ["ignore", "pipe", "inherit"] });
  let frames = "";
  watch.stdout.on("data", (chunk) => (frames += chunk));
  while (!frames.includes("]")) await sleep(5); // the first picture: the screen before the start
  // Classic scrollbars on both sides: an overlay scrollbar fades for seconds after a page taller than
  // the window appears, which the screen watcher would count as the page still drawing.
  const env = { ...process.env, GTK_OVERLAY_SCROLLING: "0", XDG_DATA_HOME: dataHome, XDG_CACHE_HOME: path.join(dataHome, "cache") };
  const startedAt = nowMs();
  const child = spawn(binary, [], { env, stdio: "ignore" });
  const exited = new Promise((resolve) => child.on("exit", resolve));
  await new Promise((resolve) => watch.on("exit", resolve));
  const seen = JSON.parse(frames);
  const final = seen.at(-1);
  const firstFinal = seen.find((frame) => frame[1] === final[1] && frame[0] >= startedAt);
  if (!firstFinal || seen.length < 2) throw new Error(`${path.basename(binary)} showed nothing`);
  await sleep(IDLE_MS);
  const memory = pssMegabytes(child.pid);
  child.kill("SIGTERM");
  await exited;
  return { ms: firstFinal[0] - startedAt, memory };
}

try {
  const homes = { bare: path.join(work, "bare"), empty: path.join(work, "empty"), large: path.join(work, "large") };
  makeLargeProject(homes.large);
  const cases = [
    ["bare web view", bare, homes.bare],
    ["app, empty", APP, homes.empty],
    ["app, 2,000 scenes", APP, homes.large],
  ];
  for (const [, binary, home] of cases) await start(binary, home); // first starts set the folders up
  const results = cases.map(() => ({ ms: [], memory: [] }));
  for (let round = 0; round < ROUNDS; round += 1) {
    for (const [index, [, binary, home]] of cases.entries()) {
      const { ms, memory } = await start(binary, home);
      results[index].ms.push(ms);
      results[index].memory.push(memory);
    }
  }
  const base = { ms: median(results[0].ms), memory: median(results[0].memory) };
  for (const [index, [name]] of cases.entries()) {
    const ms = median(results[index].ms);
    const memory = median(results[index].memory);
    const ratios = index === 0 ? "" : `   ratio ${(ms / base.ms).toFixed(2)} / ${(memory / base.memory).toFixed(2)}`;
    console.log(`${name.padEnd(20)} visually complete ${ms.toFixed(0).padStart(5)} ms   idle PSS ${memory.toFixed(1).padStart(6)} MB${ratios}`);
  }
  console.log(`(medians of ${ROUNDS} interleaved rounds; ratios are to the bare web view)`);
} finally {
  rmSync(work, { recursive: true, force: true });
}
await projectOpening(ROUNDS);
