// The system fonts the interface names are there and used: an emoji of the home page draws as a
// colour glyph, not the missing-glyph box, and the sans family is Inter, not a fallback. Every font
// of the layout designer's catalogue draws in the face shipped inside the app, loaded from the app's
// own scheme, and the start page loads none of them.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import { By, until } from "selenium-webdriver";
import { startApp } from "./lib/app.mjs";
import { seedScene } from "./lib/records.mjs";
import { waitFor } from "./lib/wait.mjs";

let app;
before(async () => {
  app = await startApp();
  await waitFor(
    app.driver,
    async () => app.driver.executeScript("return document.getElementById('root')?.childElementCount > 0"),
    20_000,
    "the page drawn",
  );
});
after(async () => {
  await app?.quit();
});

// Draws `text` in the page's sans family on a canvas and answers what came out: how many pixels
// are inked, how many of them are coloured (not grey), and the pixels themselves as a string.
const DRAW = `
  const [text, family] = arguments;
  const canvas = document.createElement("canvas");
  canvas.width = 64;
  canvas.height = 64;
  const context = canvas.getContext("2d");
  context.fillStyle = "#000";
  context.font = "48px " + family;
  context.textBaseline = "top";
  context.fillText(text, 4, 4);
  const pixels = context.getImageData(0, 0, 64, 64).data;
  let inked = 0;
  let coloured = 0;
  for (let i = 0; i < pixels.length; i += 4) {
    if (pixels[i + 3] === 0) continue;
    inked += 1;
    const [r, g, b] = [pixels[i], pixels[i + 1], pixels[i + 2]];
    if (Math.max(r, g, b) - Math.min(r, g, b) > 40) coloured += 1;
  }
  return { inked, coloured, pixels: Array.from(pixels).join(",") };
`;

async function sansFamily() {
  return app.driver.executeScript("return getComputedStyle(document.body).fontFamily");
}

test("the home page's emoji draw as colour glyphs, not as the missing-glyph box", async () => {
  const family = await sansFamily();
  // A code point no font has: what the missing-glyph box looks like here.
  const missing = await app.driver.executeScript(DRAW, "\u{10FFFD}", family);
  for (const emoji of ["📖", "🔥", "🏆", "✍️"]) {
    const drawn = await app.driver.executeScript(DRAW, emoji, family);
    assert.ok(drawn.inked > 0, `${emoji} drew nothing`);
    assert.notEqual(drawn.pixels, missing.pixels, `${emoji} drew the missing-glyph box`);
    assert.ok(drawn.coloured > 50, `${emoji} has ${drawn.coloured} coloured pixels: not a colour emoji`);
  }
});

test("the sans family draws in Inter, not in a fallback", async () => {
  const family = await sansFamily();
  assert.match(family, /^"?Inter"?,/);
  const width = (font) =>
    app.driver.executeScript(
      "const c = document.createElement('canvas').getContext('2d'); c.font = arguments[0]; return c.measureText('Quorvel writes 0123456789').width;",
      font,
    );
  // With Inter missing, both lines fall back to the same face and measure the same.
  assert.notEqual(await width("16px Inter, monospace"), await width("16px monospace"));
  assert.notEqual(await width("16px Inter, serif"), await width("16px serif"));
});

test("the start page loads no layout font", async () => {
  const used = await app.driver.executeScript(
    "return [...document.fonts].filter((face) => face.status !== 'unloaded').map((face) => face.family)",
  );
  assert.deepEqual(used, []);
});

// Every @font-face rule of the page, with the source it names.
const FACE_SOURCES = `
  return [...document.styleSheets].flatMap((sheet) => [...sheet.cssRules])
    .filter((rule) => rule instanceof CSSFontFaceRule)
    .map((rule) => rule.style.getPropertyValue("src"));
`;

// For each option of an open font picker: its name and family text, whether the page holds the
// face and has loaded the shipped file of that family, the width of a line in it, the width of the
// same line in the family's shipped regular file loaded on its own under another name (what the
// entry's own face measures), and in each generic family. The machine's serif may itself be one of
// the shipped designs (Noto Serif), so the yardstick is the entry's own file, not the generic family.
const MEASURE_OPTIONS = `
  const done = arguments[arguments.length - 1];
  const context = document.createElement("canvas").getContext("2d");
  const width = (font) => { context.font = font; return context.measureText("Hamburgefonstiv Quorvel 0123456789").width; };
  const unquote = (text) => text.trim().replace(/^["']|["']$/g, "");
  const loaded = new Set([...document.fonts].filter((face) => face.status === "loaded").map((face) => unquote(face.family)));
  const rules = document.getElementById("layout-font-faces")?.textContent ?? "";
  const regular = (family) => rules.match(new RegExp("font-family: '" + family + "'; font-style: normal; font-weight: 400; [^}]*url\\\\((/assets/fonts/[a-z0-9-]+-latin-400-normal\\\\.woff2)\\\\)"))?.[1];
  const options = [...document.querySelectorAll('[role="listbox"] [role="option"]')];
  Promise.all(options.map(async (option, index) => {
    const family = getComputedStyle(option).fontFamily;
    const drawn = unquote(family.split(",")[0]);
    const file = regular(drawn);
    let ownWidth = null;
    if (file) {
      const probe = new FontFace("probe-" + index, "url(" + file + ")");
      document.fonts.add(await probe.load());
      ownWidth = width("16px probe-" + index + ", monospace");
    }
    return {
      name: option.textContent,
      family,
      present: document.fonts.check("16px " + family),
      shipped: loaded.has(drawn),
      width: width("16px " + family),
      ownWidth,
      serifWidth: width("16px serif"),
      sansWidth: width("16px sans-serif"),
      monospaceWidth: width("16px monospace"),
    };
  })).then(done, (failure) => done(String(failure)));
`;

test("every catalogue font of the designer draws in its own shipped face, from the app's scheme only", async () => {
  const { projectId } = await seedScene(app, { content: "<p>Words to lay out.</p>" });
  await app.driver.executeScript("window.location.hash = arguments[0];", `#/projects/${projectId}?mode=finalize`);
  const picker = await waitFor(app.driver, until.elementLocated(By.css('button[aria-label="Font Family"]')), 30_000);
  await picker.click();
  await waitFor(app.driver, until.elementLocated(By.css('[role="listbox"] [role="option"]')), 10_000);
  // Every option is drawn once the list shows; wait until its faces have arrived.
  await app.driver.executeAsyncScript(`
    const done = arguments[arguments.length - 1];
    const families = [...document.querySelectorAll('[role="listbox"] [role="option"]')].map((option) => getComputedStyle(option).fontFamily);
    Promise.all(families.map((family) => document.fonts.load("16px " + family))).then(() => document.fonts.ready).then(() => done(), () => done());
  `);
  const options = await app.driver.executeAsyncScript(MEASURE_OPTIONS);
  assert.ok(Array.isArray(options), String(options));
  assert.equal(options.length, 45);
  assert.ok(options.some((option) => option.name === "Georgia, drawn as Gelasio"));
  const fallbacks = options.filter(
    (option) =>
      !option.present ||
      !option.shipped ||
      option.width !== option.ownWidth ||
      option.width === option.monospaceWidth ||
      (option.width === option.serifWidth && option.width === option.sansWidth),
  );
  assert.deepEqual(fallbacks, [], "these catalogue fonts do not draw their shipped face");
  // Faces can come only from where the page's rules point: all of them the app's own files.
  const sources = await app.driver.executeScript(FACE_SOURCES);
  assert.ok(sources.length > 45 * 2, `only ${sources.length} face rules`);
  const outside = sources.filter(
    (source) => !/^url\("?\/assets\/fonts\/[a-z0-9-]+\.woff2"?\) format\("woff2"\)$/.test(source),
  );
  assert.deepEqual(outside, [], "face rules that name a source outside the app's scheme");
});

// A line of text in the page, one DOM line as pagination lays it out, at `size` points.
const LINE_WIDTH = `
  const [family, size, text] = arguments;
  const line = document.createElement("span");
  line.style.cssText = "position:absolute;white-space:nowrap;font-family:" + family + ";font-size:" + size + "pt";
  line.textContent = text;
  document.body.appendChild(line);
  const width = line.getBoundingClientRect().width;
  line.remove();
  return width;
`;

test("a line of a book face at body size is as long as the face's own widths, as a word processor sets it", async () => {
  // Opening the designer puts the layout faces into the page.
  const { projectId } = await seedScene(app, { content: "<p>Words to lay out.</p>" });
  await app.driver.executeScript("window.location.hash = arguments[0];", `#/projects/${projectId}?mode=finalize`);
  await waitFor(app.driver, until.elementLocated(By.css('button[aria-label="Font Family"]')), 30_000);
  const text = "The quick brown fox jumps over the lazy dog, and then it turned back towards the river. ".repeat(12);
  // Georgia is drawn as Gelasio.
  for (const [family, size] of [
    ["'EB Garamond'", 12],
    ["Gelasio", 11],
  ]) {
    await app.driver.executeAsyncScript(
      "const done = arguments[arguments.length - 1]; document.fonts.load('16px ' + arguments[0]).then(() => done(), () => done());",
      family,
    );
    const body = await app.driver.executeScript(LINE_WIDTH, family, size, text);
    // At eight times the size rounding to the screen's pixels is an eighth as large.
    const own = (await app.driver.executeScript(LINE_WIDTH, family, size * 8, text)) / 8;
    const off = body / own - 1;
    assert.ok(Math.abs(off) < 0.003, `${family} ${size} pt: ${(off * 100).toFixed(2)}% off its own widths`);
  }
});
