// The Plan tab's guides in the real window: a first-time author meets the welcome tour; skipping it
// brings the getting-started checklist, and the tour does not come back after a restart. A story
// template applied from the Templates panel is all there, at its stored places, after a restart.
import assert from "node:assert/strict";
import { test } from "node:test";
import { By, until } from "selenium-webdriver";
import { ok } from "./lib/app.mjs";
import { appLauncher } from "./lib/launcher.mjs";
import { byText, clickWhenReady } from "./lib/page.mjs";
import { waitFor } from "./lib/wait.mjs";

const WAIT_MS = 20_000;
// The tour test meets the welcome tour; the template test skips it.
const withTour = appLauncher();
const pastTour = appLauncher({ skipTour: true });

async function openPlan(app, projectId) {
  await app.driver.executeScript("window.location.hash = arguments[0];", `#/projects/${projectId}?mode=plan`);
  await waitFor(app.driver, until.elementLocated(By.css("[data-story-canvas]")), WAIT_MS);
}

test("with fresh local storage the tour shows; skipping it brings the checklist, and it stays away after a restart", async () => {
  let app = await withTour.launch();
  const project = await ok(app.invoke("create_project", { title: "Lantern Street", genres: [] }));
  await openPlan(app, project.id);

  await waitFor(app.driver, until.elementLocated(byText("h2", "Welcome to Your Canvas")), WAIT_MS);
  assert.equal((await app.driver.findElements(By.css("[data-getting-started]"))).length, 0);
  await (await app.driver.findElement(byText("button", "Skip tutorial"))).click();
  await waitFor(app.driver, until.elementLocated(By.css("[data-getting-started]")), WAIT_MS);
  assert.equal((await app.driver.findElements(By.css("[data-welcome-tour]"))).length, 0);
  assert.equal(await app.driver.executeScript("return localStorage.getItem('quorvel:canvas-tutorial-complete')"), "1");

  app = await withTour.restart(app);
  await openPlan(app, project.id);
  await waitFor(app.driver, until.elementLocated(By.css("[data-getting-started]")), WAIT_MS);
  assert.equal((await app.driver.findElements(By.css("[data-welcome-tour]"))).length, 0);
});

const nodes = (app, kind) => app.driver.findElements(By.css(`.react-flow__node[data-id^='${kind}:']`));

/** Each card's place on the surface, by its node id. */
async function drawnPlaces(app) {
  return app.driver.executeScript(`
    const places = {};
    for (const node of document.querySelectorAll(".react-flow__node")) {
      const match = /translate\\(([-\\d.e]+)px,\\s*([-\\d.e]+)px\\)/.exec(node.style.transform);
      if (match) places[node.dataset.id] = [Number(match[1]), Number(match[2])];
    }
    return places;`);
}

test("3-Act Structure applied to a fresh project is there after a restart, every card at its stored place", async () => {
  let app = await pastTour.launch();
  const project = await ok(app.invoke("create_project", { title: "Copper Bay", genres: [] }));
  await openPlan(app, project.id);

  await clickWhenReady(app.driver, By.css("[data-canvas-toolbar='wide'] button[aria-label='Templates']"), WAIT_MS);
  const apply = By.css("[data-template='three-act'] button");
  await clickWhenReady(app.driver, apply, WAIT_MS);
  await waitFor(
    app.driver,
    async () => (await nodes(app, "scene")).length === 14 && (await app.driver.findElement(apply).getText()) === "Apply",
    WAIT_MS * 3,
    "the template's 14 scenes drawn",
  );

  const stored = await ok(app.invoke("get_canvas_data", { projectId: project.id }));
  const kinds = stored.positions.map((row) => row.entity_type);
  assert.deepEqual(["frame", "note", "scene"].map((kind) => kinds.filter((each) => each === kind).length), [3, 12, 14]);
  assert.equal(stored.connections.length, 13);

  app = await pastTour.restart(app);
  await openPlan(app, project.id);
  await waitFor(app.driver, async () => (await nodes(app, "scene")).length === 14, WAIT_MS, "14 scenes drawn after the restart");
  assert.deepEqual([(await nodes(app, "frame")).length, (await nodes(app, "note")).length], [3, 12]);
  const places = await drawnPlaces(app);
  const misplaced = stored.positions
    .map((row) => [`${row.entity_type}:${row.entity_id}`, row.x, row.y])
    .filter(([id, x, y]) => !places[id] || Math.abs(places[id][0] - x) > 0.5 || Math.abs(places[id][1] - y) > 0.5);
  assert.deepEqual(misplaced, []);

  await (await app.driver.findElement(By.css("[data-canvas-toolbar='wide'] button[aria-label='Story Tree']"))).click();
  await waitFor(app.driver, until.elementLocated(By.xpath("//*[@data-canvas-panel='tree']//*[normalize-space()='Untitled Novel']")), WAIT_MS);
});
