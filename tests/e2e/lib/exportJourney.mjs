// The export journey in the real window: a project with a small book, "Export book" from the
// header, a style and a format chosen, "Export" pressed, and the native save dialog answered by
// typing a path into its name field, as the author would.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { existsSync } from "node:fs";
import { mkdtemp } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { By, until } from "selenium-webdriver";
import { ok } from "./app.mjs";
import { byText, clickWhenReady } from "./page.mjs";
import { createScene } from "./records.mjs";
import { skipWelcomeTour } from "./tour.mjs";
import { waitFor } from "./wait.mjs";

export const WAIT_MS = 30_000;
export const hasXdotool = spawnSync("xdotool", ["version"]).status === 0;

export const SCENES = [
  ["Harbour", "<p>The tide came in at dusk.</p><p>Gulls <strong>cried</strong> over the quay.</p>"],
  ["Harbour", "<p>Night fell and the lamps were lit.</p>"],
  ["Inland", "<p>The road climbed into the hills.</p>"],
];

/** A project holding one book "Salt Road" with two chapters and three scenes. */
async function makeBook(app) {
  const project = await ok(app.invoke("create_project", { title: "Export Journey", genres: [] }));
  const book = await ok(app.invoke("create_book", { projectId: project.id, title: "Salt Road", description: null, imageUrl: null }));
  const chapters = new Map();
  for (const [title, content] of SCENES) {
    if (!chapters.has(title)) {
      chapters.set(title, await ok(app.invoke("create_chapter", { bookId: book.id, title, summary: null, imageUrl: null })));
    }
    await createScene(app, chapters.get(title).id, "Scene", content);
  }
  return { projectId: project.id, bookId: book.id };
}

async function freshFolder() {
  return mkdtemp(path.join(tmpdir(), "quorvel-export-e2e-"));
}

/** Every export test's opening: an app from `launch` holding the book, and an empty folder to export into. */
export async function startWithBook(launch) {
  const app = await launch();
  const { projectId, bookId } = await makeBook(app);
  return { app, projectId, bookId, folder: await freshFolder() };
}

/** Opens the project (in `mode`, or where it is shown when `mode` is null) and its export dialog from the header. */
export async function openExportDialog(app, projectId, { mode = "plan" } = {}) {
  const { driver } = app;
  // The Plan tab's welcome tour would cover the header.
  await skipWelcomeTour(app);
  if (mode) await driver.executeScript("window.location.hash = arguments[0];", `#/projects/${projectId}?mode=${mode}`);
  await clickWhenReady(driver, By.css('button[title="Export book"]'), WAIT_MS);
  await waitFor(driver, until.elementLocated(byText("h2", "Export Book")), WAIT_MS);
}

export async function closeExportDialog(app) {
  const { driver } = app;
  await driver.findElement(byText("button", "Cancel")).click();
  await waitFor(driver, async () => (await driver.findElements(byText("h2", "Export Book"))).length === 0, WAIT_MS, "the export dialog to close");
}

/** Shows the project's Finalize tab and waits until the designer holds the book's layout (its pages are drawn). */
export async function openDesigner(app, projectId) {
  const { driver } = app;
  await driver.executeScript("window.location.hash = arguments[0];", `#/projects/${projectId}?mode=finalize`);
  await waitFor(driver, until.elementLocated(By.css('[data-testid="spread"] [data-page-number]')), WAIT_MS);
  await clickWhenReady(driver, By.xpath('//*[@data-testid="finalize-settings"]//button[@role="tab"][normalize-space()="Content"]'), WAIT_MS);
}

/** Types the author's name into the designer's empty field, key by key as the author does. */
export async function designerAuthorName(app, name) {
  const field = await waitFor(app.driver, until.elementLocated(By.css('input[placeholder="Your name as it appears on the title page"]')), WAIT_MS);
  await field.sendKeys(name);
  assert.equal(await field.getAttribute("value"), name);
}

/** Flips one of the designer's matter checkboxes by its label. */
export async function designerToggle(app, label) {
  const box = await app.driver.findElement(By.xpath(`//label[span[normalize-space()=${JSON.stringify(label)}]]/input[@type="checkbox"]`));
  const before = await box.isSelected();
  await box.click();
  assert.equal(await box.isSelected(), !before, `${label} did not change`);
}

/** Chooses a style ("Plain", "Finalized", "From Revision") and a format ("TXT", "DOCX", "EPUB"). */
export async function choose(app, style, format) {
  const { driver } = app;
  for (const label of [style, format]) {
    await driver.findElement(By.xpath(`//button[@role="radio"][span[normalize-space()=${JSON.stringify(label)}]]`)).click();
  }
}

function saveDialogWindow() {
  const found = spawnSync("xdotool", ["search", "--sync", "--onlyvisible", "--name", "^Save File$"], { encoding: "utf8", timeout: WAIT_MS });
  const window = found.stdout.trim().split("\n").filter(Boolean)[0];
  assert.ok(window, `the save dialog did not open: ${found.stderr}`);
  spawnSync("xdotool", ["windowfocus", "--sync", window], { timeout: 10_000 });
  return window;
}

/** Presses "Export" and answers the save dialog with `target`, or cancels it when `target` is null. */
export async function exportTo(app, target) {
  const { driver } = app;
  await driver.findElement(byText("button", "Export")).click();
  saveDialogWindow();
  if (target === null) {
    spawnSync("xdotool", ["key", "--clearmodifiers", "Escape"]);
  } else {
    // The name field has the suggested name selected; an absolute path in it names the folder too.
    spawnSync("xdotool", ["key", "--clearmodifiers", "ctrl+a"]);
    spawnSync("xdotool", ["type", "--clearmodifiers", "--delay", "15", target]);
    spawnSync("xdotool", ["key", "--clearmodifiers", "Return"]);
  }
  await waitFor(driver, async () => (await driver.findElements(byText("button", "Export"))).length > 0, WAIT_MS, 'the "Export" button after the save dialog');
}

/** The success line, waiting for it. */
export async function successLine(app) {
  return waitFor(app.driver, async () => {
    const [line] = await app.driver.findElements(By.css('[role="status"]'));
    return line ? line.getText() : null;
  }, WAIT_MS, "a status line");
}

export async function statusLines(app) {
  const lines = await app.driver.findElements(By.css('[role="status"], [role="alert"]'));
  return Promise.all(lines.map((line) => line.getText()));
}

export function waitForFile(file, milliseconds = WAIT_MS) {
  return waitFor(null, () => existsSync(file), milliseconds, `${file} to be written`);
}

/** What the Finalize tab's designer keeps on this machine, as it writes it after a change. */
export async function mirrorLayout(app, projectId, bookId, layout) {
  await app.driver.executeScript(
    "localStorage.setItem(arguments[0], arguments[1]);",
    `finalize-layout:${projectId}:${bookId}`,
    JSON.stringify(layout),
  );
}
