// The first opening of a project after a start of the app, in the real window through
// WebKitWebDriver (started from bench/startup_window.mjs):
//   - "Create Project" pressed in the new-project dialog (title and logline typed) until the
//     workspace shows its Plan pane;
//   - a 122,000-word project (60 scenes of about 2,030 words in 3 books of 10 chapters, no stored
//     canvas layout, as an imported novel is) opened from the home page until its Plan tab shows
//     its cards, and then its Write tab, chosen for the first time, until the editor holds the
//     scene's text and takes the caret.
// Each figure runs from the press (or the address set) to the end of the first frame that shows the
// result, with one task hop so that the frame's drawing is counted; every round is a new start of
// the app, so each open fetches and compiles its screens' code as an author's first open does.
// The figures are medians of the rounds, set against the 500 ms an author should wait at most.
import { mkdtempSync, rmSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import path from "node:path";
import { appIdentifier, startApp } from "../../tests/e2e/lib/app.mjs";
import { skipWelcomeTour } from "../../tests/e2e/lib/tour.mjs";
import { median, proseHtml, runnerCalls, seededNumbers } from "../lib.mjs";

const { By, until } = createRequire(new URL("../../tests/e2e/package.json", import.meta.url))("selenium-webdriver");

const WAIT_MS = 120_000;
const GOAL_MS = 500;
const HOME_REST_MS = Number(process.env.QUORVEL_HOME_REST_MS || 2000);
const BOOKS = 3;
const CHAPTERS_PER_BOOK = 10;
const SCENES_PER_CHAPTER = 2;
const PROJECT_WORDS = 122_000;

/** The 122,000-word project, written through the headless runner: its id. */
function seedNovel(dataHome) {
  const appDataDir = path.join(dataHome, appIdentifier);
  const calls = (list) => runnerCalls(appDataDir, list).values;
  const [project] = calls([{ cmd: "create_project", args: { title: "Imported Novel", genres: [] } }]);
  const books = calls(
    Array.from({ length: BOOKS }, (_, b) => ({ cmd: "create_book", args: { projectId: project.id, title: `Part ${b + 1}`, description: null, imageUrl: null } })),
  );
  const chapters = calls(
    books.flatMap((book) =>
      Array.from({ length: CHAPTERS_PER_BOOK }, (_, c) => ({ cmd: "create_chapter", args: { bookId: book.id, title: `Chapter ${c + 1}`, summary: null, imageUrl: null } })),
    ),
  );
  const sceneCount = chapters.length * SCENES_PER_CHAPTER;
  const next = seededNumbers(11);
  const words = Math.ceil(PROJECT_WORDS / sceneCount);
  calls(
    chapters.flatMap((chapter) =>
      Array.from({ length: SCENES_PER_CHAPTER }, (_, s) => ({
        cmd: "create_scene",
        args: { chapterId: chapter.id, title: `Scene ${s + 1}`, content: proseHtml(words, next), mood: null, timeOfDay: null, status: null, povCharacterId: null, imageUrl: null },
      })),
    ),
  );
  const [listed] = calls([{ cmd: "list_projects", args: {} }]);
  const total = listed.find((entry) => entry.id === project.id)?.total_words ?? 0;
  if (total < PROJECT_WORDS) throw new Error(`the project holds ${total} words`);
  return project.id;
}

// In the page: runs `act` (a script's text), then looks at every frame until `ready` holds; answers
// the milliseconds to the end of that frame. The figure is kept in the page and asked for later, so
// a page busy for long holds no script open.
const TIMED = `
  const [act, ready] = arguments;
  window.__openMs = null;
  const done = new Function(ready);
  const start = performance.now();
  const look = () => {
    if (!done()) return requestAnimationFrame(look);
    requestAnimationFrame(() => {
      const channel = new MessageChannel();
      channel.port1.onmessage = () => (window.__openMs = performance.now() - start);
      channel.port2.postMessage(0);
    });
  };
  new Function(act)();
  requestAnimationFrame(look);`;

async function timed(driver, act, ready) {
  await driver.executeScript(TIMED, act, ready);
  let ms = null;
  await driver.wait(async () => (ms = await driver.executeScript("return window.__openMs")) !== null, WAIT_MS);
  return ms;
}

/** The home page shown, then left alone for `HOME_REST_MS`, as an author looks at it before choosing. */
async function atRestOnHome(driver) {
  await driver.wait(until.elementLocated(By.xpath("//button[normalize-space()='+ New Project']")), WAIT_MS);
  await new Promise((resolve) => setTimeout(resolve, HOME_REST_MS));
}

const PLAN_SHOWN = `return !!document.querySelector('[data-mode="plan"]:not(.hidden) .react-flow')`;
const CARDS_SHOWN = `return [...document.querySelectorAll('[data-mode="plan"] .react-flow__node')].some((node) => node.style.visibility !== "hidden")`;
const EDITOR_READY = `
  const editor = document.querySelector('[data-mode="write"]:not(.hidden) .ProseMirror')?.editor;
  if (!editor || !editor.isEditable || editor.state.doc.textContent.length === 0) return false;
  editor.commands.focus("start");
  return true;`;

async function createRound(dataHome) {
  const app = await startApp({ dataHome });
  try {
    const { driver } = app;
    await atRestOnHome(driver);
    await driver.findElement(By.xpath("//button[normalize-space()='+ New Project']")).click();
    const title = await driver.wait(until.elementLocated(By.css("[placeholder='e.g., The Midnight Garden']")), WAIT_MS);
    await title.sendKeys("The Lantern Keeper");
    await driver.findElement(By.css("textarea")).sendKeys("A keeper counts the ships that never come home.");
    return await timed(driver, `[...document.querySelectorAll("button")].find((b) => b.textContent === "Create Project").click();`, PLAN_SHOWN);
  } finally {
    await app.quit();
  }
}

async function novelRound(dataHome, projectId) {
  const app = await startApp({ dataHome });
  try {
    const { driver } = app;
    await atRestOnHome(driver);
    const plan = await timed(driver, `window.location.hash = "#/projects/${projectId}";`, CARDS_SHOWN);
    await new Promise((resolve) => setTimeout(resolve, 500));
    const write = await timed(driver, `[...document.querySelectorAll('[role="tablist"] button')].find((b) => b.textContent === "Write").click();`, EDITOR_READY);
    return { plan, write };
  } finally {
    await app.quit();
  }
}

export async function projectOpening(rounds) {
  const work = mkdtempSync(path.join(tmpdir(), "quorvel-open-"));
  try {
    const empty = path.join(work, "empty");
    const novel = path.join(work, "novel");
    const projectId = seedNovel(novel);
    for (const home of [empty, novel]) {
      // The first start sets the folder up; the tour is marked seen so that it covers nothing timed.
      const app = await startApp({ dataHome: home });
      await skipWelcomeTour(app);
      await app.quit();
    }
    const figures = { create: [], plan: [], write: [] };
    for (let round = 0; round < rounds; round += 1) {
      figures.create.push(await createRound(empty));
      const { plan, write } = await novelRound(novel, projectId);
      figures.plan.push(plan);
      figures.write.push(write);
    }
    const line = (name, values) => {
      const ms = median(values);
      console.log(`${name.padEnd(44)} ${ms.toFixed(0).padStart(5)} ms   ${(ms / GOAL_MS).toFixed(2)} of the ${GOAL_MS} ms goal   (${values.map((v) => v.toFixed(0)).join(", ")})`);
    };
    line("Create Project to the workspace", figures.create);
    line("first Plan open, 122,000 words", figures.plan);
    line("first Write open, 122,000 words", figures.write);
    console.log(`(medians of ${rounds} rounds, each a new start of the app)`);
  } finally {
    rmSync(work, { recursive: true, force: true });
  }
}
