// The author's day in the Write tab: open a scene, type a paragraph, see it saved, and find the text
// and the day's words after a restart; then type and close the window at once, and find the text.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { chmod, readFile, writeFile } from "node:fs/promises";
import path from "node:path";
import { after, test } from "node:test";
import { By, until } from "selenium-webdriver";
import { appBinary, freshDataHome, startApp } from "./lib/app.mjs";

const hasXdotool = spawnSync("xdotool", ["version"]).status === 0;

const WAIT_MS = 20_000;
const PARAGRAPH = "The lighthouse keeper counted the ships until the fog came in";
const LAST_WORDS = "Then the lamp went out";

const byText = (tag, text) => By.xpath(`//${tag}[normalize-space()=${JSON.stringify(text)}]`);

// Every app this file starts, so none outlives it when a test fails half-way.
const started = [];
let app;

async function launch(options) {
  const next = await startApp(options);
  started.push(next);
  return next;
}

after(async () => {
  for (const each of started) await each.quit().catch(() => undefined);
});

async function ok(reply) {
  const answer = await reply;
  assert.ok("ok" in answer, JSON.stringify(answer));
  return answer.ok;
}

/** A project with one book, one chapter and one empty scene. */
async function makeScene(current) {
  const project = await ok(current.invoke("create_project", { title: "Harbour Lights", genres: [] }));
  const book = await ok(current.invoke("create_book", { projectId: project.id, title: "Book One", description: null, imageUrl: null }));
  const chapter = await ok(current.invoke("create_chapter", { bookId: book.id, title: "Fog", summary: null, imageUrl: null }));
  const scene = await ok(
    current.invoke("create_scene", {
      chapterId: chapter.id,
      title: "Night Watch",
      content: null,
      mood: null,
      timeOfDay: null,
      status: null,
      povCharacterId: null,
      imageUrl: null,
    }),
  );
  return { projectId: project.id, sceneId: scene.id };
}

async function openScene(driver, { projectId, sceneId }) {
  await driver.executeScript("window.location.hash = arguments[0];", `#/projects/${projectId}?mode=write&scene=${sceneId}`);
  const editor = await driver.wait(until.elementLocated(By.css(".ProseMirror")), WAIT_MS);
  await driver.wait(until.elementLocated(By.css('input[value="Night Watch"]')), WAIT_MS);
  return editor;
}

async function storedContent(current, sceneId) {
  const scene = await ok(current.invoke("get_scene", { sceneId }));
  return scene.content ?? "";
}

test("a typed paragraph is saved, and after a restart the text and the day's words are there", async () => {
  app = await launch();
  const ids = await makeScene(app);
  const editor = await openScene(app.driver, ids);
  await editor.click();
  await editor.sendKeys(PARAGRAPH);
  await app.driver.wait(until.elementLocated(byText("span", "Unsaved")), WAIT_MS);
  await app.driver.wait(until.elementLocated(byText("span", "Saved")), WAIT_MS);

  await app.quit();
  app = await launch({ dataHome: app.dataHome });
  assert.equal(await storedContent(app, ids.sceneId), `<p>${PARAGRAPH}</p>`);
  const stats = await ok(app.invoke("get_writing_stats", {}));
  const today = stats.daily.find((day) => day.date === stats.server_date);
  assert.ok(today, JSON.stringify(stats.daily));
  assert.equal(today.words_added, PARAGRAPH.split(" ").length);
  assert.equal(stats.goals.daily.today_added, PARAGRAPH.split(" ").length);

  const reopened = await openScene(app.driver, ids);
  assert.equal(await reopened.getText(), PARAGRAPH);
  await app.quit();
});

/** An app started through a small wrapper that records the app's process id, for closing that window alone. */
async function startRecordingPid() {
  const folder = await freshDataHome();
  const pidFile = path.join(folder, "app.pid");
  const wrapper = path.join(folder, "app.sh");
  await writeFile(wrapper, `#!/bin/sh\necho $$ > "${pidFile}"\nexec "${appBinary}" "$@"\n`);
  await chmod(wrapper, 0o755);
  const recorded = await launch({ binary: wrapper });
  return { recorded, pid: Number((await readFile(pidFile, "utf8")).trim()) };
}

function isRunning(pid) {
  try {
    process.kill(pid, 0);
    return true;
  } catch {
    return false;
  }
}

async function waitForExit(pid, milliseconds) {
  const deadline = Date.now() + milliseconds;
  while (isRunning(pid) && Date.now() < deadline) await new Promise((resolve) => setTimeout(resolve, 100));
  return !isRunning(pid);
}

test("text typed right before the window closes is kept", { skip: !hasXdotool && "needs xdotool" }, async () => {
  const { recorded, pid } = await startRecordingPid();
  app = recorded;
  const ids = await makeScene(app);
  const editor = await openScene(app.driver, ids);
  await editor.click();
  await editor.sendKeys(LAST_WORDS);
  // Ctrl+W sent to this app's own window, well inside the autosave's pause; other tests' windows
  // share the display.
  const windows = spawnSync("xdotool", ["search", "--onlyvisible", "--pid", String(pid)], { encoding: "utf8" }).stdout.trim().split("\n");
  for (const window of windows.filter(Boolean)) spawnSync("xdotool", ["windowfocus", window]);
  spawnSync("xdotool", ["key", "ctrl+w"]);
  assert.ok(await waitForExit(pid, 15_000), "the app did not end after Ctrl+W");
  const { dataHome } = app;
  await app.quit().catch(() => undefined);
  app = await launch({ dataHome });
  assert.equal(await storedContent(app, ids.sceneId), `<p>${LAST_WORDS}</p>`);
  await app.quit();
});
