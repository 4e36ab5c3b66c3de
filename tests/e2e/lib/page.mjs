// Finding and pressing things on the real page as the author sees them.
import { By, until } from "selenium-webdriver";

/** The `tag` element whose whole text, spaces folded, is `text`. */
export const byText = (tag, text) => By.xpath(`//${tag}[normalize-space()=${JSON.stringify(text)}]`);

/** Clicks what `locator` finds once it is there, shown and enabled, each waited for up to `timeout` ms. */
export async function clickWhenReady(driver, locator, timeout) {
  const element = await driver.wait(until.elementLocated(locator), timeout);
  await driver.wait(until.elementIsVisible(element), timeout);
  await driver.wait(until.elementIsEnabled(element), timeout);
  await element.click();
  return element;
}

/** Opens the scene in the Write tab; answers its editor once the scene's `title` is shown. */
export async function openSceneInWrite(driver, { projectId, sceneId }, title, timeout) {
  await driver.executeScript("window.location.hash = arguments[0];", `#/projects/${projectId}?mode=write&scene=${sceneId}`);
  const editor = await driver.wait(until.elementLocated(By.css(".ProseMirror")), timeout);
  await driver.wait(until.elementLocated(By.css(`input[value=${JSON.stringify(title)}]`)), timeout);
  return editor;
}
