// The print viewer in the real window when the book comes out shorter than the page looked at: the
// notes printed at the end of the book move into the chapters, and the spread looked at, in those
// notes, is gone. The viewer then shows the last spread with its number in the page box, and
// "previous" goes to the spread before it.
import assert from "node:assert/strict";
import { test } from "node:test";
import { By, Key } from "selenium-webdriver";
import { ok } from "./lib/app.mjs";
import { openFinalize } from "./lib/finalize.mjs";
import { appLauncher } from "./lib/launcher.mjs";
import { createScene, seedScene } from "./lib/records.mjs";
import { waitFor, withElement } from "./lib/wait.mjs";

const WAIT_MS = 30_000;
const { launch } = appLauncher();

const note = (id, text) => `<sup class="footnote-marker" data-footnote-id="${id}" data-footnote-text="${text}"></sup>`;
const sceneWithNotes = (chapter) =>
  `<p>The tide came in over the stones${note(`${chapter}-1`, "High water at six.")} and the bell rang.</p>` +
  `<p>Nobody answered the letter${note(`${chapter}-2`, "It was never sent.")} that winter.</p>`;

// What the viewer shows once its book is whole: the spread's page numbers, the page box and the total.
const READ_VIEWER = `
  const total = /of (\\d+)/.exec(document.querySelector('input[aria-label="Page number"]')?.parentElement?.textContent ?? "");
  return {
    busy: document.querySelector('[role="status"]') !== null || document.body.textContent.includes("Calculating page layout"),
    pages: [...document.querySelectorAll('[data-testid="spread"] > *')].map((slot) => slot.getAttribute("data-page-number") ?? "empty"),
    box: document.querySelector('input[aria-label="Page number"]')?.value ?? null,
    total: total ? Number(total[1]) : null,
  };`;

const readViewer = (app) => app.driver.executeScript(READ_VIEWER);

/** The viewer once a book of a page count that `check` accepts is shown whole and its spread drawn. */
function settledViewer(app, check, what) {
  return waitFor(
    app.driver,
    async () => {
      const state = await readViewer(app);
      return !state.busy && state.total !== null && state.pages.length === 2 && check(state) ? state : null;
    },
    WAIT_MS,
    what,
  );
}

test("notes moved from the book's end into its chapters: the viewer goes from the gone page to the last spread", async () => {
  const app = await launch();
  const ids = await seedScene(app, { project: "Tide Tables", book: "Harbour", chapter: "Fog", content: sceneWithNotes("a") });
  const second = await ok(app.invoke("create_chapter", { bookId: ids.bookId, title: "Bells", summary: null, imageUrl: null }));
  await createScene(app, second.id, "Morning", sceneWithNotes("b"));
  await ok(
    app.invoke("save_book_layout_settings", { bookId: ids.bookId, layoutSettings: { endnotePlacement: "book-end" }, coverImageUrl: null }),
  );

  await openFinalize(app, ids);
  const before = await settledViewer(app, (state) => state.total > 0, "the book with its notes at the end");
  await app.driver.findElement(By.css("body")).click();
  await app.driver.actions().sendKeys(Key.END).perform();
  const last = before.total % 2 === 0 ? before.total : before.total - 1;
  const atEnd = await settledViewer(app, (state) => state.pages[0] === String(last), `the last spread of ${before.total} pages`);
  const notesPage = await app.driver.executeScript(
    "return document.querySelector('[data-testid=\"spread\"] [data-page-number=\"' + arguments[0] + '\"]').textContent;",
    before.total,
  );
  assert.match(notesPage, /High water at six\./, "the last page holds the book's notes");

  await withElement(app.driver, By.xpath('//*[@data-testid="finalize-settings"]//button[@role="tab"][normalize-space()="More"]'), WAIT_MS, async (tab) => {
    await tab.click();
  });
  await withElement(app.driver, By.css('select[aria-label="Placement"]'), WAIT_MS, async (select) => {
    await select.findElement(By.css('option[value="chapter-end"]')).click();
  });

  const after = await settledViewer(app, (state) => state.total < before.total, "the book without its notes section");
  assert.ok(after.total < Number(atEnd.pages[0]), `the book of ${after.total} pages still holds page ${atEnd.pages[0]}`);
  const lastSpread = after.total % 2 === 0 ? after.total : after.total - 1;
  const expected = after.total % 2 === 0 ? [String(lastSpread), "empty"] : [String(lastSpread), String(lastSpread + 1)];
  assert.deepEqual(after.pages, expected);
  assert.equal(after.box, expected[1] === "empty" ? expected[0] : `${expected[0]}–${expected[1]}`);

  await withElement(app.driver, By.css('button[title="Previous spread (←)"]'), WAIT_MS, async (button) => {
    await button.click();
  });
  const back = await settledViewer(app, (state) => state.pages[0] !== after.pages[0], "the spread before the last");
  assert.deepEqual(back.pages, [String(lastSpread - 2), String(lastSpread - 1)]);
  assert.equal(back.box, `${lastSpread - 2}–${lastSpread - 1}`);
});
