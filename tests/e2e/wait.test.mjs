// The wait every end-to-end file uses, on a stand-in driver whose page is replaced under it: it tries
// again while the page is in transition, and fails naming what it waited for.
import assert from "node:assert/strict";
import { test } from "node:test";
import { By, error, until } from "selenium-webdriver";
import { waitFor, waitForElement, withElement } from "./lib/wait.mjs";

const LONG_MS = 10_000;
const SHORT_MS = 200;

/** A driver whose findElements throws each of `failures` in turn, then finds `element`. */
function replacedPage(failures, element) {
  const pending = [...failures];
  const driver = {
    calls: 0,
    async findElements() {
      driver.calls += 1;
      if (pending.length > 0) throw pending.shift();
      return [element];
    },
  };
  return driver;
}

function fakeElement(text, { shown = true } = {}) {
  return { getText: async () => text, isDisplayed: async () => shown };
}

const transient = [
  [
    "a stale element",
    () => new error.StaleElementReferenceError("Stale element found when trying to create the node handle"),
  ],
  ["a node gone", () => new error.NoSuchElementError("no such element")],
  ["a script in a page being left", () => new error.JavascriptError("Load failed")],
  ["a click that lands on a cover", () => new error.ElementClickInterceptedError("element click intercepted")],
];

test("a wait tries again through each error of a page in transition, the same way through every helper", async () => {
  const home = fakeElement("Home");
  for (const [name, make] of transient) {
    const helpers = [
      ["waitFor", (driver) => waitFor(driver, until.elementLocated(By.css("h1")), LONG_MS)],
      ["waitForElement", (driver) => waitForElement(driver, By.css("h1"), LONG_MS)],
      ["withElement", (driver) => withElement(driver, By.css("h1"), LONG_MS, async (found) => found)],
    ];
    for (const [helper, wait] of helpers) {
      const driver = replacedPage([make(), make()], home);
      assert.equal(await wait(driver), home, `${helper} through ${name}`);
      assert.equal(driver.calls, 3, `${helper} through ${name}`);
    }
  }
});

test("an action runs until it goes through: again after a stale element, once when it answers as a driver command does", async () => {
  const gone = { getText: async () => Promise.reject(new error.StaleElementReferenceError("stale")) };
  const found = [gone, fakeElement("Workspace")];
  const driver = { findElements: async () => [found.length > 1 ? found.shift() : found[0]] };
  assert.equal(await withElement(driver, By.css("h1"), LONG_MS, (element) => element.getText()), "Workspace");

  // A key sent answers null; sent again, the text would be typed twice.
  let typed = 0;
  const field = { sendKeys: async () => ((typed += 1), null) };
  const page = { findElements: async () => [field] };
  assert.equal(await withElement(page, By.css("input"), LONG_MS, (element) => element.sendKeys("Lantern")), true);
  assert.equal(typed, 1);
});

test("a wait that never comes fails after its time, naming what it waited for and the last error", async (t) => {
  const cases = [
    {
      name: "a named condition",
      wait: () =>
        waitFor(replacedPage(Array.from({ length: 1000 }, transient[0][1])), () => null, SHORT_MS, "the workspace"),
      message: /^waited 200 ms for the workspace$/,
    },
    {
      name: "a selenium condition, stale to the end",
      wait: () =>
        waitFor(
          replacedPage(Array.from({ length: 1000 }, transient[0][1])),
          until.elementLocated(By.css("h1")),
          SHORT_MS,
        ),
      message:
        /^waited 200 ms for element to be located By\(css selector, h1\); last: StaleElementReferenceError: Stale element found/,
    },
    {
      name: "a description made when the wait fails",
      wait: () => {
        let read = 0;
        return waitFor(
          null,
          () => ((read += 1), false),
          SHORT_MS,
          () => `a stored row; read ${read > 1 ? "several" : "once"}`,
        );
      },
      message: /^waited 200 ms for a stored row; read several$/,
    },
    {
      name: "an element never shown",
      wait: () => waitForElement(replacedPage([], fakeElement("Hidden", { shown: false })), By.css("h1"), SHORT_MS),
      message: /^waited 200 ms for a shown element By\(css selector, h1\)$/,
    },
  ];
  for (const { name, wait, message } of cases) {
    await t.test(name, async () => {
      const started = Date.now();
      await assert.rejects(wait(), (thrown) => thrown instanceof error.TimeoutError && message.test(thrown.message));
      assert.ok(Date.now() - started >= SHORT_MS, "it gave up before its time");
    });
  }
});

test("an error that is not the page moving ends the wait at once", async () => {
  const driver = replacedPage([new error.InvalidSelectorError("not a selector")], fakeElement("Home"));
  await assert.rejects(waitFor(driver, until.elementLocated(By.css("h1")), LONG_MS), error.InvalidSelectorError);
  assert.equal(driver.calls, 1);
});
