// A long scene in the Write tab: the paragraphs far from the view leave the page, yet the text
// below them never moves, scrolling brings them back, and every word typed anywhere is stored with
// all the others.
import assert from "node:assert/strict";
import { afterEach, test } from "node:test";
import { Key } from "selenium-webdriver";
import { appLauncher } from "./lib/launcher.mjs";
import { openSceneInWrite } from "./lib/page.mjs";
import { seedScene, storedSceneContent, waitForStored } from "./lib/records.mjs";
import { waitFor } from "./lib/wait.mjs";

const WAIT_MS = 20_000;
const SENTENCE = "The keeper climbed the stair and trimmed the wick while the fog rolled over the harbour wall";

/** 160 blocks as the editor writes them: paragraphs of about 60 words, a heading every 20, one footnote. */
function longScene() {
  const blocks = [];
  for (let i = 0; i < 160; i += 1) {
    if (i % 20 === 10) blocks.push(`<h2>Part ${i / 20 + 0.5}</h2>`);
    const note = i === 90 ? '<sup data-footnote-id="fn-1" data-footnote-text="Ninety." class="footnote-marker"></sup>' : "";
    blocks.push(`<p>Paragraph ${i}. ${SENTENCE}. ${SENTENCE}. ${SENTENCE}.${note}</p>`);
  }
  return blocks.join("");
}

const { launch } = appLauncher();
let app;
afterEach(async () => {
  await app?.quit();
  app = null;
});

/** Where the page stands: boxed blocks, the last block's place in the text, and the scroll range. */
const layout = (driver) =>
  driver.executeScript(`
    const text = document.querySelector('.ProseMirror');
    return {
      boxed: text.querySelectorAll('[data-offscreen]').length,
      guessed: text.querySelectorAll('[data-offscreen="guessed"]').length,
      lastTop: text.lastElementChild.offsetTop,
      scrollHeight: document.querySelector('.scene-editor').scrollHeight,
    };`);

const scrollTo = (driver, fraction) =>
  driver.executeScript(
    "const scroller = document.querySelector('.scene-editor'); scroller.scrollTop = (scroller.scrollHeight - scroller.clientHeight) * arguments[0];",
    fraction,
  );

/** The number of the first paragraph drawn in the view, once the view's text is drawn. */
const paragraphInView = async (driver) =>
  Number(
    await waitFor(
      driver,
    () =>
      driver.executeScript(`
        const box = document.querySelector('.scene-editor').getBoundingClientRect();
        const shown = [...document.querySelectorAll('.ProseMirror > p')].find((block) => {
          const rect = block.getBoundingClientRect();
          return rect.bottom > box.top && rect.top < box.bottom;
        });
        const number = shown && !shown.hasAttribute('data-offscreen') && /^Paragraph (\\d+)\\./.exec(shown.textContent);
        return number ? number[1] : null;`),
      WAIT_MS,
      "the text in view drawn",
    ),
  );

async function openLongScene(content) {
  app = await launch();
  const ids = await seedScene(app, { content });
  await openSceneInWrite(app.driver, ids, "Night Watch", WAIT_MS);
  const start = await waitFor(app.driver, async () => {
    const now = await layout(app.driver);
    // The blocks boxed at guessed heights as the scene opened are measured soon after.
    return now.boxed > 100 && now.guessed === 0 ? now : null;
  }, WAIT_MS, "paragraphs left the page at their own heights");
  return { ids, start };
}

test("paragraphs far from the view leave the page without moving the text below, and come back when scrolled to", async () => {
  const content = longScene();
  const { ids, start } = await openLongScene(content);
  const { driver } = app;
  const seen = new Set();
  for (const fraction of [0.5, 0.25, 1, 0]) {
    await scrollTo(driver, fraction);
    seen.add(await paragraphInView(driver));
    const now = await layout(driver);
    assert.ok(Math.abs(now.lastTop - start.lastTop) <= 1, `at ${fraction}: the last block moved from ${start.lastTop} to ${now.lastTop}`);
    assert.ok(Math.abs(now.scrollHeight - start.scrollHeight) <= 1, `at ${fraction}: the text's height changed`);
    assert.ok(now.boxed > 50, `at ${fraction}: only ${now.boxed} blocks boxed`);
  }
  assert.equal(seen.size, 4, `the views showed paragraphs ${[...seen]}`);
  assert.equal(await storedSceneContent(app, ids.sceneId), content);
});

test("typing in the middle after a scroll and at the start after Ctrl+Home stores every word in its place", async () => {
  const content = longScene();
  const { ids } = await openLongScene(content);
  const { driver } = app;
  await scrollTo(driver, 0.5);
  const number = await paragraphInView(driver);
  // The caret goes to the end of that paragraph, as a click there followed by End would put it.
  await driver.executeScript(
    `const editor = document.querySelector('.ProseMirror').editor;
     let end = null;
     editor.state.doc.forEach((node, offset) => { if (node.textContent.startsWith(arguments[0])) end = offset + node.nodeSize - 1; });
     editor.commands.focus(end);`,
    `Paragraph ${number}.`,
  );
  await driver.actions().sendKeys(" Then the lamp went out").perform();
  await driver.actions().keyDown(Key.CONTROL).sendKeys(Key.HOME).keyUp(Key.CONTROL).perform();
  await driver.actions().sendKeys("Dawn. ").perform();

  const typedInMiddle = content.replace(
    new RegExp(`(<p>Paragraph ${number}\\. [^<]*?)(<sup[^>]*></sup>)?</p>`),
    (_, text, note = "") => `${text} Then the lamp went out${note}</p>`,
  );
  assert.notEqual(typedInMiddle, content);
  const expected = typedInMiddle.replace("<p>Paragraph 0.", "<p>Dawn. Paragraph 0.");
  await waitForStored(() => storedSceneContent(app, ids.sceneId), (stored) => stored === expected, WAIT_MS);
});
