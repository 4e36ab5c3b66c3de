// Faults a new author meets outside the canvas, each in the real window: the Write sidebar's chapter
// figure, a project's progress on the home page and the settings page without a backup token.
import assert from "node:assert/strict";
import { mkdtemp } from "node:fs/promises";
import os from "node:os";
import path from "node:path";
import { test } from "node:test";
import { By, until } from "selenium-webdriver";
import { ok } from "./lib/app.mjs";
import { appLauncher } from "./lib/launcher.mjs";
import { byText, clickWhenReady, openSceneInWrite } from "./lib/page.mjs";
import { createScene, seedScene } from "./lib/records.mjs";
import { waitFor, waitForElement, withElement } from "./lib/wait.mjs";

const WAIT_MS = 20_000;
const { launch } = appLauncher({ skipTour: true });

test("the Write sidebar's chapter figure follows the saved text", async () => {
  const app = await launch();
  const ids = await seedScene(app, { chapter: "Fog", scene: "Night Watch" });
  const editor = await openSceneInWrite(app.driver, ids, "Night Watch", WAIT_MS);
  await waitFor(app.driver, until.elementLocated(By.xpath("//p[contains(normalize-space(), 'Fog · 0w')]")), WAIT_MS);
  await editor.click();
  await editor.sendKeys("The keeper counted seven ships before the fog");
  await waitFor(app.driver, until.elementLocated(byText("span", "Saved")), WAIT_MS);
  await waitFor(app.driver, until.elementLocated(By.xpath("//p[contains(normalize-space(), 'Fog · 8w')]")), WAIT_MS);
});

test("a project's card shows its progress towards the target typed when creating it", async () => {
  const app = await launch();
  const { driver } = app;
  await clickWhenReady(driver, byText("button", "+ New Project"), WAIT_MS);
  await withElement(driver, By.css("[placeholder='e.g., The Midnight Garden']"), WAIT_MS, (field) => field.sendKeys("Lantern"));
  await driver.findElement(By.css("[placeholder='e.g., 80000']")).sendKeys("400");
  await driver.findElement(byText("button", "Create Project")).click();
  await waitFor(driver, until.urlMatches(/#\/projects\/[0-9a-f-]{36}/), WAIT_MS);
  const projectId = (await driver.getCurrentUrl()).match(/#\/projects\/([0-9a-f-]{36})/)[1];
  // The home page stays while the workspace's code loads; the words are written once it has given way,
  // as an author's would be, so that coming back reads the list again.
  await waitFor(
    driver,
    async () => (await driver.findElements(byText("h1", "Welcome back, Author!"))).length === 0,
    WAIT_MS,
    "the home page to give way to the workspace",
  );
  const book = await ok(app.invoke("create_book", { projectId, title: "One", description: null, imageUrl: null }));
  const chapter = await ok(app.invoke("create_chapter", { bookId: book.id, title: "First", summary: null, imageUrl: null }));
  await createScene(app, chapter.id, "Start", `<p>${Array.from({ length: 100 }, () => "word").join(" ")}</p>`);
  await driver.executeScript("window.location.hash = '#/';");
  // The card is found afresh at each try: the home page draws its list again once it is read.
  let shown = "";
  await withElement(
    driver,
    By.xpath("//article[.//h3[normalize-space()='Lantern']]"),
    WAIT_MS,
    async (card) => (shown = await card.getText()).includes("25%"),
    () => `the card to show 25%; it read ${JSON.stringify(shown)}`,
  );
});

test("without a token the settings page says the list could not be read, and where the token goes", async () => {
  const config = await mkdtemp(path.join(os.tmpdir(), "quorvel-config-"));
  const app = await launch({ env: { XDG_CONFIG_HOME: config, QUORVEL_BACKUP_TOKEN: "" } });
  const { driver } = app;
  await driver.executeScript("window.location.hash = '#/settings';");
  await waitFor(driver, until.elementLocated(By.css("[data-testid='backup-list-failure']")), WAIT_MS);
  assert.equal(await driver.findElement(By.css("[data-testid='backup-list-reason']")).getText(), "Backup service token not configured");
  assert.equal((await driver.findElements(byText("p", "No backups yet"))).length, 0);
  // The whole path of the file, as the native side reads it, and how to make it private.
  const file = path.join(config, "app.quorvel.tindlewick", "backup-token");
  const hintLocator = By.css("[data-testid='backup-list-failure'] [data-testid='backup-token-hint']");
  let hint = "";
  await withElement(
    driver,
    hintLocator,
    WAIT_MS,
    async (element) => (hint = await element.getText()).includes(file),
    () => `the token hint to name ${file}; it read ${JSON.stringify(hint)}`,
  );
  assert.ok(hint.includes(`chmod 600 '${file}'`), hint);
  assert.match(hint, /QUORVEL_BACKUP_TOKEN/);
});

test("at 900x700 the Focus button covers no text, a role is shown whole and a long chapter title keeps the picker narrow", async () => {
  const app = await launch();
  const { driver } = app;
  await driver.manage().window().setRect({ width: 900, height: 700 });
  const longTitle = `The night the harbour lantern keeper ${"counted the ships again ".repeat(8)}`.trim();
  const paragraph = `<p>${"The keeper counted seven ships before the fog came in over the water. ".repeat(12)}</p>`;
  const ids = await seedScene(app, { chapter: longTitle, content: paragraph.repeat(8) });
  await ok(app.invoke("create_character", { projectId: ids.projectId, name: "Ana", role: "protagonist", description: null, appearance: null, traits: [], backstory: null }));

  // The text column ends left of the floating button, in both modes.
  await openSceneInWrite(driver, ids, "Night Watch", WAIT_MS);
  const clearOfButton = async (label) => {
    const button = await waitFor(driver, until.elementLocated(byText("button", label)), WAIT_MS);
    const [text, box] = await driver.executeScript(
      "const r = (e) => { const b = e.getBoundingClientRect(); return [b.left, b.top, b.right, b.bottom]; }; return [r(document.querySelector('.ProseMirror')), r(arguments[0])];",
      button,
    );
    assert.ok(text[2] <= box[0], `${label}: text ends at ${text[2]}, the button starts at ${box[0]}`);
  };
  await clearOfButton("Focus");
  await driver.findElement(byText("button", "Focus")).click();
  await clearOfButton("Exit Focus");
  await driver.findElement(byText("button", "Exit Focus")).click();

  // The role chip in the Characters panel is not cut.
  await driver.executeScript("window.location.hash = arguments[0];", `#/projects/${ids.projectId}?mode=plan`);
  await clickWhenReady(driver, By.css("button[aria-label='Characters']"), WAIT_MS);
  const role = await waitFor(driver, until.elementLocated(By.xpath("//*[@data-canvas-panel='characters']//span[normalize-space()='protagonist']")), WAIT_MS);
  const [scroll, client] = await driver.executeScript("return [arguments[0].scrollWidth, arguments[0].clientWidth];", role);
  assert.ok(scroll <= client, `the role needs ${scroll} px and has ${client}`);

  // The Finalize bar's chapter picker stays narrow and the bar fits the window.
  await driver.manage().window().setRect({ width: 1280, height: 800 });
  await driver.executeScript("window.location.hash = arguments[0];", `#/projects/${ids.projectId}?mode=finalize`);
  const picker = await waitForElement(driver, By.css("select[aria-label='Chapter']"), 60_000);
  const [pickerWidth, barScroll, barClient] = await driver.executeScript(
    "const bar = arguments[0].parentElement; return [arguments[0].getBoundingClientRect().width, bar.scrollWidth, bar.clientWidth];",
    picker,
  );
  assert.ok(pickerWidth <= 240, `the chapter picker is ${pickerWidth} px wide`);
  assert.ok(barScroll <= barClient, `the bar needs ${barScroll} px and has ${barClient}`);
});
