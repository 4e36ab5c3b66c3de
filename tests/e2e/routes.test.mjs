// Routes in the real window: the app starts on the home route, old and unknown addresses land there, and a
// project opened by address shows its workspace with the mode kept in the address.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import { By, until } from "selenium-webdriver";
import { startApp } from "./lib/app.mjs";
import { skipWelcomeTour } from "./lib/tour.mjs";
import { waitFor } from "./lib/wait.mjs";

const WAIT_MS = 20_000;
const tab = (label) => By.xpath(`//button[@role="tab"][normalize-space()=${JSON.stringify(label)}]`);

let app;
before(async () => {
  app = await startApp();
  await skipWelcomeTour(app);
});
after(async () => {
  await app?.quit();
});

const hash = () => app.driver.executeScript("return window.location.hash");

async function waitForHash(expected) {
  await waitFor(app.driver, async () => expected.test(await hash()), WAIT_MS, `the address to match ${expected}`);
}

test("the app starts on the home route and old or unknown addresses land there", async () => {
  const { driver } = app;
  await waitFor(driver, until.elementLocated(By.xpath('//h1[normalize-space()="Welcome back, Author!"]')), WAIT_MS);
  assert.match(await hash(), /^(#\/?)?$/);
  for (const address of ["#/dashboard", "#/no/such/place"]) {
    await driver.executeScript("window.location.hash = arguments[0];", address);
    await waitForHash(/^#\/$/);
  }
});

test("a project opened by address shows its workspace and keeps the mode in the address", async () => {
  const { driver } = app;
  const created = await app.invoke("create_project", { title: "Harbour Lights", genres: [] });
  assert.ok(created.ok, JSON.stringify(created));
  const project = created.ok;
  await driver.executeScript("window.location.hash = arguments[0];", `#/projects/${project.id}`);
  await waitFor(driver, until.elementLocated(tab("Plan")), WAIT_MS);
  await waitFor(driver, until.elementLocated(By.xpath('//*[normalize-space()="Harbour Lights"]')), WAIT_MS);
  assert.equal(await driver.findElement(tab("Plan")).getAttribute("aria-selected"), "true");

  await (await driver.findElement(tab("Write"))).click();
  await waitForHash(new RegExp(`^#/projects/${project.id}\\?(.*&)?mode=write`));
  // The address changes first; the tabs follow with the next render.
  await waitFor(driver, async () => (await driver.findElement(tab("Write")).getAttribute("aria-selected")) === "true", WAIT_MS, "the Write tab selected");

  await (await driver.findElement(tab("Finalize"))).click();
  await waitForHash(/mode=finalize/);

  // "edit" counts as write when the address is opened as it stands.
  await driver.executeScript("window.location.hash = arguments[0];", `#/projects/${project.id}?mode=edit`);
  await waitFor(driver, async () => (await driver.findElement(tab("Write")).getAttribute("aria-selected")) === "true", WAIT_MS, "the Write tab selected for mode=edit");
});
