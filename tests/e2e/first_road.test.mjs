// The first road of every author, on a fresh data folder: a project made on the home page opens in
// Plan; the sidebar's Create panel adds a book, a chapter and a scene; the scene opens in Write, takes
// text and is saved; after a restart the text is there. A character and a place come the same way.
import assert from "node:assert/strict";
import { test } from "node:test";
import { By, Key, until } from "selenium-webdriver";
import { writeFile } from "node:fs/promises";
import path from "node:path";
import { ok, repoRoot } from "./lib/app.mjs";
import { appLauncher } from "./lib/launcher.mjs";
import { byText, clickWhenReady } from "./lib/page.mjs";
import { waitForStored } from "./lib/records.mjs";
import { waitFor, waitForElement, withElement } from "./lib/wait.mjs";

const WAIT_MS = 20_000;
const TEXT = "The tide came in over the mudflats before dawn.";

const panel = (xpath) => By.xpath(`//*[@data-canvas-panel]${xpath}`);

const { launch, restart } = appLauncher({ skipTour: true });
let app;
let step = "start";

/** On a failure, a picture of the window and the step it stopped at, for whoever reads the log. */
async function keepEvidence(error) {
  const picture = await app?.driver.takeScreenshot().catch(() => null);
  if (picture) await writeFile(path.join(repoRoot, "build/e2e/first_road.png"), picture, "base64").catch(() => undefined);
  error.message = `at step "${step}": ${error.message}`;
  throw error;
}

const click = (driver, locator) => clickWhenReady(driver, locator, WAIT_MS);

async function type(driver, locator, text) {
  const field = await waitForElement(driver, locator, WAIT_MS);
  await field.sendKeys(text);
  return field;
}

/** The project's canvas data once `check` holds for it. */
const waitForData = (current, projectId, check) =>
  waitForStored(() => ok(current.invoke("fetch_canvas_data", { projectId })), (data) => check(data) && data, WAIT_MS);

/** Adds one record from the Create panel's name step and goes back to the first step. */
async function createFromPanel(driver, choice, name) {
  await click(driver, panel(`//button[normalize-space()=${JSON.stringify(choice)}]`));
  const nameField = panel("//input[@placeholder='Name...']");
  const field = await type(driver, nameField, name);
  await field.sendKeys(Key.ENTER);
  await withElement(driver, nameField, WAIT_MS, async (emptied) => (await emptied.getAttribute("value")) === "", `the name field emptied after ${name}`);
  await click(driver, panel("//button[normalize-space()='Back']"));
}

async function openSceneFromTree(driver, title) {
  await click(driver, By.css("[data-canvas-toolbar] button[aria-label='Story Tree']"));
  const row = await waitFor(driver, until.elementLocated(panel(`//*[@data-tree-row][.//span[normalize-space()=${JSON.stringify(title)}]]`)), WAIT_MS);
  await driver.actions({ async: true }).doubleClick(row).perform();
  await waitFor(driver, until.urlMatches(/mode=write/), WAIT_MS);
  await waitFor(driver, until.elementLocated(By.css(`input[value=${JSON.stringify(title)}]`)), WAIT_MS);
  // Found once the scene is shown: the editor drawn before it arrived may be replaced.
  return waitForElement(driver, By.css("[data-mode='write'] .ProseMirror"), WAIT_MS);
}

test("a new author makes a project, a book, a chapter, a scene, a character and a place, and the text is kept", () => firstRoad().catch(keepEvidence));

async function firstRoad() {
  app = await launch();
  let { driver } = app;

  step = "project";
  await click(driver, byText("button", "+ New Project"));
  await type(driver, By.css('[placeholder="e.g., The Midnight Garden"]'), "Tide Tables");
  await click(driver, byText("button", "Create Project"));
  await waitFor(driver, until.urlMatches(/#\/projects\/[0-9a-f-]{36}/), WAIT_MS);
  const projectId = (await driver.getCurrentUrl()).match(/#\/projects\/([0-9a-f-]{36})/)[1];

  step = "create panel";
  // The workspace opens in Plan, whose toolbar holds the Create panel.
  await click(driver, By.css("[data-canvas-toolbar] button[aria-label='Create']"));
  await createFromPanel(driver, "Book", "Ebb");
  await waitForData(app, projectId, (data) => data.books.length === 1);
  await createFromPanel(driver, "Chapter", "Low Water");
  await waitForData(app, projectId, (data) => data.chapters.length === 1);
  await createFromPanel(driver, "Scene", "Mudflats");
  const data = await waitForData(app, projectId, (value) => value.scenes.length === 1);
  assert.equal(data.books[0].title, "Ebb");
  assert.equal(data.chapters[0].title, "Low Water");
  assert.equal(data.scenes[0].chapter_id, data.chapters[0].id);
  await waitFor(driver, until.elementLocated(By.css(`[data-card='scene'][data-scene-id='${data.scenes[0].id}']`)), WAIT_MS);

  step = "character";
  await click(driver, panel("//button[normalize-space()='Character']"));
  await type(driver, By.css("[role='dialog'] [placeholder='Character name']"), "Marram");
  await click(driver, By.xpath("//*[@role='dialog']//button[@type='submit' and normalize-space()='Create Character']"));
  await waitFor(driver, until.elementLocated(panel("//*[normalize-space()='Marram']")), WAIT_MS);

  step = "place";
  await click(driver, By.css("[data-canvas-toolbar] button[aria-label='Create']"));
  await click(driver, panel("//button[normalize-space()='Place']"));
  await type(driver, By.css("[role='dialog'] [placeholder='Place name']"), "The Saltings");
  await click(driver, By.xpath("//*[@role='dialog']//button[@type='submit' and normalize-space()='Create Place']"));
  await waitFor(driver, until.elementLocated(panel("//*[normalize-space()='The Saltings']")), WAIT_MS);

  step = "write";
  const editor = await openSceneFromTree(driver, "Mudflats");
  await editor.click();
  await editor.sendKeys(TEXT);
  await waitFor(driver, until.elementLocated(byText("span", "Saved")), WAIT_MS);
  await waitForData(app, projectId, (value) => (value.scenes[0].content ?? "").includes(TEXT));

  step = "restart";
  app = await restart(app);
  driver = app.driver;
  const stored = await ok(app.invoke("fetch_canvas_data", { projectId }));
  assert.deepEqual(stored.characters.map((item) => item.name), ["Marram"]);
  assert.deepEqual(stored.places.map((item) => item.name), ["The Saltings"]);
  await driver.executeScript("window.location.hash = arguments[0];", `#/projects/${projectId}?mode=plan`);
  await openSceneFromTree(driver, "Mudflats");
  await withElement(driver, By.css("[data-mode='write'] .ProseMirror"), WAIT_MS, async (reopened) => (await reopened.getText()) === TEXT, "the stored text in the editor");
}
