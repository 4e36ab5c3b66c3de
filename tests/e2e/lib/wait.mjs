// Waiting for the page to reach a state, across a page in transition.
//
//   await waitFor(driver, until.elementLocated(By.css("h1")), WAIT_MS);            // a selenium condition
//   await waitFor(driver, async () => (await app.invoke("list_projects")).ok?.length === 1, WAIT_MS, "one project");
//   const title = await waitForElement(driver, By.css("h1"), WAIT_MS);             // found, shown
//   await withElement(driver, By.css("h1"), WAIT_MS, async (h1) => (await h1.getText()) === "Home");
//
// Selenium's own wait gives up at the first error its condition throws. While a route change or a
// redraw replaces the nodes a condition walks, WebKitWebDriver answers with a stale element (even from
// findElements), a node gone from the page, or a script that ran in the page being left; all of these
// only mean "not yet". Such a condition is tried again until the time is up, and the failure then
// names what was waited for and the last thing that went wrong. Any other error ends the wait at once.
//
// `what` is a text, or a function answering one when the wait fails (so it can name the last state
// read). A condition that reads no page (a file, a process) is given a null driver. Tries come
// `every` ms apart (50 by default): further for a heavy read, or a condition that acts each time.
import { error } from "selenium-webdriver";

const EVERY_MS = 50;

/** Errors that mean the page moved under the condition, not that the condition is wrong. */
export function isTransient(thrown) {
  return (
    thrown instanceof error.StaleElementReferenceError ||
    thrown instanceof error.NoSuchElementError ||
    thrown instanceof error.DetachedShadowRootError ||
    thrown instanceof error.ElementNotInteractableError ||
    thrown instanceof error.ElementClickInterceptedError ||
    // A script run while the page is being replaced fails inside the page ("Load failed", a missing node).
    thrown instanceof error.JavascriptError
  );
}

function describe(condition, what) {
  if (typeof what === "function") return what();
  if (what) return what;
  // Selenium's descriptions read "Waiting for ...".
  if (typeof condition?.description === "function") return condition.description().replace(/^Waiting (for )?/, "");
  return "a condition";
}

/**
 * Resolves with the first value of `condition` (a function of the driver, or a selenium Condition) that
 * is neither null, undefined nor false; tries again on a transient error; fails after `timeout` ms
 * naming `what` (or the condition's own description). Tries come `every` ms apart.
 */
export async function waitFor(driver, condition, timeout, what, every = EVERY_MS) {
  const check = typeof condition === "function" ? condition : condition.fn;
  const deadline = Date.now() + timeout;
  let last;
  for (;;) {
    try {
      const value = await check(driver);
      if (value !== null && value !== undefined && value !== false) return value;
      last = undefined;
    } catch (thrown) {
      if (!isTransient(thrown)) throw thrown;
      last = thrown;
    }
    if (Date.now() >= deadline) {
      const reason = last ? `; last: ${last.name}: ${last.message}` : "";
      throw new error.TimeoutError(`waited ${timeout} ms for ${describe(condition, what)}${reason}`);
    }
    await new Promise((resolve) => setTimeout(resolve, every));
  }
}

/** The first element `locator` finds once it is shown; found again whenever the one found goes stale. */
export function waitForElement(driver, locator, timeout, what = `a shown element ${locator}`) {
  return waitFor(
    driver,
    async () => {
      const [element] = await driver.findElements(locator);
      return element && (await element.isDisplayed()) ? element : null;
    },
    timeout,
    what,
  );
}

/**
 * Runs `action` on the element `locator` finds, finding it again until it goes through without
 * answering false; answers what `action` answered (true for null or nothing, which is what a driver
 * command answers). An action that throws a transient error is run again on the element found next,
 * so it should do one thing only.
 */
export function withElement(driver, locator, timeout, action, what = `${locator} to take the action`) {
  return waitFor(
    driver,
    async () => {
      const [element] = await driver.findElements(locator);
      if (!element) return null;
      const value = await action(element);
      return value ?? true;
    },
    timeout,
    what,
  );
}
