// Words lost to a crash, in the real window: type in a scene, wait for "Saved", kill the app with
// SIGKILL, start it again on the same data folder and find the text; twice, each time adding more.
import assert from "node:assert/strict";
import { chmod, readFile, writeFile } from "node:fs/promises";
import path from "node:path";
import { after, test } from "node:test";
import { By, Key, until } from "selenium-webdriver";
import { appBinary, freshDataHome, startApp } from "./lib/app.mjs";

const WAIT_MS = 20_000;
const CYCLES = Number(process.env.QUORVEL_WINDOW_KILL_CYCLES ?? 2);
const byText = (tag, text) => By.xpath(`//${tag}[normalize-space()=${JSON.stringify(text)}]`);

const started = [];
after(async () => {
  for (const each of started) await each.quit().catch(() => undefined);
});

async function ok(reply) {
  const answer = await reply;
  assert.ok("ok" in answer, JSON.stringify(answer));
  return answer.ok;
}

/** The app started through a wrapper that records its process id, on `home`. */
async function launchRecordingPid(home) {
  const pidFile = path.join(home, "app.pid");
  const wrapper = path.join(home, "app.sh");
  await writeFile(wrapper, `#!/bin/sh\necho $$ > "${pidFile}"\nexec "${appBinary}" "$@"\n`);
  await chmod(wrapper, 0o755);
  const app = await startApp({ dataHome: home, binary: wrapper });
  started.push(app);
  return { app, pid: Number((await readFile(pidFile, "utf8")).trim()) };
}

async function openScene(driver, projectId, sceneId) {
  await driver.executeScript("window.location.hash = arguments[0];", `#/projects/${projectId}?mode=write&scene=${sceneId}`);
  const editor = await driver.wait(until.elementLocated(By.css(".ProseMirror")), WAIT_MS);
  await driver.wait(until.elementLocated(By.css('input[value="Lamp Room"]')), WAIT_MS);
  return editor;
}

test("text saved before a kill -9 is there after each restart", async () => {
  const home = await freshDataHome();
  let { app, pid } = await launchRecordingPid(home);
  const project = await ok(app.invoke("create_project", { title: "Crash", genres: [] }));
  const book = await ok(app.invoke("create_book", { projectId: project.id, title: "B", description: null, imageUrl: null }));
  const chapter = await ok(app.invoke("create_chapter", { bookId: book.id, title: "C", summary: null, imageUrl: null }));
  const scene = await ok(
    app.invoke("create_scene", {
      chapterId: chapter.id,
      title: "Lamp Room",
      content: null,
      mood: null,
      timeOfDay: null,
      status: null,
      povCharacterId: null,
      imageUrl: null,
    }),
  );

  const typed = [];
  for (let cycle = 1; cycle <= CYCLES; cycle += 1) {
    const editor = await openScene(app.driver, project.id, scene.id);
    await editor.click();
    const words = `Cycle ${cycle} the keeper wrote another line`;
    await editor.sendKeys(Key.END, typed.length ? " " : "", words);
    typed.push(words);
    await app.driver.wait(until.elementLocated(byText("span", "Unsaved")), WAIT_MS);
    await app.driver.wait(until.elementLocated(byText("span", "Saved")), WAIT_MS);

    process.kill(pid, "SIGKILL");
    await app.quit().catch(() => undefined);
    ({ app, pid } = await launchRecordingPid(home));
    const stored = await ok(app.invoke("get_scene", { sceneId: scene.id }));
    assert.equal(stored.content, `<p>${typed.join(" ")}</p>`, `after kill ${cycle}`);
  }
  console.log(`window kill cycles: ${CYCLES}, texts checked ${CYCLES}, lost 0`);
  await app.quit();
});
