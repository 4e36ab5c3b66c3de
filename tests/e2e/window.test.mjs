// Window "main": title, size, minimum size, persistent storage, screenshot.
import assert from "node:assert/strict";
import { mkdir, writeFile } from "node:fs/promises";
import path from "node:path";
import { after, before, test } from "node:test";
import { until } from "selenium-webdriver";
import { byText } from "./lib/page.mjs";
import { pngPixels, pngSize } from "./lib/png.mjs";
import { repoRoot, startApp } from "./lib/app.mjs";
import { waitFor } from "./lib/wait.mjs";

let app;
before(async () => {
  app = await startApp();
});
after(async () => {
  await app?.quit();
});

async function innerSize() {
  const [width, height] = await app.driver.executeScript("return [window.innerWidth, window.innerHeight]");
  return { width, height };
}

test("window main is titled Quorvel Tindlewick and opens at 1280 x 800", async () => {
  assert.equal(await app.driver.getTitle(), "Quorvel Tindlewick");
  assert.deepEqual(await innerSize(), { width: 1280, height: 800 });
});

test("the window resizes but never below 900 x 600", async () => {
  const window = app.driver.manage().window();
  const cases = [
    { asked: { width: 1000, height: 700 }, inner: { width: 1000, height: 700 } },
    { asked: { width: 500, height: 300 }, inner: { width: 900, height: 600 } },
    { asked: { width: 1280, height: 500 }, inner: { width: 1280, height: 600 } },
  ];
  for (const { asked, inner } of cases) {
    await window.setRect(asked);
    assert.deepEqual(await innerSize(), inner, `asked for ${asked.width} x ${asked.height}`);
  }
  await window.setRect({ width: 1280, height: 800 });
});

test("local storage survives a restart on the same data folder", async () => {
  await app.driver.executeScript("localStorage.setItem('quorvel:e2e', 'kept')");
  app = await app.restart();
  assert.equal(await app.driver.executeScript("return localStorage.getItem('quorvel:e2e')"), "kept");
});

test("a screenshot of window main shows the home page and is written to build/e2e/window.png", async () => {
  const { driver } = app;
  await waitFor(driver, until.elementLocated(byText("h1", "Welcome back, Author!")), 20_000);
  await waitFor(driver, until.elementLocated(byText("p", "You have 0 active projects")), 20_000);
  const button = await waitFor(driver, until.elementLocated(byText("button", "+ New Project")), 20_000);
  assert.ok(await button.isDisplayed());
  const rect = await button.getRect();
  const background = await driver.executeScript("return getComputedStyle(arguments[0]).backgroundColor", button);
  const expected = background.match(/\d+/g).slice(0, 3).map(Number);

  const png = Buffer.from(await driver.takeScreenshot(), "base64");
  assert.deepEqual([...png.subarray(0, 4)], [0x89, 0x50, 0x4e, 0x47]);
  assert.deepEqual(pngSize(png), { width: 1280, height: 800 });
  const pixels = pngPixels(png);
  // The picture is the page as drawn: the button's own colour just inside its left edge ...
  const row = pixels[Math.round(rect.y + rect.height / 2)];
  const x = Math.round(rect.x + 4);
  const drawn = [...row.subarray(x * 4, x * 4 + 3)];
  assert.ok(drawn.every((value, i) => Math.abs(value - expected[i]) <= 8), `button drawn as ${drawn}, styled ${expected}`);
  // ... and text on the page, not one flat colour.
  const colours = new Set();
  for (const line of pixels) {
    for (let i = 0; i < line.length; i += 4) colours.add((line[i] << 16) | (line[i + 1] << 8) | line[i + 2]);
  }
  assert.ok(colours.size > 20, `only ${colours.size} colours in the screenshot`);

  const target = path.join(repoRoot, "build/e2e/window.png");
  await mkdir(path.dirname(target), { recursive: true });
  await writeFile(target, png);
});
