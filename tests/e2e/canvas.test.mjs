// The Plan tab in the real window: cards coloured by book, with their shadow at rest and the gold
// ring when selected; a dragged card, a note typed on the canvas and a connection drawn between
// two scenes are all there after a restart (the card also when the project is left and opened again
// at once), the connection from the one's right side to the
// other's left; so are lines drawn into and out of an anchor, each ending at its dot.
import assert from "node:assert/strict";
import { test } from "node:test";
import { By, Origin, until } from "selenium-webdriver";
import { ok } from "./lib/app.mjs";
import { appLauncher } from "./lib/launcher.mjs";
import { pngPixels } from "./lib/png.mjs";
import { clickWhenReady } from "./lib/page.mjs";
import { createScene, waitForStored } from "./lib/records.mjs";
import { waitFor, withElement } from "./lib/wait.mjs";

const WAIT_MS = 20_000;
const { launch, restart } = appLauncher({ skipTour: true });

const makeScene = async (app, chapterId, title) => (await createScene(app, chapterId, title)).id;

/** Two books: the first with one chapter of two scenes, the second with one scene. */
async function seed(app) {
  const project = await ok(app.invoke("create_project", { title: "Tide Tables", genres: [] }));
  const first = await ok(app.invoke("create_book", { projectId: project.id, title: "Ebb", description: null, imageUrl: null }));
  const second = await ok(app.invoke("create_book", { projectId: project.id, title: "Flow", description: null, imageUrl: null }));
  const chapterOne = await ok(app.invoke("create_chapter", { bookId: first.id, title: "Low Water", summary: null, imageUrl: null }));
  const chapterTwo = await ok(app.invoke("create_chapter", { bookId: second.id, title: "High Water", summary: null, imageUrl: null }));
  return {
    projectId: project.id,
    a: await makeScene(app, chapterOne.id, "Mudflats"),
    b: await makeScene(app, chapterOne.id, "Channel"),
    c: await makeScene(app, chapterTwo.id, "Spring Tide"),
  };
}

async function openPlan(app, projectId) {
  await app.driver.executeScript("window.location.hash = arguments[0];", `#/projects/${projectId}?mode=plan`);
  await waitFor(app.driver, until.elementsLocated(By.css("[data-card='scene']")), WAIT_MS);
  // The first view fits the cards; wait until the surface has measured them.
  await waitFor(app.driver, async () => (await app.driver.findElements(By.css(".react-flow__node[style*='visibility: visible'], .react-flow__node:not([style*='hidden'])"))).length >= 3, WAIT_MS, "three cards shown");
}

const card = (app, sceneId) => app.driver.findElement(By.css(`.react-flow__node[data-id='scene:${sceneId}']`));

/**
 * Where on a card a pointer takes its right (side 1) or left (side -1) connection point, as an
 * offset from its centre: a quarter of the way down the side, away from the start buttons in the middle.
 */
async function sidePoint(element, side) {
  const rect = await element.getRect();
  return { x: side * (Math.floor(rect.width / 2) - 4), y: -Math.floor(rect.height / 4) };
}

/** A drag pressed on a card's right connection point. */
async function pressOnRightSide(app, from) {
  const point = await sidePoint(from, 1);
  await app.driver.actions({ async: true }).move({ origin: from, ...point }).perform();
  // The live connection point is drawn where the pointer rests; a busy page draws it a moment later.
  await waitFor(
    app.driver,
    () =>
      app.driver.executeScript(
        `const rect = arguments[0].getBoundingClientRect();
         const x = rect.left + Math.floor(rect.width / 2) + arguments[1];
         const y = rect.top + Math.floor(rect.height / 2) + arguments[2];
         return Boolean(document.elementFromPoint(x, y)?.closest(".react-flow__handle"));`,
        from,
        point.x,
        point.y,
      ),
    WAIT_MS,
    "a connection point under the pointer on the card's right side",
  );
  return app.driver.actions({ async: true }).move({ origin: from, ...point }).press();
}

/** A drag carried into a card through its middle and let go on its left connection point. */
async function releaseOnLeftSide(actions, to) {
  return actions
    .move({ origin: to, x: 0, y: 0, duration: 200 })
    .move({ origin: to, ...(await sidePoint(to, -1)), duration: 200 })
    .release();
}


async function storedLayout(app, projectId) {
  return ok(app.invoke("get_canvas_data", { projectId }));
}

const waitForLayout = (app, projectId, check) => waitForStored(() => storedLayout(app, projectId), check, WAIT_MS);

test("cards take their book's colour; a dragged card keeps its place after a restart", async () => {
  let app = await launch();
  const ids = await seed(app);
  await openPlan(app, ids.projectId);

  const colourOf = async (sceneId) =>
    app.driver.executeScript("return getComputedStyle(document.querySelector(arguments[0])).backgroundColor;", `[data-scene-id='${sceneId}'] > div:not(.react-flow__resize-control)`);
  assert.equal(await colourOf(ids.a), "rgb(58, 124, 165)");
  assert.equal(await colourOf(ids.b), "rgb(58, 124, 165)");
  assert.equal(await colourOf(ids.c), "rgb(193, 127, 62)");

  // The auto-layout's places are stored once the cards are measured.
  const before = await waitForLayout(app, ids.projectId, (layout) => layout.positions.find((row) => row.entity_id === ids.c));
  const title = await card(app, ids.c).findElement(By.css("[title='Double-click to edit title']"));
  await app.driver.actions({ async: true }).move({ origin: title }).press().move({ origin: Origin.POINTER, x: 60, y: 20, duration: 200 }).move({ origin: Origin.POINTER, x: 60, y: 20, duration: 200 }).release().perform();
  const moved = await waitForLayout(app, ids.projectId, (layout) => {
    const row = layout.positions.find((entry) => entry.entity_id === ids.c);
    return row && (row.x !== before.x || row.y !== before.y) ? row : null;
  });

  app = await restart(app);
  await openPlan(app, ids.projectId);
  const style = await card(app, ids.c).getAttribute("style");
  const [, x, y] = /translate\(([-\d.e]+)px,\s*([-\d.e]+)px\)/.exec(style) ?? [];
  assert.ok(Math.abs(Number(x) - moved.x) < 0.5 && Math.abs(Number(y) - moved.y) < 0.5, `${style} vs ${JSON.stringify(moved)}`);
});

test("a card dragged just before the project is left is drawn where it was dropped when the project opens again", async () => {
  let app = await launch();
  const ids = await seed(app);
  await openPlan(app, ids.projectId);
  await waitForLayout(app, ids.projectId, (layout) => layout.positions.find((row) => row.entity_id === ids.c));
  const placeOf = async () => {
    const style = await card(app, ids.c).getAttribute("style");
    const [, x, y] = /translate\(([-\d.e]+)px,\s*([-\d.e]+)px\)/.exec(style) ?? [];
    return { x: Number(x), y: Number(y) };
  };
  const title = await card(app, ids.c).findElement(By.css("[title='Double-click to edit title']"));
  await app.driver.actions({ async: true }).move({ origin: title }).press().move({ origin: Origin.POINTER, x: 80, y: 30, duration: 200 }).move({ origin: Origin.POINTER, x: 80, y: 30, duration: 200 }).release().perform();
  const dropped = await placeOf();
  // Leaving and coming back take far less than the 2,000 ms the layout waits before it is stored.
  await app.driver.executeScript("window.location.hash = '#/';");
  await waitFor(app.driver, until.stalenessOf(title), WAIT_MS);
  await openPlan(app, ids.projectId);
  const near = (place) => place && Math.abs(place.x - dropped.x) < 0.5 && Math.abs(place.y - dropped.y) < 0.5;
  const drawn = await placeOf();
  assert.ok(near(drawn), `drawn at ${JSON.stringify(drawn)}, dropped at ${JSON.stringify(dropped)}`);
  await waitForLayout(app, ids.projectId, (layout) => near(layout.positions.find((row) => row.entity_id === ids.c)));
  // A later change stores the same place, not the one the project was first read with: another card
  // dragged, and the save that carries its move read back.
  const other = (await storedLayout(app, ids.projectId)).positions.find((row) => row.entity_id === ids.a);
  const otherTitle = await card(app, ids.a).findElement(By.css("[title='Double-click to edit title']"));
  await app.driver.actions({ async: true }).move({ origin: otherTitle }).press().move({ origin: Origin.POINTER, x: 40, y: 10, duration: 200 }).move({ origin: Origin.POINTER, x: 40, y: 10, duration: 200 }).release().perform();
  const later = await waitForLayout(app, ids.projectId, (layout) => {
    const row = layout.positions.find((entry) => entry.entity_id === ids.a);
    return row && (!other || row.x !== other.x || row.y !== other.y) ? layout : null;
  });
  assert.ok(near(later.positions.find((row) => row.entity_id === ids.c)));

  app = await restart(app);
  await openPlan(app, ids.projectId);
  assert.ok(near(await placeOf()), "after a restart");
});

test("a resting card casts its drawn shadow below it; a selected card shows the gold ring instead", async () => {
  const app = await launch();
  const ids = await seed(app);
  await openPlan(app, ids.projectId);
  const body = await app.driver.findElement(By.css(`[data-scene-id='${ids.a}']`));
  const look = () => app.driver.executeScript("const style = getComputedStyle(arguments[0]); return { image: style.borderImageSource, shadow: style.boxShadow };", body);
  const canvas = [250, 248, 244];
  const gold = [212, 168, 83];
  const near = (drawn, colour, within) => drawn.every((value, i) => Math.abs(value - colour[i]) <= within);
  // Two pixels below the card's bottom middle, and one left of its left edge a quarter of the way
  // down (clear of the start button in the middle), read from one screenshot with the card where it
  // is drawn now.
  const probe = async () => {
    const rect = await body.getRect();
    const pixels = pngPixels(Buffer.from(await app.driver.takeScreenshot(), "base64"));
    const at = (x, y) => [...pixels[Math.round(y)].subarray(Math.round(x) * 4, Math.round(x) * 4 + 3)];
    return { below: at(rect.x + rect.width / 2, rect.y + rect.height + 2), beside: at(rect.x - 1, rect.y + rect.height / 4) };
  };
  const drawnAs = async (check) => {
    let last;
    await waitFor(app.driver, async () => check((last = await probe())), WAIT_MS).catch(() => undefined);
    return last;
  };

  const resting = await look();
  assert.match(resting.image, /^url\(/, "the resting shadow is the drawn picture");
  assert.equal(resting.shadow, "none");
  const shaded = (drawn) => drawn.below.every((value, i) => value <= canvas[i] - 8) && !near(drawn.beside, gold, 40);
  const atRest = await drawnAs(shaded);
  assert.ok(shaded(atRest), `at rest, below the card ${atRest.below} and beside it ${atRest.beside}; canvas ${canvas}`);

  await app.driver.actions({ async: true }).move({ origin: await body.findElement(By.css("[title='Double-click to edit title']")) }).click().perform();
  await waitFor(app.driver, async () => (await look()).image === "none", WAIT_MS, "the resting shadow to give way to the ring");
  assert.match((await look()).shadow, /rgb\(212, 168, 83\)/);
  const ringed = (drawn) => near(drawn.beside, gold, 40);
  const selected = await drawnAs(ringed);
  assert.ok(ringed(selected), `beside the selected card: ${selected.beside}, gold ${gold}`);
});

test("a note typed on the empty canvas keeps its text after a restart", async () => {
  let app = await launch();
  const ids = await seed(app);
  await openPlan(app, ids.projectId);
  const pane = await app.driver.findElement(By.css(".react-flow__pane"));
  await app.driver.actions({ async: true }).doubleClick(pane).perform();
  await waitFor(app.driver, async () => {
    const id = await app.driver.executeScript("return document.querySelector('[data-note-id]')?.getAttribute('data-note-id') ?? ''");
    return id !== "" && !id.startsWith("temp-");
  }, WAIT_MS, "the note under its stored id");
  // The card is drawn again under its stored id; wait until that one is measured and shown.
  await clickWhenReady(app.driver, By.css(".react-flow__node[data-id^='note:'] [data-note-text]"), WAIT_MS);
  const editor = await waitFor(app.driver, until.elementLocated(By.css("[data-note-text] .ProseMirror[contenteditable='true']")), WAIT_MS)
    .catch(async (error) => {
      const html = await app.driver.executeScript("return document.querySelector('.react-flow__node[data-id^=\"note:\"]')?.outerHTML ?? 'no note'");
      throw new Error(`${error.message}\n${html}`);
    });
  await waitFor(app.driver, async () => app.driver.executeScript("return document.activeElement?.classList.contains('ProseMirror')"), WAIT_MS, "the note's editor focused");
  await editor.sendKeys("Check the tide tables");
  // Clicking the empty canvas deselects the note, which sends its text.
  await app.driver.actions({ async: true }).move({ origin: pane, x: 300, y: 250 }).click().perform();
  const stored = await waitForStored(
    async () => (await ok(app.invoke("fetch_canvas_data", { projectId: ids.projectId }))).notes[0]?.content ?? "",
    (content) => content.includes("Check the tide tables") && content,
    WAIT_MS,
  );
  assert.match(JSON.parse(stored).html, /Check the tide tables/);

  app = await restart(app);
  await openPlan(app, ids.projectId);
  await withElement(app.driver, By.css("[data-note-text]"), WAIT_MS, async (shown) => (await shown.getText()).includes("Check the tide tables"), "the note's text after the restart");
});

test("two scenes of one chapter joined on the canvas stay joined, drawn solid with an arrow", async () => {
  let app = await launch();
  const ids = await seed(app);
  await openPlan(app, ids.projectId);
  const from = await card(app, ids.a);
  const to = await card(app, ids.b);
  await (await releaseOnLeftSide(await pressOnRightSide(app, from), to)).perform();
  const connection = await waitForLayout(app, ids.projectId, (layout) => layout.connections.find((row) => row.from_id === ids.a && row.to_id === ids.b));
  assert.equal(connection.connection_type, "scene_to_scene");
  // Right side to left side is the default pair, stored without handle ids.
  assert.equal(connection.source_handle, null);
  assert.equal(connection.target_handle, null);

  app = await restart(app);
  await openPlan(app, ids.projectId);
  const path = await waitFor(app.driver, until.elementLocated(By.css(".react-flow__edge path.react-flow__edge-path")), WAIT_MS);
  const drawn = await app.driver.executeScript(
    `const [p, from, to] = arguments;
     const length = p.getTotalLength();
     // The flow's view is a CSS transform, which the path's own screen matrix leaves out.
     const view = p.closest(".react-flow__viewport");
     const matrix = new DOMMatrix(getComputedStyle(view).transform);
     const origin = view.parentElement.getBoundingClientRect();
     const screen = (point) => ({ x: origin.left + matrix.transformPoint(point).x });
     return {
       dash: p.style.strokeDasharray,
       marker: p.getAttribute("marker-end"),
       start: screen(p.getPointAtLength(0)).x,
       end: screen(p.getPointAtLength(length)).x,
       fromRight: from.getBoundingClientRect().right,
       toLeft: to.getBoundingClientRect().left,
     };`,
    path,
    await card(app, ids.a),
    await card(app, ids.b),
  );
  assert.equal(drawn.dash, "");
  assert.match(drawn.marker ?? "", /url\(/);
  // The line leaves the first card's right side and enters the second's left.
  assert.ok(Math.abs(drawn.start - drawn.fromRight) <= 4, `line starts at ${drawn.start}, card's right side at ${drawn.fromRight}`);
  assert.ok(Math.abs(drawn.end - drawn.toLeft) <= 4, `line ends at ${drawn.end}, card's left side at ${drawn.toLeft}`);
});

test("lines drawn to and from an anchor are stored and drawn to its dot after a restart", async () => {
  let app = await launch();
  const ids = await seed(app);
  // The third scene below the first; the anchor between the first two, level with their middles.
  const place = (type, id, x, y, size) => ({ entity_type: type, entity_id: id, x, y, width: size[0], height: size[1], collapsed: false });
  const positions = [
    place("scene", ids.a, 0, 0, [240, 200]),
    place("scene", ids.b, 800, 0, [240, 200]),
    place("scene", ids.c, 0, 400, [240, 200]),
    place("anchor", "bend", 500, 94, [12, 12]),
  ];
  await ok(app.invoke("save_canvas_positions", { projectId: ids.projectId, positions }));
  await openPlan(app, ids.projectId);
  const anchor = () => app.driver.findElement(By.css(".react-flow__node[data-id='anchor:bend']"));
  const from = await card(app, ids.a);
  const to = await card(app, ids.b);
  // Into the anchor from the first card's right side, let go just short of the dot, where the
  // connection snaps to its nearest point; then out of the dot to the second card's left.
  await (await pressOnRightSide(app, from))
    .move({ origin: await anchor(), x: -24, y: 0, duration: 300 })
    .release()
    .perform();
  await waitForLayout(app, ids.projectId, (layout) => layout.connections.find((row) => row.from_id === ids.a && row.to_type === "anchor"));
  await app.driver.actions({ async: true }).move({ origin: await anchor(), x: 0, y: 0, duration: 100 }).perform();
  // The pointer rests on the dot's connection point before it is pressed there.
  await waitFor(
    app.driver,
    async () =>
      app.driver.executeScript(
        "const r = arguments[0].getBoundingClientRect(); return Boolean(document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2)?.closest('.react-flow__handle'));",
        await anchor(),
      ),
    WAIT_MS,
    "a connection point on the anchor's dot",
  );
  await (await releaseOnLeftSide(app.driver.actions({ async: true }).press(), to)).perform();
  const layout = await waitForLayout(app, ids.projectId, (stored) => stored.connections.some((row) => row.from_type === "anchor" && row.to_id === ids.b) && stored);
  const ends = layout.connections.map((row) => `${row.from_type}:${row.from_id}:${row.source_handle} > ${row.to_type}:${row.to_id}:${row.target_handle}`).sort();
  // The snap lands on the anchor's default point, facing the card; a drag from the dot starts at
  // its topmost point.
  assert.deepEqual(ends, [`anchor:bend:bottom > scene:${ids.b}:null`, `scene:${ids.a}:null > anchor:bend:null`]);

  app = await restart(app);
  await openPlan(app, ids.projectId);
  await waitFor(app.driver, async () => (await app.driver.findElements(By.css(".react-flow__edge path.react-flow__edge-path"))).length === 2, WAIT_MS, "both lines drawn");
  const drawn = await app.driver.executeScript(
    `const dot = arguments[0].getBoundingClientRect();
     const view = document.querySelector(".react-flow__viewport");
     const matrix = new DOMMatrix(getComputedStyle(view).transform);
     const origin = view.parentElement.getBoundingClientRect();
     const screen = (point) => {
       const p = matrix.transformPoint(point);
       return { x: origin.left + p.x, y: origin.top + p.y };
     };
     const near = (point) => point.x >= dot.left - 4 && point.x <= dot.right + 4 && point.y >= dot.top - 4 && point.y <= dot.bottom + 4;
     return [...document.querySelectorAll(".react-flow__edge path.react-flow__edge-path")].map((p) => {
       const start = screen(p.getPointAtLength(0));
       const end = screen(p.getPointAtLength(p.getTotalLength()));
       return near(start) !== near(end);
     });`,
    await anchor(),
  );
  // Each line has exactly one end at the anchor's dot.
  assert.deepEqual(drawn, [true, true]);
});
