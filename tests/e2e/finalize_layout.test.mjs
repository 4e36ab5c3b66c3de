// The Finalize tab in the real window: a scene running over several pages is laid out with every
// text area's content inside its box and no word lost, doubled or moved; a designer change reaches
// local storage at once and the database after the pause, survives leaving the project and a
// restart; a layout revision is saved and restored; a spread is photographed.
import assert from "node:assert/strict";
import { mkdir, writeFile } from "node:fs/promises";
import path from "node:path";
import { test } from "node:test";
import { By, Key, until } from "selenium-webdriver";
import { ok, repoRoot } from "./lib/app.mjs";
import { openFinalize, readAllPages } from "./lib/finalize.mjs";
import { appLauncher } from "./lib/launcher.mjs";
import { pngPixels, pngSize } from "./lib/png.mjs";
import { seedScene } from "./lib/records.mjs";
import { waitFor } from "./lib/wait.mjs";

const WAIT_MS = 30_000;
const { launch, restart } = appLauncher();

// 1,800 words in paragraphs of different lengths, each word unique so order can be checked.
const WORDS = Array.from({ length: 1800 }, (_, i) => `word${i + 1}`);
const SCENE_HTML = (() => {
  const paragraphs = [];
  for (let at = 0, size = 20; at < WORDS.length; at += size, size = 20 + ((size * 7) % 90)) {
    paragraphs.push(`<p>${WORDS.slice(at, at + size).join(" ")}</p>`);
  }
  return paragraphs.join("");
})();

const seedBook = (app) => seedScene(app, { project: "Long Harbour", book: "Tides", chapter: "The Fog", scene: "Night", content: SCENE_HTML });

// What the two pages of the spread on screen hold, measured in the page itself.
const READ_SPREAD = `
  return [...document.querySelectorAll('[data-testid="spread"] [data-page-number]')].map((page) => {
    const area = page.querySelector('.page-text-area');
    const content = page.querySelector('.finalize-content');
    return {
      number: Number(page.getAttribute('data-page-number')),
      type: page.getAttribute('data-page-type'),
      fits: area ? area.scrollHeight <= area.clientHeight + 1 && area.scrollWidth <= area.clientWidth + 1 : true,
      text: content ? [...content.children].map((block) => block.textContent).join(' ').trim().split(/\\s+/).filter(Boolean).join(' ') : '',
    };
  });`;

const readPages = (app) => readAllPages(app, READ_SPREAD);

const storedLayout = async (app, bookId) => (await ok(app.invoke("get_book_layout_settings", { bookId }))).layoutSettings;
const mirroredLayout = (app, projectId, bookId) =>
  app.driver.executeScript("return JSON.parse(window.localStorage.getItem(arguments[0]) || 'null');", `finalize-layout:${projectId}:${bookId}`);

async function setBodySize(app, size) {
  const field = await app.driver.findElement(By.css('input[aria-label="Size (pt)"]'));
  await field.click();
  await field.sendKeys(Key.END, Key.BACK_SPACE, Key.BACK_SPACE, Key.BACK_SPACE, String(size));
  return Date.now();
}

test("a scene over several pages: every text fits its box and the words come out whole and in order, the same each run", async () => {
  const app = await launch();
  const ids = await seedBook(app);
  await openFinalize(app, ids);
  const first = await readPages(app);
  const content = first.filter((page) => page.type === "content");
  assert.ok(content.length >= 4, `only ${content.length} text pages`);
  assert.deepEqual(first.filter((page) => !page.fits).map((page) => page.number), []);
  assert.equal(content.map((page) => page.text).join(" "), WORDS.join(" "));
  assert.deepEqual(first.map((page) => page.number), first.map((_, index) => index + 1));

  const shot = Buffer.from(await app.driver.takeScreenshot(), "base64");
  const folder = path.join(repoRoot, "build/e2e");
  await mkdir(folder, { recursive: true });
  await writeFile(path.join(folder, "finalize-spread.png"), shot);
  const { width, height } = pngSize(shot);
  assert.ok(width >= 900 && height >= 600, `${width} × ${height}`);
  // The white paper of the pages stands out of the tab's cream ground.
  let white = 0;
  for (const row of pngPixels(shot)) {
    for (let i = 0; i < row.length; i += 4) if (row[i] === 255 && row[i + 1] === 255 && row[i + 2] === 255) white += 1;
  }
  assert.ok(white > (width * height) / 20, `${white} white pixels`);

  await app.driver.navigate().refresh();
  await openFinalize(app, ids);
  assert.deepEqual(await readPages(app), first);
  await app.quit();
});

test("a designer change is mirrored at once, stored after the pause, and kept across leaving and a restart", async () => {
  let app = await launch();
  const ids = await seedBook(app);
  await openFinalize(app, ids);

  const changedAt = await setBodySize(app, 12);
  const mirrored = await mirroredLayout(app, ids.projectId, ids.bookId);
  const stored = await storedLayout(app, ids.bookId);
  const soon = Date.now() - changedAt < 600;
  assert.equal(mirrored?.fontSize, 12);
  if (soon) assert.notEqual(stored?.fontSize, 12, "stored before the pause was over");
  await waitFor(app.driver, async () => (await storedLayout(app, ids.bookId))?.fontSize === 12, WAIT_MS, "the change to reach the database");

  await setBodySize(app, 14);
  await app.driver.executeScript("window.location.hash = '#/';");
  await waitFor(app.driver, async () => (await app.driver.findElements(By.css('[data-testid="finalize-tab"]'))).length === 0, WAIT_MS, "the Finalize tab left");
  app = await restart(app);
  assert.equal((await storedLayout(app, ids.bookId))?.fontSize, 14);
  await openFinalize(app, ids);
  assert.equal(await app.driver.findElement(By.css('input[aria-label="Size (pt)"]')).getAttribute("value"), "14");
  await app.quit();
});

test("a layout revision is saved, and restoring it brings its layout back", async () => {
  const app = await launch();
  const ids = await seedBook(app);
  await openFinalize(app, ids);
  await setBodySize(app, 13);
  await waitFor(app.driver, async () => (await storedLayout(app, ids.bookId))?.fontSize === 13, WAIT_MS, "the change to reach the database");

  const driver = app.driver;
  await driver.findElement(By.xpath("//button[starts-with(normalize-space(), 'Revisions')]")).click();
  await driver.findElement(By.xpath("//button[normalize-space()='Save Current as Revision']")).click();
  const name = await driver.findElement(By.css('input[placeholder="e.g. Final Draft v2"]'));
  await name.sendKeys("  Thirteen  ", Key.ENTER);
  await waitFor(driver, until.elementLocated(By.xpath("//div[normalize-space()='Thirteen']")), WAIT_MS);
  const [revision] = (await ok(app.invoke("list_book_revisions", { bookId: ids.bookId })));
  assert.equal(revision.name, "Thirteen");

  await setBodySize(app, 16);
  await waitFor(app.driver, async () => (await storedLayout(app, ids.bookId))?.fontSize === 16, WAIT_MS, "the second change to reach the database");
  await driver.findElement(By.xpath("//button[starts-with(normalize-space(), 'Revisions')]")).click();
  await driver.findElement(By.xpath("//button[normalize-space()='Restore']")).click();
  await waitFor(
    driver,
    async () => (await driver.findElement(By.css('input[aria-label="Size (pt)"]')).getAttribute("value")) === "13",
    WAIT_MS,
    "the restored size shown",
  );
  assert.equal((await storedLayout(app, ids.bookId))?.fontSize, 13);
  assert.equal((await mirroredLayout(app, ids.projectId, ids.bookId))?.fontSize, 13);
  await app.quit();
});
