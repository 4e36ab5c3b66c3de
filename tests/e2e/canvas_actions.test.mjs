// The canvas's menus, tree, start buttons, clipboard and deletion in the real window, each checked
// against what is stored after a restart.
import assert from "node:assert/strict";
import { test } from "node:test";
import { By, Key, Origin, until } from "selenium-webdriver";
import { ok } from "./lib/app.mjs";
import { appLauncher } from "./lib/launcher.mjs";
import { createScene, seedScene, waitForStored } from "./lib/records.mjs";
import { clickWhenReady, waitForCanvasAtRest } from "./lib/page.mjs";
import { waitFor, withElement } from "./lib/wait.mjs";

const WAIT_MS = 20_000;
const { launch, restart } = appLauncher({ skipTour: true });

/** One book, one chapter of three scenes (the first with text), two characters. */
async function seed(app) {
  const first = await seedScene(app, { project: "Tide Tables", book: "Ebb", chapter: "Low Water", scene: "Mudflats", content: "The tide went out." });
  const ids = {
    projectId: first.projectId,
    chapterId: first.chapterId,
    a: first.sceneId,
    b: (await createScene(app, first.chapterId, "Channel")).id,
    c: (await createScene(app, first.chapterId, "Spring Tide")).id,
  };
  for (const name of ["Marram", "Samphire"]) {
    await ok(app.invoke("create_character", { projectId: ids.projectId, name, role: null, description: null, appearance: null, traits: [], backstory: null }));
  }
  return ids;
}

async function openPlan(app, projectId) {
  await app.driver.executeScript("window.location.hash = arguments[0];", `#/projects/${projectId}?mode=plan`);
  await waitFor(app.driver, until.elementsLocated(By.css("[data-card='scene']")), WAIT_MS);
  // The surface shows each card once it has measured it, and fits the view to them.
  await waitFor(app.driver, async () => {
    const shown = await app.driver.executeScript(
      "return [...document.querySelectorAll('.react-flow__node')].filter((node) => getComputedStyle(node).visibility !== 'hidden').length",
    );
    return shown >= 3;
  }, WAIT_MS, "three cards shown");
  await waitForCanvasAtRest(app.driver, WAIT_MS);
}

const card = (app, sceneId) => waitFor(app.driver, until.elementLocated(By.css(`.react-flow__node[data-id='scene:${sceneId}']`)), WAIT_MS);
const menuItem = (label) => By.xpath(`//*[@data-canvas-context-menu]//button[normalize-space()=${JSON.stringify(label)}]`);

const stored = (app, projectId, check) => waitForStored(() => ok(app.invoke("fetch_canvas_data", { projectId })), check, WAIT_MS);

async function rightClick(app, element) {
  await app.driver.actions({ async: true }).contextClick(element).perform();
}

test("two characters assigned from a card's menu are both linked after a restart", async () => {
  let app = await launch();
  const ids = await seed(app);
  await openPlan(app, ids.projectId);
  await rightClick(app, await card(app, ids.b));
  const assign = await waitFor(app.driver, until.elementLocated(menuItem("Assign Character▸")), WAIT_MS).catch(() => app.driver.findElement(By.xpath("//*[@data-canvas-context-menu]//button[.//span[normalize-space()='Assign Character']]")));
  await app.driver.actions({ async: true }).move({ origin: assign }).perform();
  for (const name of ["Marram", "Samphire"]) {
    const row = By.xpath(`//*[@data-canvas-context-menu]//button[@role='menuitemcheckbox'][.//span[normalize-space()=${JSON.stringify(name)}]]`);
    await clickWhenReady(app.driver, row, WAIT_MS);
    await withElement(app.driver, row, WAIT_MS, async (item) => (await item.getAttribute("aria-checked")) === "true", `${name} checked`);
  }
  await stored(app, ids.projectId, (data) => data.scene_characters.filter((link) => link.scene_id === ids.b).length === 2);
  app = await restart(app);
  const data = await ok(app.invoke("fetch_canvas_data", { projectId: ids.projectId }));
  const names = data.scene_characters.filter((link) => link.scene_id === ids.b).map((link) => data.characters.find((item) => item.id === link.character_id)?.name);
  assert.deepEqual(names.sort(), ["Marram", "Samphire"]);
});

test("a scene dragged to the top of its chapter in the Story Tree keeps that place after a restart", async () => {
  let app = await launch();
  const ids = await seed(app);
  await openPlan(app, ids.projectId);
  await app.driver.findElement(By.css("[data-canvas-toolbar] button[aria-label='Story Tree']")).click();
  await waitFor(app.driver, until.elementLocated(By.css(`[data-tree-row='scene:${ids.c}']`)), WAIT_MS);
  // The driver cannot drag natively: the page dispatches the drag with a DataTransfer of its own.
  // As a real drag does, it goes on passing over the row until the tree shows where the scene would
  // land, then drops: a busy page may take a while to draw the drag's start and its marker.
  await app.driver.executeScript(
    `const [from, to] = [document.querySelector(arguments[0]), document.querySelector(arguments[1])];
     const transfer = new DataTransfer();
     const rect = to.getBoundingClientRect();
     const at = { clientX: rect.left + 4, clientY: rect.top + 2, bubbles: true, cancelable: true, dataTransfer: transfer };
     from.dispatchEvent(new DragEvent("dragstart", { bubbles: true, cancelable: true, dataTransfer: transfer }));
     const until = Date.now() + 10000;
     return new Promise((done, fail) => {
       const over = () => {
         if (document.querySelector("[data-tree-marker]")) {
           to.dispatchEvent(new DragEvent("drop", at));
           from.dispatchEvent(new DragEvent("dragend", { bubbles: true, dataTransfer: transfer }));
           return done();
         }
         if (Date.now() > until) return fail(new Error("the tree showed no place to drop the scene"));
         to.dispatchEvent(new DragEvent("dragover", at));
         setTimeout(over, 50);
       };
       setTimeout(over, 50);
     });`,
    `[data-tree-row='scene:${ids.c}']`,
    `[data-tree-row='scene:${ids.a}']`,
  );
  const order = (data) =>
    data.scenes
      .filter((scene) => scene.chapter_id === ids.chapterId)
      .sort((x, y) => x.sequence - y.sequence)
      .map((scene) => scene.id);
  await stored(app, ids.projectId, (data) => order(data)[0] === ids.c);
  app = await restart(app);
  assert.deepEqual(order(await ok(app.invoke("fetch_canvas_data", { projectId: ids.projectId }))), [ids.c, ids.a, ids.b]);
});

test("a card's right start button makes a connected copy beside it that stays after a restart", async () => {
  let app = await launch();
  const ids = await seed(app);
  await openPlan(app, ids.projectId);
  const source = await card(app, ids.c);
  await app.driver.actions({ async: true }).move({ origin: source }).perform();
  // The buttons are built when the pointer reaches the card.
  const button = await waitFor(app.driver, until.elementLocated(By.css(`.react-flow__node[data-id='scene:${ids.c}'] [data-start-button='right']`)), WAIT_MS);
  await app.driver.actions({ async: true }).move({ origin: button }).click().perform();
  const copy = await stored(app, ids.projectId, (data) => {
    const made = data.scenes.find((scene) => scene.title === "Spring Tide" && scene.id !== ids.c);
    if (!made) return null;
    const line = data.connections.find((row) => row.from_id === ids.c && row.to_id === made.id);
    const places = [ids.c, made.id].map((id) => data.positions.find((row) => row.entity_id === id));
    return line && places.every(Boolean) ? { made, places } : null;
  });
  app = await restart(app);
  const data = await ok(app.invoke("fetch_canvas_data", { projectId: ids.projectId }));
  assert.ok(data.connections.some((row) => row.from_id === ids.c && row.to_id === copy.made.id && row.connection_type === "scene_to_scene"));
  const [from, to] = [ids.c, copy.made.id].map((id) => data.positions.find((row) => row.entity_id === id));
  assert.equal(to.y, from.y);
  assert.equal(to.x, from.x + from.width + 12);
});

test("Ctrl+C, Ctrl+V and Ctrl+Z on a note paste a copy and take it back", async () => {
  const app = await launch();
  const ids = await seed(app);
  const made = await ok(app.invoke("create_note", { projectId: ids.projectId, title: "Tide", content: "Check the tables", color: "sky", tags: null }));
  // The note stands below the scenes, so a selection box can take it alone.
  await ok(app.invoke("save_canvas_positions", { projectId: ids.projectId, positions: [{ entity_type: "note", entity_id: made.id, x: 100, y: 500, width: 180, height: 180, collapsed: false }] }));
  await openPlan(app, ids.projectId);
  const noteCard = await waitFor(app.driver, until.elementLocated(By.css(`.react-flow__node[data-id='note:${made.id}']`)), WAIT_MS);
  // A click on a note starts editing its text, where the keys copy text: select it with a box instead.
  const rect = await noteCard.getRect();
  await app.driver
    .actions({ async: true })
    .move({ origin: Origin.VIEWPORT, x: Math.round(rect.x - 30), y: Math.round(rect.y - 30) })
    .press()
    .move({ origin: Origin.VIEWPORT, x: Math.round(rect.x + rect.width / 2), y: Math.round(rect.y + rect.height / 2), duration: 150 })
    .move({ origin: Origin.VIEWPORT, x: Math.round(rect.x + rect.width + 30), y: Math.round(rect.y + rect.height + 30), duration: 150 })
    .release()
    .perform();
  await withElement(app.driver, By.css(`.react-flow__node[data-id='note:${made.id}']`), WAIT_MS, async (note) => (await note.getAttribute("class")).includes("selected"), "the note selected");
  const chord = async (letter) => app.driver.actions({ async: true }).keyDown(Key.CONTROL).sendKeys(letter).keyUp(Key.CONTROL).perform();
  await chord("c");
  await chord("v");
  const copies = await stored(app, ids.projectId, (data) => (data.notes.length === 2 && data.positions.filter((row) => row.entity_type === "note").length === 2 ? data.notes : null));
  assert.deepEqual(copies.map((item) => item.content), ["Check the tables", "Check the tables"]);
  await chord("z");
  await stored(app, ids.projectId, (data) => data.notes.length === 1 && data.notes[0].id === made.id);
  await waitFor(app.driver, async () => (await app.driver.findElements(By.css(".react-flow__node[data-id^='note:']"))).length === 1, WAIT_MS, "the pasted note gone from the canvas");
});

test("a scene with text is deleted from its menu only after confirming, and stays gone after a restart", async () => {
  let app = await launch();
  const ids = await seed(app);
  await openPlan(app, ids.projectId);
  await rightClick(app, await card(app, ids.a));
  await clickWhenReady(app.driver, menuItem("Delete Scene"), WAIT_MS);
  const dialog = await waitFor(app.driver, until.elementLocated(By.css("[role='dialog'][aria-modal='true']")), WAIT_MS);
  assert.match(await dialog.getText(), /Mudflats/);
  await dialog.findElement(By.xpath(".//button[normalize-space()='Delete']")).click();
  await stored(app, ids.projectId, (data) => !data.scenes.some((scene) => scene.id === ids.a));
  app = await restart(app);
  const data = await ok(app.invoke("fetch_canvas_data", { projectId: ids.projectId }));
  assert.deepEqual(data.scenes.map((scene) => scene.title).sort(), ["Channel", "Spring Tide"]);
});
