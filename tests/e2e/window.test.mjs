// Window "main": title, size, minimum size, persistent storage, screenshot.
import assert from "node:assert/strict";
import { mkdir, writeFile } from "node:fs/promises";
import path from "node:path";
import { after, before, test } from "node:test";
import { pngSize } from "./lib/png.mjs";
import { repoRoot, startApp } from "./lib/app.mjs";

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

test("a screenshot of window main is written to build/e2e/window.png", async () => {
  // Give the interface a moment to draw; the picture is taken either way.
  await app.driver
    .wait(async () => app.driver.executeScript("return document.getElementById('root')?.childElementCount > 0"), 10_000)
    .catch(() => undefined);
  const png = Buffer.from(await app.driver.takeScreenshot(), "base64");
  assert.deepEqual([...png.subarray(0, 4)], [0x89, 0x50, 0x4e, 0x47]);
  assert.deepEqual(pngSize(png), { width: 1280, height: 800 });
  const target = path.join(repoRoot, "build/e2e/window.png");
  await mkdir(path.dirname(target), { recursive: true });
  await writeFile(target, png);
});
