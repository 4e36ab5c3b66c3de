// A sticky note's words as the author sees them in the real window, before and after a restart:
// whole on their lines, inside the note, at the same size.
import assert from "node:assert/strict";
import { test } from "node:test";
import { By, until } from "selenium-webdriver";
import { ok } from "./lib/app.mjs";
import { appLauncher } from "./lib/launcher.mjs";
import { seedScene } from "./lib/records.mjs";
import { waitForCanvasAtRest } from "./lib/page.mjs";
import { waitFor } from "./lib/wait.mjs";

const WAIT_MS = 20_000;
const { launch, restart } = appLauncher({ skipTour: true });

async function openPlan(app, projectId) {
  await app.driver.executeScript("window.location.hash = arguments[0];", `#/projects/${projectId}?mode=plan`);
  await waitFor(app.driver, async () => {
    const shown = await app.driver.executeScript(
      "return [...document.querySelectorAll('.react-flow__node')].filter((node) => getComputedStyle(node).visibility !== 'hidden').length",
    );
    return shown >= 2;
  }, WAIT_MS, "two cards shown");
  await waitForCanvasAtRest(app.driver, WAIT_MS);
}

/** Each word of the note's text as drawn: its line boxes and whether it lies inside the note. */
const drawnWords = (app) =>
  app.driver.executeScript(`
    const area = document.querySelector("[data-note-text]");
    const bounds = area.getBoundingClientRect();
    const words = [];
    const walker = document.createTreeWalker(area, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      for (const match of node.data.matchAll(/\\S+/g)) {
        const range = document.createRange();
        range.setStart(node, match.index);
        range.setEnd(node, match.index + match[0].length);
        const rects = [...range.getClientRects()].filter((rect) => rect.width > 0);
        const inside = rects.every((rect) => rect.left >= bounds.left - 1 && rect.right <= bounds.right + 1 && rect.bottom <= bounds.bottom + 1);
        words.push({ word: match[0], lines: new Set(rects.map((rect) => Math.round(rect.top))).size, inside });
      }
    }
    return { words, fontSize: getComputedStyle(area).fontSize };`);

test("a sticky note's words stay whole before and after a restart", async () => {
  let app = await launch();
  const ids = await seedScene(app);
  const text = "Bell = foreshadowing";
  const note = await ok(app.invoke("create_note", { projectId: ids.projectId, title: null, content: JSON.stringify({ html: `<p>${text}</p>`, fontSize: null, vAlign: "center" }), color: null, tags: null }));
  await ok(app.invoke("save_canvas_positions", { projectId: ids.projectId, positions: [{ entity_type: "note", entity_id: note.id, x: 700, y: 0, width: 160, height: 160, collapsed: false }] }));
  await openPlan(app, ids.projectId);
  // Editing the note once, as an author does, then leaving it.
  // The card may be drawn again as it is measured: find it afresh until the click takes.
  await waitFor(app.driver, async () => {
    await app.driver.findElement(By.css("[data-note-text]")).click().catch(() => undefined);
    return (await app.driver.findElements(By.css("[data-note-text] .ProseMirror[contenteditable='true']"))).length > 0;
  }, WAIT_MS, "the note's editor open");
  await app.driver.actions({ async: true }).move({ origin: await app.driver.findElement(By.css(".react-flow__pane")), x: 5, y: 5 }).click().perform();
  await waitFor(app.driver, async () => (await app.driver.findElements(By.css("[data-note-text] .ProseMirror[contenteditable='true']"))).length === 0, WAIT_MS, "the note's editor closed");
  await waitForCanvasAtRest(app.driver, WAIT_MS);
  const first = await drawnWords(app);
  assert.deepEqual(first.words.map((item) => item.word), text.split(" "));
  for (const item of first.words) assert.ok(item.lines === 1 && item.inside, `before the restart: ${JSON.stringify(first)}`);

  app = await restart(app);
  await openPlan(app, ids.projectId);
  const second = await drawnWords(app);
  for (const item of second.words) assert.ok(item.lines === 1 && item.inside, `after the restart: ${JSON.stringify(second)}`);
  assert.equal(second.fontSize, first.fontSize);
});
