// Faults a new author meets on the canvas, each in the real window: menus at the window's edges,
// undoing a scene's deletion, a dialog answered from the Story Tree and an existing card after a
// template is applied.
import assert from "node:assert/strict";
import { test } from "node:test";
import { By, Key, until } from "selenium-webdriver";
import { ok } from "./lib/app.mjs";
import { appLauncher } from "./lib/launcher.mjs";
import { createScene, seedScene, waitForStored } from "./lib/records.mjs";
import { clickWhenReady, waitForCanvasAtRest } from "./lib/page.mjs";
import { waitFor, withElement } from "./lib/wait.mjs";

const WAIT_MS = 20_000;
const { launch, restart } = appLauncher({ skipTour: true });

async function seed(app) {
  const first = await seedScene(app, { project: "Salt Marsh", book: "Tides", chapter: "Neap", scene: "Heron" });
  const b = await createScene(app, first.chapterId, "Egret", "<p>White wings over the reeds.</p>");
  const c = await createScene(app, first.chapterId, "Curlew");
  return { ...first, a: first.sceneId, b: b.id, c: c.id };
}

async function openPlan(app, projectId, shownCards = 3) {
  await app.driver.executeScript("window.location.hash = arguments[0];", `#/projects/${projectId}?mode=plan`);
  await waitFor(app.driver, async () => {
    const shown = await app.driver.executeScript(
      "return [...document.querySelectorAll('.react-flow__node')].filter((node) => getComputedStyle(node).visibility !== 'hidden').length",
    );
    return shown >= shownCards;
  }, WAIT_MS, `${shownCards} card(s) shown`);
  await waitForCanvasAtRest(app.driver, WAIT_MS);
}

const stored = (app, projectId, check) => waitForStored(() => ok(app.invoke("fetch_canvas_data", { projectId })), check, WAIT_MS);
const menuItem = (label) => By.xpath(`//*[@data-canvas-context-menu]//button[normalize-space()=${JSON.stringify(label)}]`);

/** The element's box and the window's size, as the page sees them. */
const boxOf = (app, element) =>
  app.driver.executeScript(
    "const r = arguments[0].getBoundingClientRect(); return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: innerWidth, height: innerHeight };",
    element,
  );

function assertInside(box, what) {
  assert.ok(box.left >= 0 && box.top >= 0 && box.right <= box.width && box.bottom <= box.height, `${what}: ${JSON.stringify(box)}`);
}

test("a card's menu opened at the bottom-right corner lies inside the window, its submenu too", async () => {
  const app = await launch();
  const ids = await seed(app);
  await openPlan(app, ids.projectId);
  const card = await app.driver.findElement(By.css(`.react-flow__node[data-id='scene:${ids.b}']`));
  // The pointer's place decides where the menu opens: a right click a few pixels off the corner.
  await app.driver.executeScript(
    "arguments[0].dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, cancelable: true, clientX: innerWidth - 4, clientY: innerHeight - 4, button: 2 }));",
    card,
  );
  const menu = await waitFor(app.driver, until.elementLocated(By.css("[data-canvas-context-menu]")), WAIT_MS);
  assertInside(await boxOf(app, menu), "menu");
  const last = await app.driver.findElement(menuItem("Delete Scene"));
  assertInside(await boxOf(app, last), "Delete Scene");
  // The item is the one under its own middle: nothing covers it and it can be clicked.
  const reachable = await app.driver.executeScript(
    "const r = arguments[0].getBoundingClientRect(); return document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2)?.closest('button') === arguments[0];",
    last,
  );
  assert.ok(reachable, "Delete Scene is not reachable");
  const move = await app.driver.findElement(By.xpath("//*[@data-canvas-context-menu]//button[.//span[normalize-space()='Move to Chapter']]"));
  await app.driver.actions({ async: true }).move({ origin: move }).perform();
  const picker = By.css("[data-canvas-context-menu] [aria-label='Choose chapter']");
  await waitFor(app.driver, until.elementLocated(picker), WAIT_MS);
  let box;
  await withElement(
    app.driver,
    picker,
    WAIT_MS,
    async (element) => {
      box = await boxOf(app, element);
      return box.right <= box.width && box.bottom <= box.height;
    },
    () => `the chapter picker inside the window: ${JSON.stringify(box)}`,
  );
});

test("a deleted scene comes back with Ctrl+Z in its old place, with its links and perspective", async () => {
  let app = await launch();
  const ids = await seed(app);
  const character = await ok(app.invoke("create_character", { projectId: ids.projectId, name: "Warden", role: null, description: null, appearance: null, traits: [], backstory: null }));
  await ok(app.invoke("assign_character_to_scene", { sceneId: ids.b, characterId: character.id }));
  const other = await ok(app.invoke("create_book", { projectId: ids.projectId, title: "Ebb", description: null, imageUrl: null }));
  const otherChapter = await ok(app.invoke("create_chapter", { bookId: other.id, title: "Spring", summary: null, imageUrl: null }));
  const view = await ok(app.invoke("create_perspective", { sceneId: ids.b, bookId: other.id, chapterId: otherChapter.id, title: "Seen from the dyke", povCharacterId: null, mood: null, timeOfDay: null, status: null }));
  await ok(app.invoke("update_perspective", { id: view.id, content: "<p>The egret rose.</p>" }));
  const before = await ok(app.invoke("fetch_canvas_data", { projectId: ids.projectId }));
  const order = (data) => data.scenes.filter((scene) => scene.chapter_id === ids.chapterId).sort((x, y) => x.sequence - y.sequence).map((scene) => `${scene.title}=${scene.sequence}`);
  const oldOrder = order(before);
  assert.deepEqual(oldOrder, ["Heron=0", "Egret=1", "Curlew=2"]);

  await openPlan(app, ids.projectId);
  const card = await app.driver.findElement(By.css(`.react-flow__node[data-id='scene:${ids.b}']`));
  await app.driver.actions({ async: true }).contextClick(card).perform();
  await clickWhenReady(app.driver, menuItem("Delete Scene"), WAIT_MS);
  const dialog = await waitFor(app.driver, until.elementLocated(By.css("[role='dialog'][aria-modal='true']")), WAIT_MS);
  await dialog.findElement(By.xpath(".//button[normalize-space()='Delete']")).click();
  await stored(app, ids.projectId, (data) => !data.scenes.some((scene) => scene.id === ids.b));
  await app.driver.findElement(By.css(".react-flow__pane")).click();
  await app.driver.actions({ async: true }).keyDown(Key.CONTROL).sendKeys("z").keyUp(Key.CONTROL).perform();
  const back = await stored(app, ids.projectId, (data) => {
    const scene = data.scenes.find((item) => item.title === "Egret");
    return scene && order(data).join() === oldOrder.join() && data.perspectives.some((item) => item.scene_id === scene.id) ? data : null;
  });
  const egret = back.scenes.find((item) => item.title === "Egret");
  assert.deepEqual(back.scene_characters.filter((link) => link.scene_id === egret.id).map((link) => link.character_id), [character.id]);
  const perspective = back.perspectives.find((item) => item.scene_id === egret.id);
  assert.equal(perspective.title, "Seen from the dyke");
  assert.equal((await ok(app.invoke("get_perspective", { perspectiveId: perspective.id }))).content, "<p>The egret rose.</p>");
  assert.ok(back.positions.some((item) => item.entity_type === "scene" && item.entity_id === egret.id));

  app = await restart(app);
  assert.deepEqual(order(await ok(app.invoke("fetch_canvas_data", { projectId: ids.projectId }))), oldOrder);
});

test("answering the Delete Book question from the Story Tree leaves the tree open", async () => {
  const app = await launch();
  const ids = await seed(app);
  const spare = await ok(app.invoke("create_book", { projectId: ids.projectId, title: "Spare", description: null, imageUrl: null }));
  const spareChapter = await ok(app.invoke("create_chapter", { bookId: spare.id, title: "Loose", summary: null, imageUrl: null }));
  await createScene(app, spareChapter.id, "Stray");
  await openPlan(app, ids.projectId, 4);
  await app.driver.findElement(By.css("[data-canvas-toolbar] button[aria-label='Story Tree']")).click();
  const treeRow = `[data-tree-row='book:${spare.id}']`;
  for (const answer of ["Cancel", "Delete"]) {
    const row = await waitFor(app.driver, until.elementLocated(By.css(treeRow)), WAIT_MS);
    await app.driver.actions({ async: true }).contextClick(row).perform();
    await clickWhenReady(app.driver, menuItem("Delete Book"), WAIT_MS);
    const dialog = await waitFor(app.driver, until.elementLocated(By.css("[role='dialog'][aria-modal='true']")), WAIT_MS);
    await dialog.findElement(By.xpath(`.//button[normalize-space()=${JSON.stringify(answer)}]`)).click();
    await waitFor(app.driver, until.stalenessOf(dialog), WAIT_MS);
    assert.ok((await app.driver.findElements(By.css(`[data-tree-row='book:${ids.bookId}']`))).length === 1, `tree closed after ${answer}`);
  }
  await stored(app, ids.projectId, (data) => !data.books.some((book) => book.id === spare.id));
  await waitFor(app.driver, async () => (await app.driver.findElements(By.css(treeRow))).length === 0, WAIT_MS, "the deleted book gone from the tree");
  assert.equal((await app.driver.findElements(By.css(`[data-tree-row='book:${ids.bookId}']`))).length, 1);
});

test("after a template is applied an existing card holds its footer inside its border", async () => {
  const app = await launch();
  await app.driver.manage().window().setRect({ width: 900, height: 700 });
  const ids = await seedScene(app, { project: "Salt Marsh", chapter: "Neap", scene: "Heron" });
  await ok(app.invoke("update_scene", { id: ids.sceneId, aiSummary: "The heron waits at the sluice.", mood: "tense", timeOfDay: "dusk" }));
  await openPlan(app, ids.projectId, 1);
  await app.driver.findElement(By.css("[data-canvas-toolbar] button[aria-label='Templates']")).click();
  const apply = By.css("[data-template='three-act'] button");
  await clickWhenReady(app.driver, apply, WAIT_MS);
  await stored(app, ids.projectId, (data) => data.scenes.length === 15 && data.positions.length >= 30);
  await withElement(app.driver, apply, WAIT_MS, async (button) => (await button.getText()) === "Apply", "the template's button to read Apply again");
  // The view now frames the whole canvas, far out; the author zooms in on the card with the wheel.
  const zoom = () => app.driver.executeScript('return new DOMMatrixReadOnly(getComputedStyle(document.querySelector(".react-flow__viewport")).transform).m22;');
  await waitFor(app.driver, async () => (await zoom()) < 0.5, WAIT_MS, "the view framing the whole canvas");
  const node = By.css(`.react-flow__node[data-id='scene:${ids.sceneId}']`);
  await waitFor(app.driver, async () => {
    await app.driver.executeScript(
      `const box = arguments[0].getBoundingClientRect();
       arguments[0].dispatchEvent(new WheelEvent("wheel", { bubbles: true, cancelable: true, deltaY: -300, clientX: box.left + box.width / 2, clientY: box.top + box.height / 2 }));`,
      await app.driver.findElement(node),
    );
    return (await zoom()) >= 0.8;
  }, WAIT_MS, "the wheel to zoom in", 300);
  // The template's places give every card its link row, which the card had no room for before.
  const whole = By.css(`[data-card='scene'][data-scene-id='${ids.sceneId}']:not([data-card-detail])`);
  await withElement(app.driver, whole, WAIT_MS, async (card) => (await card.getText()).includes("+ place"), "the card's link row");
  const card = await app.driver.findElement(whole);
  const spilled = await app.driver.executeScript(
    `const bottom = arguments[0].getBoundingClientRect().bottom;
     return [...arguments[0].children]
       .filter((row) => getComputedStyle(row).position !== "absolute")
       .map((row) => ({ text: row.textContent, over: row.getBoundingClientRect().bottom - bottom }))
       .filter((row) => row.over > 0.5);`,
    card,
  );
  assert.deepEqual(spilled, []);
});
