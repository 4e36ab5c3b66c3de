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

test("without a token the settings page says the list could not be read, and where the token goes", async () => {
  const config = await mkdtemp(path.join(os.tmpdir(), "quorvel-config-"));
  const app = await launch({ env: { XDG_CONFIG_HOME: config, QUORVEL_BACKUP_TOKEN: "" } });
  const { driver } = app;
  await driver.executeScript("window.location.hash = '#/settings';");
  const failure = await driver.wait(until.elementLocated(By.css("[data-testid='backup-list-failure']")), WAIT_MS);
  assert.equal(await driver.findElement(By.css("[data-testid='backup-list-reason']")).getText(), "Backup service token not configured");
  assert.equal((await driver.findElements(byText("p", "No backups yet"))).length, 0);
  // The whole path of the file, as the native side reads it, and how to make it private.
  const file = path.join(config, "app.quorvel.tindlewick", "backup-token");
  const hint = await failure.findElement(By.css("[data-testid='backup-token-hint']"));
  await driver.wait(async () => (await hint.getText()).includes(file), WAIT_MS).catch(async () => assert.fail(await hint.getText()));
  assert.ok((await hint.getText()).includes(`chmod 600 '${file}'`), await hint.getText());
  assert.match(await hint.getText(), /QUORVEL_BACKUP_TOKEN/);
});
