// The Plan tab's guides in the real window: a first-time author meets the welcome tour; skipping it
// brings the getting-started checklist, and the tour does not come back after a restart.
import assert from "node:assert/strict";
import { after, test } from "node:test";
import { By, until } from "selenium-webdriver";
import { startApp } from "./lib/app.mjs";

const WAIT_MS = 20_000;
const running = new Set();

after(async () => {
  for (const each of running) await each.quit().catch(() => undefined);
});

async function restart(app) {
  running.delete(app);
  const next = await app.restart();
  running.add(next);
  return next;
}

async function ok(reply) {
  const answer = await reply;
  assert.ok("ok" in answer, JSON.stringify(answer));
  return answer.ok;
}

const byText = (tag, text) => By.xpath(`//${tag}[normalize-space()=${JSON.stringify(text)}]`);

async function openPlan(app, projectId) {
  await app.driver.executeScript("window.location.hash = arguments[0];", `#/projects/${projectId}?mode=plan`);
  await app.driver.wait(until.elementLocated(By.css("[data-story-canvas]")), WAIT_MS);
}

test("with fresh local storage the tour shows; skipping it brings the checklist, and it stays away after a restart", async () => {
  let app = await startApp();
  running.add(app);
  const project = await ok(app.invoke("create_project", { title: "Lantern Street", genres: [] }));
  await openPlan(app, project.id);

  await app.driver.wait(until.elementLocated(byText("h2", "Welcome to Your Canvas")), WAIT_MS);
  assert.equal((await app.driver.findElements(By.css("[data-getting-started]"))).length, 0);
  await (await app.driver.findElement(byText("button", "Skip tutorial"))).click();
  await app.driver.wait(until.elementLocated(By.css("[data-getting-started]")), WAIT_MS);
  assert.equal((await app.driver.findElements(By.css("[data-welcome-tour]"))).length, 0);
  assert.equal(await app.driver.executeScript("return localStorage.getItem('quorvel:canvas-tutorial-complete')"), "1");

  app = await restart(app);
  await openPlan(app, project.id);
  await app.driver.wait(until.elementLocated(By.css("[data-getting-started]")), WAIT_MS);
  assert.equal((await app.driver.findElements(By.css("[data-welcome-tour]"))).length, 0);
});
