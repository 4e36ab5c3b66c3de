// The Finalize tab's print spreads in the real window: opening the tab, and reading every page by
// stepping through the spreads from the first.
import { By, Key, until } from "selenium-webdriver";
import { waitFor } from "./wait.mjs";

const WAIT_MS = 30_000;

export async function openFinalize(app, { projectId }) {
  await app.driver.executeScript("window.location.hash = arguments[0];", `#/projects/${projectId}?mode=finalize`);
  await waitFor(app.driver, until.elementLocated(By.css('[data-testid="spread"] [data-page-number]')), WAIT_MS);
}

/** Every page, each once, as `readSpread` (a script answering the spread's pages with a `number`) reads it. */
export async function readAllPages(app, readSpread) {
  const driver = app.driver;
  await waitFor(driver, until.elementLocated(By.css('[data-testid="spread"] [data-page-number]')), WAIT_MS);
  await driver.findElement(By.css("body")).click();
  await driver.actions().sendKeys(Key.HOME).perform();
  const pages = new Map();
  for (let step = 0; step < 200; step += 1) {
    await waitFor(driver, async () => (await driver.findElements(By.css('[data-testid="spread"] [data-page-number]'))).length > 0, WAIT_MS, "the spread's pages");
    for (const page of await driver.executeScript(readSpread)) pages.set(page.number, page);
    const next = await driver.findElement(By.css('button[title="Next spread (→)"]'));
    if (!(await next.isEnabled())) break;
    const label = await driver.findElement(By.css('input[aria-label="Page number"]')).getAttribute("value");
    await next.click();
    await waitFor(driver, async () => (await driver.findElement(By.css('input[aria-label="Page number"]')).getAttribute("value")) !== label, WAIT_MS, `the spread after page ${label}`);
  }
  return [...pages.values()].sort((a, b) => a.number - b.number);
}
