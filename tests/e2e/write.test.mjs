// The author's day in the Write tab: open a scene, type a paragraph, see it saved, and find the text
// and the day's words after a restart; then type and close the window at once, and find the text.
import assert from "node:assert/strict";
import { test } from "node:test";
import { until } from "selenium-webdriver";
import { freshDataHome, ok } from "./lib/app.mjs";
import { appLauncher } from "./lib/launcher.mjs";
import { byText, openSceneInWrite } from "./lib/page.mjs";
import { seedScene, storedSceneContent } from "./lib/records.mjs";
import { waitFor } from "./lib/wait.mjs";
import { hasXdotool, isRunning, pressInWindow } from "./lib/window.mjs";

const WAIT_MS = 20_000;
const PARAGRAPH = "The lighthouse keeper counted the ships until the fog came in";
const LAST_WORDS = "Then the lamp went out";

const { launch, launchRecordingPid } = appLauncher();
let app;

const openScene = (driver, ids) => openSceneInWrite(driver, ids, "Night Watch", WAIT_MS);

test("a typed paragraph is saved, and after a restart the text and the day's words are there", async () => {
  app = await launch();
  const ids = await seedScene(app);
  const editor = await openScene(app.driver, ids);
  await editor.click();
  await editor.sendKeys(PARAGRAPH);
  await waitFor(app.driver, until.elementLocated(byText("span", "Unsaved")), WAIT_MS);
  await waitFor(app.driver, until.elementLocated(byText("span", "Saved")), WAIT_MS);

  await app.quit();
  app = await launch({ dataHome: app.dataHome });
  assert.equal(await storedSceneContent(app, ids.sceneId), `<p>${PARAGRAPH}</p>`);
  const stats = await ok(app.invoke("get_writing_stats", {}));
  const today = stats.daily.find((day) => day.date === stats.server_date);
  assert.ok(today, JSON.stringify(stats.daily));
  assert.equal(today.words_added, PARAGRAPH.split(" ").length);
  assert.equal(stats.goals.daily.today_added, PARAGRAPH.split(" ").length);

  const reopened = await openScene(app.driver, ids);
  assert.equal(await reopened.getText(), PARAGRAPH);
  await app.quit();
});

function waitForExit(pid, milliseconds) {
  return waitFor(null, () => !isRunning(pid), milliseconds, `process ${pid} to end`, 100);
}

test("text typed right before the window closes is kept", { skip: !hasXdotool && "needs xdotool" }, async () => {
  // Its process id, for closing that window alone.
  const { app: recorded, pid } = await launchRecordingPid({ folder: await freshDataHome() });
  app = recorded;
  const ids = await seedScene(app);
  const editor = await openScene(app.driver, ids);
  await editor.click();
  await editor.sendKeys(LAST_WORDS);
  // Ctrl+W sent to this app's own window, well inside the autosave's pause; other tests' windows
  // share the display.
  pressInWindow(pid, "ctrl+w");
  assert.ok(await waitForExit(pid, 15_000), "the app did not end after Ctrl+W");
  const { dataHome } = app;
  await app.quit().catch(() => undefined);
  app = await launch({ dataHome });
  assert.equal(await storedSceneContent(app, ids.sceneId), `<p>${LAST_WORDS}</p>`);
  await app.quit();
});
