// Words lost to a crash, in the real window: type in a scene, wait for "Saved", kill the app with
// SIGKILL, start it again on the same data folder and find the text; twice, each time adding more.
// And typing that never pauses, killed after 12 s: all but the last 10 s of it is stored.
import assert from "node:assert/strict";
import { test } from "node:test";
import { Key, until } from "selenium-webdriver";
import { freshDataHome, ok } from "./lib/app.mjs";
import { appLauncher } from "./lib/launcher.mjs";
import { byText, openSceneInWrite } from "./lib/page.mjs";
import { seedScene } from "./lib/records.mjs";
import { waitFor } from "./lib/wait.mjs";

const WAIT_MS = 20_000;
const CYCLES = Number(process.env.QUORVEL_WINDOW_KILL_CYCLES ?? 2);
const { launchRecordingPid } = appLauncher();

/** The app on `home`, through a wrapper there that records its process id. */
const launchOn = (home) => launchRecordingPid({ folder: home, dataHome: home });

test("text saved before a kill -9 is there after each restart", async () => {
  const home = await freshDataHome();
  let { app, pid } = await launchOn(home);
  const ids = await seedScene(app, { project: "Crash", book: "B", chapter: "C", scene: "Lamp Room" });

  const typed = [];
  for (let cycle = 1; cycle <= CYCLES; cycle += 1) {
    const editor = await openSceneInWrite(app.driver, ids, "Lamp Room", WAIT_MS);
    await editor.click();
    const words = `Cycle ${cycle} the keeper wrote another line`;
    await editor.sendKeys(Key.END, typed.length ? " " : "", words);
    typed.push(words);
    await waitFor(app.driver, until.elementLocated(byText("span", "Unsaved")), WAIT_MS);
    await waitFor(app.driver, until.elementLocated(byText("span", "Saved")), WAIT_MS);

    process.kill(pid, "SIGKILL");
    await app.quit().catch(() => undefined);
    ({ app, pid } = await launchOn(home));
    const stored = await ok(app.invoke("get_scene", { sceneId: ids.sceneId }));
    assert.equal(stored.content, `<p>${typed.join(" ")}</p>`, `after kill ${cycle}`);
  }
  console.log(`window kill cycles: ${CYCLES}, texts checked ${CYCLES}, lost 0`);
  await app.quit();
});

test("steady typing killed after 12 s keeps all but the last 10 s of text", async () => {
  const home = await freshDataHome();
  let { app, pid } = await launchOn(home);
  const ids = await seedScene(app, { project: "Steady", book: "B", chapter: "C", scene: "Long Night" });
  const editor = await openSceneInWrite(app.driver, ids, "Long Night", WAIT_MS);
  await editor.click();

  // No pause of 2.5 s ever comes: a word every few hundred milliseconds, each with the time it was in.
  const typed = [];
  const started = Date.now();
  for (let word = 1; Date.now() - started < 12_000; word += 1) {
    await editor.sendKeys(`${word === 1 ? "" : " "}w${word}`);
    typed.push({ text: `w${word}`, at: Date.now() });
    // The pace is the case itself: a word every 150 ms never leaves the 2.5 s pause the autosave waits for.
    await new Promise((resolve) => setTimeout(resolve, 150));
  }
  const killedAt = Date.now();
  process.kill(pid, "SIGKILL");
  await app.quit().catch(() => undefined);

  ({ app, pid } = await launchOn(home));
  const stored = await ok(app.invoke("get_scene", { sceneId: ids.sceneId }));
  const text = stored.content.replace(/<[^>]+>/g, "").trim();
  const all = typed.map((each) => each.text).join(" ");
  const promised = typed
    .filter((each) => each.at <= killedAt - 10_000)
    .map((each) => each.text)
    .join(" ");
  assert.ok(promised.length > 0, "some words were typed more than 10 s before the kill");
  // A save may catch a word half typed.
  assert.ok(all.startsWith(text), `the stored text is what was typed: ${text}`);
  assert.ok(text.length >= promised.length, `stored "${text}", typed more than 10 s before the kill "${promised}"`);
  console.log(`steady typing: ${all.length} characters typed, ${text.length} stored, ${promised.length} promised`);
  await app.quit();
});
