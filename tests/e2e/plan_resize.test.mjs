// The Plan tab's card measuring raises no uncaught error in the real window, at the size a new
// author meets it (1280x800): a story circle applied beside the author's cards, and a scene deleted
// from its card's menu and brought back with Ctrl+Z, each again and again. A card drawn while the
// page delivers size reports (one coming into view, one renamed from its temporary id) made the page
// report "ResizeObserver loop completed with undelivered notifications" in some of the rounds.
import assert from "node:assert/strict";
import { test } from "node:test";
import { By, Key } from "selenium-webdriver";
import { ok } from "./lib/app.mjs";
import { appLauncher } from "./lib/launcher.mjs";
import { createScene, seedScene, waitForStored } from "./lib/records.mjs";
import { waitFor, waitForElement, withElement } from "./lib/wait.mjs";

const WAIT_MS = 20_000;
const TEMPLATE_ROUNDS = 4;
const DELETE_ROUNDS = 10;
const { launch } = appLauncher({ skipTour: true });

/** Notes the message of every uncaught error of the page from now on, across its routes. */
const watchPageErrors = (app) =>
  app.driver.executeScript(`
    window.__pageErrors = [];
    window.addEventListener("error", (event) => window.__pageErrors.push(String(event.message)));`);
const pageErrors = (app) => app.driver.executeScript("return window.__pageErrors;");

/** Resolves after the page has drawn two more frames: what the last change started is measured by then. */
const twoFrames = (app) =>
  app.driver.executeAsyncScript("const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(() => done()));");

const stored = (app, projectId, check) => waitForStored(() => ok(app.invoke("fetch_canvas_data", { projectId })), check, WAIT_MS);
const menuItem = (label) => By.xpath(`//*[@data-canvas-context-menu]//button[normalize-space()=${JSON.stringify(label)}]`);

/** A project of the author's three scenes side by side, each with its stored card. */
async function seedAuthorCards(app, title) {
  const ids = await seedScene(app, { project: title, chapter: "Neap", scene: "Heron" });
  const egret = await createScene(app, ids.chapterId, "Egret");
  const curlew = await createScene(app, ids.chapterId, "Curlew");
  const place = (id, x) => ({ entity_type: "scene", entity_id: id, x, y: 50, width: 240, height: 120, collapsed: false });
  await ok(
    app.invoke("save_canvas_positions", {
      projectId: ids.projectId,
      positions: [place(ids.sceneId, 50), place(egret.id, 320), place(curlew.id, 590)],
    }),
  );
  return ids;
}

/** Waits until at least `cards` cards are drawn and every one drawn is measured (the flow shows it then). */
function cardsMeasured(app, cards) {
  return waitFor(
    app.driver,
    () =>
      app.driver.executeScript(
        `const nodes = [...document.querySelectorAll(".react-flow__node")];
         return nodes.length >= arguments[0] && nodes.every((node) => getComputedStyle(node).visibility !== "hidden");`,
        cards,
      ),
    WAIT_MS,
    `${cards} measured cards`,
  );
}

async function openPlan(app, projectId, cards) {
  await app.driver.executeScript("window.location.hash = arguments[0];", `#/projects/${projectId}?mode=plan`);
  await cardsMeasured(app, cards);
}

async function applyStoryCircle(app, projectId) {
  await withElement(app.driver, By.css("[data-canvas-toolbar] button[aria-label='Templates']"), WAIT_MS, async (button) => {
    if ((await app.driver.findElements(By.css("[data-templates-panel]"))).length === 0) await button.click();
  });
  await withElement(app.driver, By.css("[data-template='story-circle'] button"), WAIT_MS, async (button) => {
    await button.click();
  });
  await stored(app, projectId, (data) => data.scenes.length === 9 && data.connections.length === 5);
}

test("a story circle applied to the author's cards, round after round, raises no uncaught error", async () => {
  const app = await launch();
  await app.driver.manage().window().setRect({ width: 1280, height: 800 });
  await watchPageErrors(app);
  for (let round = 1; round <= TEMPLATE_ROUNDS; round++) {
    const ids = await seedAuthorCards(app, `Salt Marsh ${round}`);
    await openPlan(app, ids.projectId, 3);
    await applyStoryCircle(app, ids.projectId);
    // The template's cards are drawn as the view moves to frame them, and measured as they come.
    await cardsMeasured(app, 3 + 15);
    await twoFrames(app);
  }
  assert.deepEqual(await pageErrors(app), []);
});

test("a scene deleted from its card's menu and brought back with Ctrl+Z, round after round, raises no uncaught error", async () => {
  const app = await launch();
  await app.driver.manage().window().setRect({ width: 1280, height: 800 });
  await watchPageErrors(app);
  const ids = await seedAuthorCards(app, "Salt Marsh");
  await openPlan(app, ids.projectId, 3);
  // A canvas as full as the template leaves it: each round redraws the template's cards too.
  await applyStoryCircle(app, ids.projectId);
  await cardsMeasured(app, 3 + 15);
  const egretId = (data) => data.scenes.find((scene) => scene.title === "Egret")?.id;
  let egret = egretId(await ok(app.invoke("fetch_canvas_data", { projectId: ids.projectId })));
  for (let round = 1; round <= DELETE_ROUNDS; round++) {
    const card = By.css(`.react-flow__node[data-id='scene:${egret}']`);
    // A menu opened while the restored card is still being redrawn can be closed by that redraw, as an
    // author would see it: right-click again until the item is there to press.
    await waitFor(
      app.driver,
      async (driver) => {
        const [item] = await driver.findElements(menuItem("Delete Scene"));
        if (item) {
          await item.click();
          return true;
        }
        const [element] = await driver.findElements(card);
        if (element) await driver.actions({ async: true }).contextClick(element).perform();
        return false;
      },
      WAIT_MS,
      "the Delete Scene item of Egret's card menu, pressed",
      500,
    );
    await stored(app, ids.projectId, (data) => !data.scenes.some((scene) => scene.id === egret));
    await waitFor(app.driver, async () => (await app.driver.findElements(card)).length === 0, WAIT_MS, "the deleted card gone");
    await withElement(app.driver, By.css(".react-flow__pane"), WAIT_MS, async (pane) => {
      await pane.click();
    });
    await app.driver.actions({ async: true }).keyDown(Key.CONTROL).sendKeys("z").keyUp(Key.CONTROL).perform();
    // The scene comes back under a new id, with its card stored.
    egret = await stored(app, ids.projectId, (data) => {
      const id = egretId(data);
      return id && id !== egret && data.positions.some((row) => row.entity_id === id) ? id : null;
    });
    await waitForElement(app.driver, By.css(`.react-flow__node[data-id='scene:${egret}']`), WAIT_MS);
    await twoFrames(app);
  }
  assert.deepEqual(await pageErrors(app), []);
});
