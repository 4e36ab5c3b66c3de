// What the window benchmarks share: the median of a run's samples, prose of a known size, a project
// of scenes of given sizes, the headless runner's calls and a canvas project seeded through it, and
// interface modules compiled to plain modules so that Node can time
// them outside the window.
import { spawnSync } from "node:child_process";
import { mkdir, mkdtemp, readdir, readFile, rm, writeFile } from "node:fs/promises";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { ok } from "../tests/e2e/lib/app.mjs";

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");
const ts = createRequire(new URL("../tests/e2e/package.json", import.meta.url))("typescript");
const runner = process.env.QUORVEL_INVOKE ?? path.join(root, "build/bin/quorvel-invoke");

/** Runs `calls` ({cmd, args}) in order in one headless runner on `appDataDir`: their values and the wall time. */
export function runnerCalls(appDataDir, calls) {
  const input = calls.map((call) => JSON.stringify(call)).join("\n") + "\n";
  const start = performance.now();
  const run = spawnSync(runner, ["--data-dir", appDataDir], { input, encoding: "utf8", maxBuffer: 1 << 30 });
  const ms = performance.now() - start;
  if (run.status !== 0) throw new Error(`${runner} ended with ${run.status}: ${run.stderr}`);
  const answers = run.stdout.trim().split("\n").map((text) => JSON.parse(text));
  if (answers.length !== calls.length) throw new Error(`${calls.length} calls, ${answers.length} answers`);
  const values = answers.map((answer, i) => {
    if (!("ok" in answer)) throw new Error(`${calls[i].cmd}: ${JSON.stringify(answer)}`);
    return answer.ok;
  });
  return { values, ms };
}

/**
 * A project of `sceneCount` scenes in 4 books of 40 chapters, written through the runner before the
 * window starts: every scene placed on the canvas (and `anchors` anchors), 3 in 4 linked to the next,
 * each scene holding `content`. Checks what was stored and answers the project's id.
 */
export function seedCanvasProject(appDataDir, sceneCount, { content, anchors = 0 }) {
  const calls = (list) => runnerCalls(appDataDir, list).values;
  const [project] = calls([{ cmd: "create_project", args: { title: "Large", genres: [] } }]);
  const book = (b) => ({ projectId: project.id, title: `Book ${b}`, description: null, imageUrl: null });
  const books = calls([0, 1, 2, 3].map((b) => ({ cmd: "create_book", args: book(b) })));
  const chapter = (c) => ({ bookId: books[c % 4].id, title: `Chapter ${c}`, summary: null, imageUrl: null });
  const chapters = calls(Array.from({ length: 40 }, (_, c) => ({ cmd: "create_chapter", args: chapter(c) })));
  const scene = (s) => ({
    chapterId: chapters[s % 40].id,
    title: `Scene ${s}`,
    content,
    mood: "calm",
    timeOfDay: "night",
    status: null,
    povCharacterId: null,
    imageUrl: null,
  });
  const scenes = calls(Array.from({ length: sceneCount }, (_, s) => ({ cmd: "create_scene", args: scene(s) })));
  const place = (type, id, x, y, width, height) => ({ entity_type: type, entity_id: id, x, y, width, height, collapsed: false });
  const positions = scenes.map(({ id }, s) => place("scene", id, (s % 50) * 264, Math.floor(s / 50) * 260, 240, 200));
  for (let a = 0; a < anchors; a += 1) positions.push(place("anchor", `anchor-${a}`, a * 7, -100, 12, 12));
  const connectionCount = Math.floor((sceneCount * 3) / 4);
  const connections = scenes.slice(0, connectionCount).map(({ id }, s) => ({
    from_type: "scene",
    from_id: id,
    to_type: "scene",
    to_id: scenes[s + 1].id,
    connection_type: "scene_to_scene",
    label: null,
    source_handle: null,
    target_handle: null,
  }));
  calls([
    { cmd: "save_canvas_positions", args: { projectId: project.id, positions } },
    { cmd: "save_canvas_connections", args: { projectId: project.id, connections } },
  ]);
  const [stored] = calls([{ cmd: "fetch_canvas_data", args: { projectId: project.id } }]);
  const counts = [stored.scenes.length, stored.positions.length, stored.connections.length].join(", ");
  if (counts !== [sceneCount, sceneCount + anchors, connectionCount].join(", ")) throw new Error(`stored scenes, positions, connections: ${counts}`);
  return project.id;
}

/**
 * Stores, through the app's bridge, a project with one book and chapter holding a scene of each
 * size in `sizes` (words of seeded prose; none for 0). Answers the project and the scenes in that
 * order, each as { id, title, content, words }.
 */
export async function seedSizedScenes(app, sizes) {
  const project = await ok(app.invoke("create_project", { title: "Benchmark", genres: [] }));
  const book = await ok(
    app.invoke("create_book", { projectId: project.id, title: "Book", description: null, imageUrl: null }),
  );
  const chapter = await ok(
    app.invoke("create_chapter", { bookId: book.id, title: "Chapter", summary: null, imageUrl: null }),
  );
  const scenes = [];
  for (const words of sizes) {
    const content = words === 0 ? null : proseHtml(words, seededNumbers());
    const title = `Scene of ${words} words`;
    const args = {
      chapterId: chapter.id,
      title,
      content,
      mood: null,
      timeOfDay: null,
      status: null,
      povCharacterId: null,
      imageUrl: null,
    };
    scenes.push({ id: (await ok(app.invoke("create_scene", args))).id, title, content, words });
  }
  return { project, scenes };
}

export function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

const VOCABULARY = (
  "the harbour lantern tide keeper fog rope gull stone night bell and of a to in was she he it that " +
  "with for on as his her they at by from but not this had were which be have one all their there " +
  "window morning water light shadow door quiet voice letter answer river garden silver iron winter"
).split(" ");

/** The same sequence of numbers on every run from the same seed. */
export function seededNumbers(seed = 7) {
  let state = seed;
  return () => (state = (state * 1103515245 + 12345) % 2147483648);
}

/** Paragraphs of 120 to 320 words, with sentences, as prose is; `emphasis` puts some words in <em>. */
export function proseHtml(words, next, { emphasis = false } = {}) {
  const paragraphs = [];
  for (let written = 0; written < words; ) {
    const length = Math.min(120 + (next() % 200), words - written);
    const parts = [];
    for (let i = 0; i < length; i += 1) {
      let word = VOCABULARY[next() % VOCABULARY.length];
      if (i === 0 || parts[i - 1].endsWith(".")) word = word[0].toUpperCase() + word.slice(1);
      if (emphasis && next() % 40 === 0) word = `<em>${word}</em>`;
      if (i === length - 1 || next() % 14 === 0) word += ".";
      parts.push(word);
    }
    paragraphs.push(`<p>${parts.join(" ")}</p>`);
    written += length;
  }
  return paragraphs.join("");
}

/** The modules of a folder below ui/, tests and test data left out, as paths below ui/. */
export async function uiModules(folder) {
  const files = await readdir(path.join(root, "ui", folder));
  return files.filter((file) => file.endsWith(".ts") && !file.endsWith(".test.ts") && file !== "testData.ts").map((file) => `${folder}/${file}`);
}

/**
 * `files` (paths below ui/) compiled into one temporary folder, their relative imports pointing at
 * the compiled files; answers the import of one of them.
 */
export async function compileUi(files) {
  const out = await mkdtemp(path.join(tmpdir(), "quorvel-ui-"));
  for (const relative of files) {
    const text = await readFile(path.join(root, "ui", relative), "utf8");
    const { outputText } = ts.transpileModule(text, { compilerOptions: { module: ts.ModuleKind.ESNext, target: ts.ScriptTarget.ES2022 } });
    const target = path.join(out, relative.replace(/\.ts$/, ".mjs"));
    await mkdir(path.dirname(target), { recursive: true });
    await writeFile(target, outputText.replace(/from "(\.\.?\/[^"]+)"/g, 'from "$1.mjs"'));
  }
  return (relative) => import(pathToFileURL(path.join(out, relative.replace(/\.ts$/, ".mjs"))).href);
}

/** The prose books the pagination and book-model benchmarks lay out, the largest with a novel's chapters. */
export const PROSE_BOOK_SIZES = [
  { words: 15_000, chapters: 5 },
  { words: 75_000, chapters: 25 },
  { words: 150_000, chapters: 50 },
  { words: 211_000, chapters: 138 },
];

/** A source file's path as a module specifier for an entry written by `bundleForPage`. */
export const sourceModule = (file) => JSON.stringify(path.join(root, file));

/**
 * `entrySource`, a module that sets a global of the page, bundled from the source tree into one
 * script for the app's own page; the layout's font files come from the app's own build plugin.
 */
export async function bundleForPage(entrySource, name) {
  const { build, loadConfigFromFile } = await import("vite");
  const out = await mkdtemp(path.join(tmpdir(), `quorvel-${name}-`));
  const entry = path.join(out, "entry.ts");
  await writeFile(entry, entrySource);
  const app = await loadConfigFromFile({ command: "build", mode: "production" }, path.join(root, "vite.config.ts"));
  const plugins = (app?.config.plugins ?? []).flat().filter((plugin) => plugin && /font/i.test(plugin.name ?? ""));
  await build({
    root,
    configFile: false,
    plugins,
    logLevel: "silent",
    build: {
      outDir: out,
      emptyOutDir: false,
      minify: false,
      lib: { entry, formats: ["iife"], name, fileName: () => "bundle.js" },
    },
  });
  const script = await readFile(path.join(out, "bundle.js"), "utf8");
  await rm(out, { recursive: true, force: true });
  return script;
}
