// Faults a new author meets outside the canvas, each in the real window: the Write sidebar's chapter
// figure, a project's progress on the home page and the backup token's hint.
import assert from "node:assert/strict";
import { mkdtemp } from "node:fs/promises";
import os from "node:os";
import path from "node:path";
import { test } from "node:test";
import { By, until } from "selenium-webdriver";
import { ok } from "./lib/app.mjs";
import { appLauncher } from "./lib/launcher.mjs";
import { byText, openSceneInWrite } from "./lib/page.mjs";
import { createScene, seedScene } from "./lib/records.mjs";

const WAIT_MS = 20_000;
const { launch } = appLauncher({ skipTour: true });

test("the Write sidebar's chapter figure follows the saved text", async () => {
  const app = await launch();
  const ids = await seedScene(app, { chapter: "Fog", scene: "Night Watch" });
  const editor = await openSceneInWrite(app.driver, ids, "Night Watch", WAIT_MS);
  await app.driver.wait(until.elementLocated(By.xpath("//p[contains(normalize-space(), 'Fog · 0w')]")), WAIT_MS);
  await editor.click();
  await editor.sendKeys("The keeper counted seven ships before the fog");
  await app.driver.wait(until.elementLocated(byText("span", "Saved")), WAIT_MS);
  await app.driver.wait(until.elementLocated(By.xpath("//p[contains(normalize-space(), 'Fog · 8w')]")), WAIT_MS);
});

test("a project's card shows its progress towards the target typed when creating it", async () => {
  const app = await launch();
  const { driver } = app;
  await driver.wait(until.elementLocated(byText("button", "+ New Project")), WAIT_MS).then((button) => button.click());
  await driver.wait(until.elementLocated(By.css("[placeholder='e.g., The Midnight Garden']")), WAIT_MS).then((field) => field.sendKeys("Lantern"));
  await driver.findElement(By.css("[placeholder='e.g., 80000']")).sendKeys("400");
  await driver.findElement(byText("button", "Create Project")).click();
  await driver.wait(until.urlMatches(/#\/projects\/[0-9a-f-]{36}/), WAIT_MS);
  const projectId = (await driver.getCurrentUrl()).match(/#\/projects\/([0-9a-f-]{36})/)[1];
  const book = await ok(app.invoke("create_book", { projectId, title: "One", description: null, imageUrl: null }));
  const chapter = await ok(app.invoke("create_chapter", { bookId: book.id, title: "First", summary: null, imageUrl: null }));
  await createScene(app, chapter.id, "Start", `<p>${Array.from({ length: 100 }, () => "word").join(" ")}</p>`);
  await driver.executeScript("window.location.hash = '#/';");
  const card = await driver.wait(until.elementLocated(By.xpath("//article[.//h3[normalize-space()='Lantern']]")), WAIT_MS);
  await driver.wait(async () => (await card.getText()).includes("25%"), WAIT_MS).catch(async () => assert.fail(await card.getText()));
});

test("Create Backup without a token says where the token goes", async () => {
  const config = await mkdtemp(path.join(os.tmpdir(), "quorvel-config-"));
  const app = await launch({ env: { XDG_CONFIG_HOME: config, QUORVEL_BACKUP_TOKEN: "" } });
  await app.driver.executeScript("window.location.hash = '#/settings';");
  const password = await app.driver.wait(until.elementLocated(By.css("input[type='password']")), WAIT_MS);
  await password.sendKeys("a long enough password");
  await app.driver.findElement(byText("button", "Create Backup")).click();
  const message = await app.driver.wait(until.elementLocated(By.css("[data-testid='backup-message']")), WAIT_MS);
  await app.driver.wait(async () => (await message.getText()).includes("QUORVEL_BACKUP_TOKEN"), WAIT_MS).catch(async () => assert.fail(await message.getText()));
  // The refusal stays as the service list shows it; the hint is a line of its own under it.
  const first = await app.driver.executeScript("return arguments[0].firstChild.textContent", message);
  assert.equal(first, "Backup service token not configured");
  const hint = await message.findElement(By.css("[data-testid='backup-token-hint']"));
  assert.match(await hint.getText(), /QUORVEL_BACKUP_TOKEN.*app\.quorvel\.tindlewick\/backup-token.*chmod 600/);
  const [top, below] = await app.driver.executeScript(
    "const range = document.createRange(); range.selectNodeContents(arguments[0].firstChild); return [range.getBoundingClientRect().bottom, arguments[1].getBoundingClientRect().top];",
    message,
    hint,
  );
  assert.ok(below >= top, `hint at ${below}, refusal ends at ${top}`);
});
