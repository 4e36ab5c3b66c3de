// The canvas's welcome tour covers the whole window until it is completed once. Journeys that pass
// through the Plan tab mark it completed first, in the app's own local storage (which outlasts a
// restart on the same data folder), so the tour does not cover what they click.
import { pageOrigin } from "./app.mjs";
import { waitFor } from "./wait.mjs";

export const TOUR_COMPLETE_KEY = "quorvel:canvas-tutorial-complete";

/** Waits until the app's page is loaded, then stores the tour as completed. */
export async function skipWelcomeTour(app, { timeout = 20_000 } = {}) {
  const { driver } = app;
  await waitFor(driver, async () => (await driver.executeScript("return window.location.origin")) === pageOrigin, timeout, "the app's page to load");
  await driver.executeScript("window.localStorage.setItem(arguments[0], '1');", TOUR_COMPLETE_KEY);
}
