// A story template applied beside the author's own cards, in the real window: once applied the view
// frames the whole canvas, template included, and so does "Fit to view"; the author's cards keep
// their titles at that overview zoom as the template's do; the page raises no uncaught error.
import assert from "node:assert/strict";
import { test } from "node:test";
import { By, until } from "selenium-webdriver";
import { ok } from "./lib/app.mjs";
import { appLauncher } from "./lib/launcher.mjs";
import { clickWhenReady, waitForCanvasAtRest } from "./lib/page.mjs";
import { createScene, seedScene, waitForStored } from "./lib/records.mjs";
import { waitFor } from "./lib/wait.mjs";

const WAIT_MS = 30_000;
const { launch } = appLauncher({ skipTour: true });

/** Notes every uncaught error and refused promise of the page from now on. */
const watchPageErrors = (app) =>
  app.driver.executeScript(`
    window.__pageErrors = [];
    window.addEventListener("error", (event) => window.__pageErrors.push(String(event.message)));
    window.addEventListener("unhandledrejection", (event) => window.__pageErrors.push(String(event.reason)));`);
const pageErrors = (app) => app.driver.executeScript("return window.__pageErrors;");

/** A project of the author's three scenes, the first stored short (the smallest height a card has). */
async function seedAuthorCards(app) {
  const ids = await seedScene(app, { project: "Salt Marsh", chapter: "Neap", scene: "Heron" });
  const egret = await createScene(app, ids.chapterId, "Egret");
  const curlew = await createScene(app, ids.chapterId, "Curlew");
  const place = (id, x) => ({ entity_type: "scene", entity_id: id, x, y: 50, width: 240, height: 120, collapsed: false });
  await ok(app.invoke("save_canvas_positions", { projectId: ids.projectId, positions: [place(ids.sceneId, 50), place(egret.id, 320), place(curlew.id, 590)] }));
  return ids;
}

async function openPlan(app, projectId) {
  await app.driver.executeScript("window.location.hash = arguments[0];", `#/projects/${projectId}?mode=plan`);
  await waitFor(app.driver, until.elementLocated(By.css(".react-flow__node")), WAIT_MS);
}

/** Applies the template from the Templates panel; answers the stored data once it has all landed. */
async function applyTemplate(app, projectId, templateId, landed) {
  const panel = await app.driver.findElements(By.css("[data-templates-panel]"));
  if (panel.length === 0) await app.driver.findElement(By.css("[data-canvas-toolbar] button[aria-label='Templates']")).click();
  const apply = By.css(`[data-template='${templateId}'] button`);
  await clickWhenReady(app.driver, apply, WAIT_MS);
  const data = await waitForStored(() => ok(app.invoke("fetch_canvas_data", { projectId })), (stored) => landed(stored) && stored, WAIT_MS);
  await waitFor(app.driver, async () => (await app.driver.findElement(apply).getText()) === "Apply", WAIT_MS, "the template's button to read Apply again");
  return data;
}

/**
 * The cards of `ids` not wholly inside the canvas's pane, each with its box (null for a card not
 * drawn, that is out of view), once none is left or the wait is over: the view moves there in steps.
 */
async function cardsOutsidePane(app, ids) {
  let outside = null;
  const look = () =>
    app.driver.executeScript(
      `const pane = document.querySelector(".react-flow__pane").getBoundingClientRect();
       return arguments[0].flatMap((id) => {
         const node = document.querySelector('.react-flow__node[data-id="' + id + '"]');
         if (!node) return [{ id, box: null }];
         const box = node.getBoundingClientRect();
         const inside = box.left >= pane.left - 1 && box.top >= pane.top - 1 && box.right <= pane.right + 1 && box.bottom <= pane.bottom + 1;
         return inside ? [] : [{ id, box: [box.left, box.top, box.right, box.bottom].map(Math.round) }];
       });`,
      ids,
    );
  await waitFor(app.driver, async () => (outside = await look()).length === 0, 10_000, "every card inside the pane", 250).catch(() => undefined);
  return outside;
}

function templateCardIds(before, after) {
  const had = new Set(before.positions.map((entry) => `${entry.entity_type}:${entry.entity_id}`));
  return after.positions
    .map((entry) => `${entry.entity_type}:${entry.entity_id}`)
    .filter((id) => !had.has(id) && /^(scene|note|frame):/.test(id));
}

test("three acts applied beside the author's cards: all in view, fitted again by the button, titles kept at the overview zoom", async () => {
  const app = await launch();
  const ids = await seedAuthorCards(app);
  const before = await ok(app.invoke("fetch_canvas_data", { projectId: ids.projectId }));
  await openPlan(app, ids.projectId);
  await watchPageErrors(app);
  const after = await applyTemplate(app, ids.projectId, "three-act", (data) => data.scenes.length === 17 && data.connections.length === 13);
  const added = templateCardIds(before, after);
  assert.equal(added.length, 3 + 12 + 14);
  assert.deepEqual(await cardsOutsidePane(app, [...added, `scene:${ids.sceneId}`]), []);

  // The author looks closer, then asks for the whole canvas again.
  await app.driver.findElement(By.css("[data-canvas-toolbar] button[aria-label='Zoom in']")).click();
  await app.driver.findElement(By.css("[data-canvas-toolbar] button[aria-label='Zoom in']")).click();
  await app.driver.findElement(By.css("[data-canvas-toolbar] button[aria-label='Fit to view']")).click();
  assert.deepEqual(await cardsOutsidePane(app, [...added, `scene:${ids.sceneId}`]), []);

  // The short card of the author and the template's first scene, as wide, look alike, title and all.
  const looks = await app.driver.executeScript(
    `return arguments[0].map((id) => {
       const card = document.querySelector('[data-card="scene"][data-scene-id="' + id + '"]');
       return { detail: card.getAttribute("data-card-detail") ?? "full", title: card.querySelector(".truncate")?.textContent ?? "" };
     });`,
    [ids.sceneId, after.scenes.find((scene) => scene.title === "Morning in Willowbrook").id],
  );
  assert.deepEqual(looks, [
    { detail: looks[1].detail, title: "Heron" },
    { detail: looks[1].detail, title: "Morning in Willowbrook" },
  ]);
  assert.notEqual(looks[1].detail, "box", "the fitted view is no closer than an overview of the canvas");
  assert.deepEqual(await pageErrors(app), []);
});

// The window sizes a new author met the template at.
for (const [width, height] of [[900, 700], [1280, 800], [1920, 1080]]) {
  test(`a story circle applied to the author's canvas at ${width}x${height} lands in view and raises no uncaught error`, async () => {
    const app = await launch();
    await app.driver.manage().window().setRect({ width, height });
    const ids = await seedAuthorCards(app);
    const before = await ok(app.invoke("fetch_canvas_data", { projectId: ids.projectId }));
    await openPlan(app, ids.projectId);
    await watchPageErrors(app);
    const after = await applyTemplate(app, ids.projectId, "story-circle", (data) => data.scenes.length === 9 && data.connections.length === 5);
    const added = templateCardIds(before, after);
    assert.equal(added.length, 1 + 8 + 6);
    assert.deepEqual(await cardsOutsidePane(app, added), []);
    // Measuring settles after the cards' first position report, 2 s after the view stands still. That
    // report stores nothing when the places are as stored, so no event marks it: a bounded pause.
    await waitForCanvasAtRest(app.driver, WAIT_MS);
    await new Promise((resolve) => setTimeout(resolve, 2500));
    assert.deepEqual(await pageErrors(app), []);
  });
}
