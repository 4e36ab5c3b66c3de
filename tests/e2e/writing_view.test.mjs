// The Write tab as the author feels it in the real window: a property changed and another typed at
// once, the session figures after a fast first burst, a page break at the end of the text, and the
// page's text sizes while editing and in focus mode.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import { By, Key, until } from "selenium-webdriver";
import { ok, startApp } from "./lib/app.mjs";
import { byText } from "./lib/page.mjs";
import { seedScene } from "./lib/records.mjs";
import { waitFor } from "./lib/wait.mjs";

const WAIT_MS = 20_000;

let app;

before(async () => {
  app = await startApp();
});

after(async () => {
  await app?.quit();
});

/** A new project with one book, one chapter and one scene of the given text. */
async function makeScene(title, content = null) {
  return { ...(await seedScene(app, { project: `Project for ${title}`, scene: title, content })), title };
}

async function openScene({ projectId, sceneId, title }) {
  const { driver } = app;
  await driver.executeScript("window.location.hash = '#/';");
  await driver.executeScript("window.location.hash = arguments[0];", `#/projects/${projectId}?mode=write&scene=${sceneId}`);
  await waitFor(driver, until.elementLocated(By.css(`input[aria-label="Scene title"][value="${title}"]`)), WAIT_MS);
  return waitFor(driver, until.elementLocated(By.css(".ProseMirror")), WAIT_MS);
}

async function stored(sceneId) {
  return ok(app.invoke("get_scene", { sceneId }));
}

test("a status change followed at once by typing the mood stores both exactly", async () => {
  const ids = await makeScene("Night Watch");
  await openScene(ids);
  const { driver } = app;
  await driver.findElement(byText("button", "Properties")).click();
  const status = await waitFor(driver, until.elementLocated(By.xpath("//label[span='Status']/select")), WAIT_MS);
  await status.findElement(By.css('option[value="revision"]')).click();
  const mood = await driver.findElement(By.xpath("//label[span='Mood']/input"));
  await mood.sendKeys("tense");
  await waitFor(driver, async () => (await stored(ids.sceneId)).mood === "tense", WAIT_MS, "the mood stored");
  const scene = await stored(ids.sceneId);
  assert.equal(scene.status, "revision");
  assert.equal(scene.mood, "tense");
  assert.equal(await mood.getAttribute("value"), "tense");

  // Both placeholders fit their fields at the sidebar's width.
  const cut = await driver.executeScript(`
    const canvas = document.createElement("canvas").getContext("2d");
    return ["Mood", "Time"].filter((name) => {
      const input = [...document.querySelectorAll("label")].find((label) => label.querySelector("span")?.textContent === name).querySelector("input");
      const style = getComputedStyle(input);
      canvas.font = style.font;
      const room = input.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
      return canvas.measureText(input.placeholder).width > room;
    });`);
  assert.deepEqual(cut, []);
});

test("five words typed fast into an empty scene show +5 in both session figures, and a page break at the end stays", async () => {
  const ids = await makeScene("First Light");
  const editor = await openScene(ids);
  const { driver } = app;
  await editor.click();
  await editor.sendKeys("one two three four five");
  await waitFor(driver, until.elementLocated(byText("span", "+5 session")), WAIT_MS);
  await waitFor(driver, until.elementLocated(byText("span", "+5 words this session")), WAIT_MS);

  await driver.actions().keyDown(Key.CONTROL).sendKeys(Key.ENTER).keyUp(Key.CONTROL).sendKeys("Next page").perform();
  const pageBreak = '<div data-page-break="true" class="page-break-node"><span>Page Break</span></div>';
  const expected = `<p>one two three four five</p>${pageBreak}<p>Next page</p>`;
  await waitFor(driver, async () => (await stored(ids.sceneId)).content === expected, WAIT_MS, "the text after the break stored");
});

test("the page's text is 1 rem with line height 1.625 while editing, 1.125 rem with 1.9 in a 42 rem column in focus mode", async () => {
  const ids = await makeScene("Harbour", "<p>The tide came in.</p>");
  await openScene(ids);
  const { driver } = app;
  const measure = () =>
    driver.executeScript(`
      const paragraph = document.querySelector(".ProseMirror p");
      const style = getComputedStyle(paragraph);
      const column = paragraph.closest(".scene-editor > div > div");
      const root = parseFloat(getComputedStyle(document.documentElement).fontSize);
      return {
        size: parseFloat(style.fontSize) / root,
        lineHeight: Math.round((parseFloat(style.lineHeight) / parseFloat(style.fontSize)) * 1000) / 1000,
        maxWidth: getComputedStyle(column).maxWidth,
        root,
      };`);
  const editing = await measure();
  assert.deepEqual({ size: editing.size, lineHeight: editing.lineHeight }, { size: 1, lineHeight: 1.625 });
  await driver.findElement(byText("button", "Focus")).click();
  await waitFor(driver, until.elementLocated(byText("button", "Exit Focus")), WAIT_MS);
  const focus = await measure();
  assert.deepEqual(
    { size: focus.size, lineHeight: focus.lineHeight, maxWidth: focus.maxWidth },
    { size: 1.125, lineHeight: 1.9, maxWidth: `${42 * focus.root}px` },
  );
});
