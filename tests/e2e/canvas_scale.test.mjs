// The Plan tab at scale in the real window: with 2,000 scenes the fitted first view draws far-out
// cards; zooming in on one card makes it whole again, a drag moves it, and after a restart it is
// where it was dropped.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import path from "node:path";
import { test } from "node:test";
import { By, Origin, until } from "selenium-webdriver";
import { appIdentifier, freshDataHome, ok, repoRoot } from "./lib/app.mjs";
import { appLauncher } from "./lib/launcher.mjs";
import { clickWhenReady, waitForCanvasAtRest } from "./lib/page.mjs";
import { waitForStored } from "./lib/records.mjs";
import { waitFor } from "./lib/wait.mjs";

const WAIT_MS = 60_000;
const SCENES = 2000;
const COLUMNS = 50;
const { launch, restart } = appLauncher({ skipTour: true });

const runner = process.env.QUORVEL_INVOKE ?? path.join(repoRoot, "build/bin/quorvel-invoke");

/** Answers of `calls` ({cmd, args}) run in order through the headless command runner on `appDataDir`. */
function runCalls(appDataDir, calls) {
  const input = calls.map((call) => JSON.stringify(call)).join("\n") + "\n";
  const run = spawnSync(runner, ["--data-dir", appDataDir], { input, encoding: "utf8", maxBuffer: 64 * 1024 * 1024 });
  assert.equal(run.status, 0, run.stderr);
  return run.stdout
    .trim()
    .split("\n")
    .map((text, i) => {
      const answer = JSON.parse(text);
      assert.ok("ok" in answer, `${calls[i].cmd}: ${text}`);
      return answer.ok;
    });
}

/**
 * One project of SCENES scenes in four chapters, laid out in a grid of stored places, written into
 * a fresh data folder before the window starts (the same commands the page sends, without its
 * round trips, which would take minutes on a loaded machine).
 */
async function seed() {
  const dataHome = await freshDataHome();
  const appDataDir = path.join(dataHome, appIdentifier);
  const [project] = runCalls(appDataDir, [{ cmd: "create_project", args: { title: "Long Shore", genres: [] } }]);
  const [book] = runCalls(appDataDir, [{ cmd: "create_book", args: { projectId: project.id, title: "Shore", description: null, imageUrl: null } }]);
  const chapters = runCalls(
    appDataDir,
    [0, 1, 2, 3].map((c) => ({ cmd: "create_chapter", args: { bookId: book.id, title: `Reach ${c}`, summary: null, imageUrl: null } })),
  );
  const scenes = runCalls(
    appDataDir,
    Array.from({ length: SCENES }, (_, s) => ({
      cmd: "create_scene",
      args: { chapterId: chapters[s % chapters.length].id, title: `Tide ${s}`, content: null, mood: null, timeOfDay: null, status: null, povCharacterId: null, imageUrl: null },
    })),
  );
  const positions = scenes.map((scene, s) => ({ entity_type: "scene", entity_id: scene.id, x: (s % COLUMNS) * 264, y: Math.floor(s / COLUMNS) * 260, width: 240, height: 200, collapsed: false }));
  runCalls(appDataDir, [{ cmd: "save_canvas_positions", args: { projectId: project.id, positions } }]);
  return { dataHome, projectId: project.id, sceneIds: scenes.map((scene) => scene.id) };
}

async function openPlan(app, projectId) {
  await app.driver.executeScript("window.location.hash = arguments[0];", `#/projects/${projectId}?mode=plan`);
  await waitFor(app.driver, until.elementsLocated(By.css("[data-card='scene']")), WAIT_MS);
}

const zoomOf = (app) =>
  app.driver.executeScript(
    "const match = /scale\\(([\\d.e-]+)\\)/.exec(document.querySelector('.react-flow__viewport').style.transform); return match ? Number(match[1]) : null;",
  );

const storedPlace = async (app, projectId, sceneId) =>
  (await ok(app.invoke("get_canvas_data", { projectId }))).positions.find((row) => row.entity_id === sceneId);

test("2,000 scenes: zoom in on a card, drag it, and after a restart it is where it was dropped", async () => {
  const { dataHome, projectId, sceneIds } = await seed();
  let app = await launch({ dataHome });
  await openPlan(app, projectId);

  // The fitted view shows the whole grid far out; the card nearest the middle is followed.
  await waitFor(app.driver, async () => (await zoomOf(app)) !== null && (await zoomOf(app)) < 0.25, WAIT_MS, "the fitted view far out");
  const sceneId = await app.driver.executeScript(`
    const pane = document.querySelector(".react-flow__pane").getBoundingClientRect();
    const middle = { x: pane.left + pane.width / 2, y: pane.top + pane.height / 2 };
    let best = null, distance = Infinity;
    for (const card of document.querySelectorAll("[data-card='scene']")) {
      const box = card.getBoundingClientRect();
      const d = Math.hypot(box.left + box.width / 2 - middle.x, box.top + box.height / 2 - middle.y);
      if (d < distance) { distance = d; best = card.dataset.sceneId; }
    }
    return best;`);
  assert.ok(sceneIds.includes(sceneId));
  const card = () => app.driver.findElement(By.css(`[data-card='scene'][data-scene-id='${sceneId}']`));
  assert.notEqual(await (await card()).getAttribute("data-card-detail"), null, "far out the card is drawn as a sketch");

  for (let step = 0; step < 30 && (await zoomOf(app)) < 0.8; step += 1) {
    const was = await zoomOf(app);
    await clickWhenReady(app.driver, By.css("button[aria-label='Zoom in']"), WAIT_MS);
    // Each step is drawn over a few frames: the next starts once this one has ended.
    await waitFor(app.driver, async () => (await zoomOf(app)) > was, WAIT_MS, `the view to zoom in from ${was}`);
    await waitForCanvasAtRest(app.driver, WAIT_MS);
  }
  const zoom = await zoomOf(app);
  assert.ok(zoom >= 0.8, `zoomed to ${zoom}`);
  const title = await waitFor(app.driver, async () => (await card()).findElements(By.css("[title='Double-click to edit title']")).then((found) => found[0]), WAIT_MS, "the whole card's title");
  assert.equal(await (await card()).getAttribute("data-card-detail"), null, "at reading zoom the card is whole");

  const before = await storedPlace(app, projectId, sceneId);
  const drawnBefore = await (await card()).getRect();
  await app.driver.actions({ async: true }).move({ origin: title }).press().move({ origin: Origin.POINTER, x: 60, y: 20, duration: 200 }).move({ origin: Origin.POINTER, x: 60, y: 20, duration: 200 }).release().perform();
  const moved = await waitForStored(
    () => storedPlace(app, projectId, sceneId),
    (row) => (row && (row.x !== before.x || row.y !== before.y) ? row : null),
    WAIT_MS,
  );
  // The stored place is where the card was dropped: its drawn move on screen at the zoom of the drag.
  const drawnAfter = await (await card()).getRect();
  const dx = (drawnAfter.x - drawnBefore.x) / zoom;
  const dy = (drawnAfter.y - drawnBefore.y) / zoom;
  assert.ok(dx > 30 && dy > 10, `drawn move ${dx}, ${dy}`);
  assert.ok(Math.abs(moved.x - before.x - dx) < 2 && Math.abs(moved.y - before.y - dy) < 2, `${JSON.stringify(before)} -> ${JSON.stringify(moved)}, drawn move ${dx}, ${dy}`);

  app = await restart(app);
  await openPlan(app, projectId);
  const node = await waitFor(app.driver, until.elementLocated(By.css(`.react-flow__node[data-id='scene:${sceneId}']`)), WAIT_MS);
  const style = await node.getAttribute("style");
  const [, x, y] = /translate\(([-\d.e]+)px,\s*([-\d.e]+)px\)/.exec(style) ?? [];
  assert.ok(Math.abs(Number(x) - moved.x) < 0.5 && Math.abs(Number(y) - moved.y) < 0.5, `${style} vs ${JSON.stringify(moved)}`);
});
