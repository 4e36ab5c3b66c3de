// Finding and pressing things on the real page as the author sees them.
import { By, until } from "selenium-webdriver";
import { waitFor, waitForElement, withElement } from "./wait.mjs";

/** The `tag` element whose whole text, spaces folded, is `text`. */
export const byText = (tag, text) => By.xpath(`//${tag}[normalize-space()=${JSON.stringify(text)}]`);

/** Clicks what `locator` finds once it is there, shown and enabled, all within `timeout` ms; found again while the page redraws it. */
export function clickWhenReady(driver, locator, timeout) {
  return withElement(
    driver,
    locator,
    timeout,
    async (element) => {
      if (!(await element.isDisplayed()) || !(await element.isEnabled())) return false;
      await element.click();
      return element;
    },
    `${locator} shown and enabled, to click it`,
  );
}

/** Opens the scene in the Write tab; answers its editor once the scene's `title` is shown. */
export async function openSceneInWrite(driver, { projectId, sceneId }, title, timeout) {
  await driver.executeScript("window.location.hash = arguments[0];", `#/projects/${projectId}?mode=write&scene=${sceneId}`);
  await waitFor(driver, until.elementLocated(By.css(`input[value=${JSON.stringify(title)}]`)), timeout);
  // Found once the scene is shown: an editor found before may be the one the scene's arrival replaced.
  return waitForElement(driver, By.css(".ProseMirror"), timeout);
}

/**
 * Waits until the Plan tab's view and every card stand still across two drawn frames: measured,
 * shown and fitted, so a pointer aimed at a card lands on it.
 */
export function waitForCanvasAtRest(driver, timeout) {
  const still = () =>
    driver.executeAsyncScript(`
      const done = arguments[arguments.length - 1];
      const read = () =>
        [...document.querySelectorAll(".react-flow__viewport, .react-flow__node")]
          .map((node) => [node.style.transform, node.offsetWidth, node.offsetHeight, getComputedStyle(node).visibility].join(" "))
          .join("|");
      const before = read();
      requestAnimationFrame(() => requestAnimationFrame(() => done(before !== "" && read() === before)));`);
  return waitFor(driver, still, timeout, "the canvas to stand still");
}
