// The Write tab's session figure and a restored revision, in the real window: a long text pasted into
// an empty scene through the clipboard counts whole in both session figures, and a revision taken
// under another title shows its title and words in the picker, the heading and the chapter line
// while the restored text still waits for its save.
import assert from "node:assert/strict";
import { test } from "node:test";
import { By, Key } from "selenium-webdriver";
import { ok } from "./lib/app.mjs";
import { appLauncher } from "./lib/launcher.mjs";
import { byText } from "./lib/page.mjs";
import { seedScene, waitForStored } from "./lib/records.mjs";
import { waitFor, waitForElement, withElement } from "./lib/wait.mjs";

const WAIT_MS = 20_000;

const { launch } = appLauncher();

const words = (count, stem) => Array.from({ length: count }, (_, index) => `${stem}${index + 1}`).join(" ");

async function openScene(driver, { projectId, sceneId }, title) {
  await driver.executeScript("window.location.hash = '#/';");
  await driver.executeScript("window.location.hash = arguments[0];", `#/projects/${projectId}?mode=write&scene=${sceneId}`);
  await waitForElement(driver, By.css(`input[aria-label="Scene title"][value=${JSON.stringify(title)}]`), WAIT_MS);
  return waitForElement(driver, By.css(".ProseMirror"), WAIT_MS);
}

/** The Ctrl chord of `key`, as the author presses it. */
const chord = (driver, key) => driver.actions().keyDown(Key.CONTROL).sendKeys(key).keyUp(Key.CONTROL).perform();

test("a text pasted into an empty scene counts whole in both session figures", async () => {
  const app = await launch();
  const { driver } = app;
  const ids = await seedScene(app, { scene: "Blank Page" });
  const pasted = words(4340, "tide");

  // The text goes onto the clipboard the way an author's copy does: selected in a text field and
  // copied with Ctrl+C; the field is gone again before the scene opens.
  await driver.executeScript(
    `const field = document.createElement("textarea");
     field.id = "copy-source";
     field.value = arguments[0];
     document.body.appendChild(field);
     field.focus();
     field.select();`,
    pasted,
  );
  await chord(driver, "c");
  await driver.executeScript('document.getElementById("copy-source").remove();');

  const editor = await openScene(driver, ids, "Blank Page");
  await waitForElement(driver, byText("span", "0 words this session"), WAIT_MS);
  await editor.click();
  await chord(driver, "v");

  // Counts are shown in the page's own locale.
  const figure = await driver.executeScript("return (4340).toLocaleString();");
  await waitForElement(driver, byText("span", `+${figure} session`), WAIT_MS);
  await waitForElement(driver, byText("span", `+${figure} words this session`), WAIT_MS);
  const stored = await waitForStored(
    () => ok(app.invoke("get_scene", { sceneId: ids.sceneId })),
    (scene) => scene.word_count > 0 && scene,
    WAIT_MS,
  );
  assert.equal(stored.word_count, 4340);
  await app.quit();
});

/** What the sidebar and the footer show of the open scene, read in one go. */
function readViews(driver) {
  return driver.executeScript(`
    const aside = document.querySelector("aside");
    const picker = aside.querySelector("button[aria-expanded] .font-serif");
    const chapterLine = [...aside.querySelectorAll("p")].find((line) => line.textContent.includes(" · Scene "));
    const status = [...document.querySelectorAll("span")].find((span) => ["Saved", "Unsaved", "Saving…", "Save error"].includes(span.textContent));
    return {
      picker: picker?.textContent ?? null,
      heading: aside.querySelector("h3")?.textContent ?? null,
      chapterLine: chapterLine?.textContent ?? null,
      title: document.querySelector('input[aria-label="Scene title"]')?.value ?? null,
      status: status?.textContent ?? null,
    };`);
}

test("a revision restored under another title shows in the picker, the heading and the chapter line at once", async () => {
  const app = await launch();
  const { driver } = app;
  const earlier = `<p>${words(331, "fog")}</p>`;
  const ids = await seedScene(app, { chapter: "Fog", scene: "Night Watch", content: earlier });
  await ok(app.invoke("create_manual_revision", { sceneId: ids.sceneId, label: "First draft", perspectiveId: null }));
  await ok(app.invoke("update_scene", { id: ids.sceneId, title: "Harbour Night", content: `<p>${words(337, "fog")}</p>` }));

  await openScene(driver, ids, "Harbour Night");
  await waitFor(
    driver,
    async () => {
      const views = await readViews(driver);
      return views.picker === "Harbour Night" && views.heading === "Harbour Night" && views.chapterLine === "Fog · 337w · Scene 1 of 1";
    },
    WAIT_MS,
    "the scene as stored before the restore",
  );

  await withElement(driver, byText("button", "Revisions"), WAIT_MS, async (button) => {
    await button.click();
  });
  await withElement(driver, By.xpath("//button[.//span[normalize-space()='First draft']]"), WAIT_MS, async (entry) => {
    await entry.click();
  });

  // Before the restored text's own save: every view follows the restore, not the save after it.
  const expected = {
    picker: "Night Watch",
    heading: "Night Watch",
    chapterLine: "Fog · 331w · Scene 1 of 1",
    title: "Night Watch",
    status: "Unsaved",
  };
  let last;
  await waitFor(
    driver,
    async () => {
      last = await readViews(driver);
      return Object.entries(expected).every(([view, shown]) => last[view] === shown);
    },
    WAIT_MS,
    "every view of the restored scene while its save waits",
  ).catch((failure) => {
    throw new Error(`${failure.message}; last seen: ${JSON.stringify(last)}`);
  });

  await withElement(driver, By.css("aside button[aria-expanded]"), WAIT_MS, async (picker) => {
    if ((await picker.getAttribute("aria-expanded")) !== "true") await picker.click();
  });
  await waitForElement(driver, byText("span", "1 scene · 331w"), WAIT_MS);
  const scene = await ok(app.invoke("get_scene", { sceneId: ids.sceneId }));
  assert.equal(scene.title, "Night Watch");
  assert.equal(scene.word_count, 331);
  await app.quit();
});
