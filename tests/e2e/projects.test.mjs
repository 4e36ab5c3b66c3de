// The author's first journey: create a project from the home page, open it, come back to its card,
// find it again after a restart, and delete it after confirming.
import assert from "node:assert/strict";
import { test } from "node:test";
import { By, until } from "selenium-webdriver";
import { appLauncher } from "./lib/launcher.mjs";
import { byText, clickWhenReady } from "./lib/page.mjs";
import { waitFor } from "./lib/wait.mjs";

const WAIT_MS = 20_000;
const TITLE = "The Midnight Garden";
const LOGLINE = "A gardener finds a door that opens only at midnight.";

const card = By.xpath(`//article[.//h3[normalize-space()=${JSON.stringify(TITLE)}]]`);

const click = (driver, locator) => clickWhenReady(driver, locator, WAIT_MS);

async function type(driver, placeholder, text) {
  const field = await waitFor(driver, until.elementLocated(By.css(`[placeholder=${JSON.stringify(placeholder)}]`)), WAIT_MS);
  await field.sendKeys(text);
}

/** The card's text as the page holds it (clamped lines are not all visible text). */
function waitForCard(driver) {
  return waitFor(driver, async () => {
    const [element] = await driver.findElements(card);
    return element ? element.getAttribute("textContent") : null;
  }, WAIT_MS, "the project's card");
}

const { launch, restart } = appLauncher({ skipTour: true });

test("a project is created from the home page, kept across a restart and deleted after confirming", async () => {
  let app = await launch();
  let { driver } = app;

  await waitFor(driver, until.elementLocated(byText("h1", "Welcome back, Author!")), WAIT_MS);
  await waitFor(driver, until.elementLocated(byText("p", "You have 0 active projects")), WAIT_MS);
  await click(driver, byText("button", "+ New Project"));
  await type(driver, "e.g., The Midnight Garden", TITLE);
  await type(driver, "A one or two sentence summary of your story...", LOGLINE);
  await click(driver, byText("button", "Fantasy"));
  await type(driver, "e.g., 80000", "80000");
  await click(driver, byText("button", "Create Project"));

  await waitFor(driver, until.urlMatches(/#\/projects\/[0-9a-f-]{36}/), WAIT_MS);
  const projectId = (await driver.getCurrentUrl()).match(/#\/projects\/([0-9a-f-]{36})/)[1];
  // The new card on the home page carries the title too: wait until the home page has given way.
  await waitFor(
    driver,
    async () => (await driver.findElements(byText("h1", "Welcome back, Author!"))).length === 0,
    WAIT_MS,
    "the home page to give way to the workspace",
  );
  await waitFor(driver, until.elementLocated(By.xpath(`//*[normalize-space()=${JSON.stringify(TITLE)}]`)), WAIT_MS);

  await driver.navigate().back();
  await waitFor(driver, until.elementLocated(byText("p", "You have 1 active project")), WAIT_MS);
  const cardText = await waitForCard(driver);
  assert.ok(cardText.startsWith(`Fantasy${TITLE}${LOGLINE}`), cardText);

  app = await restart(app);
  driver = app.driver;
  await waitFor(driver, until.elementLocated(byText("p", "You have 1 active project")), WAIT_MS);
  assert.ok((await waitForCard(driver)).startsWith(`Fantasy${TITLE}${LOGLINE}`));
  const listed = await app.invoke("list_projects");
  assert.deepEqual(
    listed.ok.map((project) => [project.id, project.title, project.genres, project.premise]),
    [[projectId, TITLE, '["Fantasy"]', LOGLINE]],
  );

  await click(driver, By.xpath(`//article[.//h3[normalize-space()=${JSON.stringify(TITLE)}]]//button[@aria-label='Project actions']`));
  await click(driver, By.xpath("//button[@role='menuitem' and normalize-space()='Delete']"));
  await waitFor(driver, until.elementLocated(byText("h3", "Delete Project")), WAIT_MS);
  await click(driver, By.xpath("//div[@role='dialog']//button[normalize-space()='Delete']"));
  await waitFor(driver, until.elementLocated(byText("h2", "No projects yet")), WAIT_MS);
  assert.equal((await driver.findElements(card)).length, 0);
  assert.deepEqual((await app.invoke("list_projects")).ok, []);
});
