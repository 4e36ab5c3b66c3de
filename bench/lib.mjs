// What the window benchmarks share: the median of a run's samples, prose of a known size, a project
// of scenes of given sizes, and interface modules compiled to plain modules so that Node can time
// them outside the window.
import { mkdir, mkdtemp, readdir, readFile, writeFile } from "node:fs/promises";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { ok } from "../tests/e2e/lib/app.mjs";

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");
const ts = createRequire(new URL("../tests/e2e/package.json", import.meta.url))("typescript");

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
