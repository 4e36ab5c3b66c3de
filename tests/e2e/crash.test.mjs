// Words lost to a crash, in the real window: type in a scene, wait for "Saved", kill the app with
// SIGKILL, start it again on the same data folder and find the text; twice, each time adding more.
import assert from "node:assert/strict";
import { test } from "node:test";
import { Key, until } from "selenium-webdriver";
import { freshDataHome, ok } from "./lib/app.mjs";
import { appLauncher } from "./lib/launcher.mjs";
import { byText, openSceneInWrite } from "./lib/page.mjs";
import { seedScene } from "./lib/records.mjs";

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
    await app.driver.wait(until.elementLocated(byText("span", "Unsaved")), WAIT_MS);
    await app.driver.wait(until.elementLocated(byText("span", "Saved")), WAIT_MS);

    process.kill(pid, "SIGKILL");
    await app.quit().catch(() => undefined);
    ({ app, pid } = await launchOn(home));
    const stored = await ok(app.invoke("get_scene", { sceneId: ids.sceneId }));
    assert.equal(stored.content, `<p>${typed.join(" ")}</p>`, `after kill ${cycle}`);
  }
  console.log(`window kill cycles: ${CYCLES}, texts checked ${CYCLES}, lost 0`);
  await app.quit();
});
