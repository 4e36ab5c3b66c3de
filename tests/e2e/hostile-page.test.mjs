// What a restored file or a hurried author can do to the real page: a stored picture address on the
// network, and a reload right after typing. The page fetches nothing and the newest text is stored.
import assert from "node:assert/strict";
import { createServer } from "node:http";
import { test } from "node:test";
import { By, until } from "selenium-webdriver";
import { ok } from "./lib/app.mjs";
import { appLauncher } from "./lib/launcher.mjs";
import { clickWhenReady, openSceneInWrite } from "./lib/page.mjs";
import { seedScene, storedSceneContent } from "./lib/records.mjs";
import { waitFor } from "./lib/wait.mjs";

const WAIT_MS = 20_000;

const { launch, restart } = appLauncher();

test("a stored picture on the network draws the placeholder and is never fetched", async () => {
  const requests = [];
  const server = createServer((request, response) => {
    requests.push(request.url);
    response.writeHead(200, { "Content-Type": "image/png" });
    response.end();
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const remote = `http://127.0.0.1:${server.address().port}`;
  try {
    const app = await launch();
    const ids = await seedScene(app);
    const hero = await ok(app.invoke("create_character", { projectId: ids.projectId, name: "Mara Quill", traits: [] }));
    await ok(app.invoke("update_character", { id: hero.id, avatarUrl: `${remote}/avatar.png` }));
    const place = await ok(app.invoke("create_place", { projectId: ids.projectId, name: "Lighthouse" }));
    await ok(app.invoke("update_place", { id: place.id, imageUrl: `${remote}/place.png` }));
    await ok(app.invoke("update_scene", { id: ids.sceneId, imageUrl: `${remote}/scene.png` }));
    await ok(app.invoke("assign_character_to_scene", { sceneId: ids.sceneId, characterId: hero.id }));
    await ok(app.invoke("assign_place_to_scene", { sceneId: ids.sceneId, placeId: place.id }));

    const { driver } = app;
    await driver.executeScript("window.location.hash = arguments[0];", `#/projects/${ids.projectId}?mode=write&scene=${ids.sceneId}`);
    await waitFor(driver, until.elementLocated(By.css('input[value="Night Watch"]')), WAIT_MS);
    // One sidebar section is open at a time; each linked row shows its letter badge, not a picture.
    const open = (section) => clickWhenReady(driver, By.xpath(`//aside//button[.//span[normalize-space()='${section}']]`), WAIT_MS);
    const badgeOf = (title, name, letter) =>
      By.xpath(`//aside//div[./div/button[@title='${title}' and normalize-space()='${name}']]/span[normalize-space()='${letter}']`);
    await open("Places");
    await waitFor(driver, until.elementLocated(By.xpath("//aside//button[@title='Click to edit place' and normalize-space()='Lighthouse']")), WAIT_MS);
    await waitFor(driver, until.elementLocated(badgeOf("Click to edit place", "Lighthouse", "L")), WAIT_MS);
    await open("Characters");
    const heroRow = By.xpath("//aside//button[@title='Click to edit character' and normalize-space()='Mara Quill']");
    await waitFor(driver, until.elementLocated(heroRow), WAIT_MS);
    await waitFor(driver, until.elementLocated(badgeOf("Click to edit character", "Mara Quill", "M")), WAIT_MS);
    await clickWhenReady(driver, heroRow, WAIT_MS);
    await waitFor(driver, until.elementLocated(By.xpath("//div[@role='dialog' and @aria-label='Edit Character']")), WAIT_MS);
    await waitFor(driver, until.elementLocated(By.css("button[aria-label='Upload image']")), WAIT_MS);

    const remoteImages = await driver.executeScript(
      "return Array.from(document.images).map((image) => image.src).filter((src) => !src.startsWith('quorvel://'));",
    );
    assert.deepEqual(remoteImages, []);
    // Every picture of the page has loaded or failed by now; no event marks a fetch that never came,
    // so a bounded pause gives one let through time to reach the listener.
    await waitFor(driver, () => driver.executeScript("return [...document.images].every((image) => image.complete)"), WAIT_MS, "the pictures settled");
    await new Promise((resolve) => setTimeout(resolve, 1500));
    assert.deepEqual(requests, []);
  } finally {
    server.close();
  }
});

const openScene = (driver, ids) => openSceneInWrite(driver, ids, "Night Watch", WAIT_MS);

test("text typed right before a reload is the text stored, also with a save on its way", async () => {
  let app = await launch();
  const first = await seedScene(app, { project: "First" });
  const second = await seedScene(app, { project: "Second" });
  const { driver } = app;

  // Typed and reloaded at once: only the unload's save carries it.
  let editor = await openScene(driver, first);
  await editor.click();
  await editor.sendKeys("The fog came in");
  await driver.navigate().refresh();
  await waitFor(driver, until.elementLocated(By.css("#root *")), WAIT_MS);

  // A pause long enough for the autosave to send, more words, and the reload right behind them.
  editor = await openScene(driver, second);
  await editor.click();
  await editor.sendKeys("The lamp was lit");
  await waitFor(driver, until.elementLocated(By.xpath("//span[@role='status' and normalize-space()='Unsaved']")), WAIT_MS);
  await waitFor(driver, until.elementLocated(By.xpath("//span[@role='status' and (normalize-space()='Saving…' or normalize-space()='Saved')]")), WAIT_MS);
  await editor.sendKeys(" and the ships came home");
  await driver.navigate().refresh();
  await waitFor(driver, until.elementLocated(By.css("#root *")), WAIT_MS);

  app = await restart(app);
  assert.equal(await storedSceneContent(app, first.sceneId), "<p>The fog came in</p>");
  assert.equal(await storedSceneContent(app, second.sceneId), "<p>The lamp was lit and the ships came home</p>");
});
