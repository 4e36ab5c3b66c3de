// The page loads nothing from the web: its content policy refuses a remote picture and a fetch made
// from the page, and hostile layout colours stored for a book neither restyle the page nor reach a
// loopback listener when the designer's More tab and the e-book preview open.
import assert from "node:assert/strict";
import { createServer } from "node:http";
import { test } from "node:test";
import { By, until } from "selenium-webdriver";
import { ok } from "./lib/app.mjs";
import { openDesigner, startWithBook, WAIT_MS } from "./lib/exportJourney.mjs";
import { appLauncher } from "./lib/launcher.mjs";
import { byText } from "./lib/page.mjs";
import { waitFor } from "./lib/wait.mjs";

const { launch } = appLauncher();

async function beacon() {
  const requests = [];
  const server = createServer((request, response) => {
    requests.push(request.url);
    response.writeHead(200, { "Content-Type": "image/png", "Access-Control-Allow-Origin": "*" });
    response.end();
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return { requests, server, address: `http://127.0.0.1:${server.address().port}` };
}

// No event marks a request that never came: a bounded pause, after the page has done what would
// send one, gives a request let through time to reach the listener.
const pause = (milliseconds) => new Promise((resolve) => setTimeout(resolve, milliseconds));

test("the policy is served with the page and refuses remote pictures and fetches", async () => {
  const { requests, server, address } = await beacon();
  try {
    const app = await launch();
    const { driver } = app;
    const outcome = await driver.executeAsyncScript(
      `const [address, done] = arguments;
       const violations = [];
       document.addEventListener("securitypolicyviolation", (event) => violations.push(event.effectiveDirective));
       const picture = new Promise((resolve) => {
         const image = new Image();
         image.onload = () => resolve("loaded");
         image.onerror = () => resolve("refused");
         image.src = address + "/picture.png";
       });
       const fetched = fetch(address + "/fetched").then(() => "loaded", () => "refused");
       const own = fetch("/index.html").then((response) => response.headers.get("content-security-policy"));
       // The violations are reported on their own after the refusals: answered once both have come, or after 10 s.
       const latest = Date.now() + 10000;
       Promise.all([picture, fetched, own]).then(([image, fetch, policy]) => {
         const answer = () => {
           const seen = [...new Set(violations)].sort();
           if ((seen.includes("connect-src") && seen.includes("img-src")) || Date.now() > latest) done({ image, fetch, policy, violations: seen });
           else setTimeout(answer, 20);
         };
         answer();
       });`,
      address,
    );
    assert.equal(outcome.image, "refused");
    assert.equal(outcome.fetch, "refused");
    assert.match(outcome.policy, /default-src 'none'/);
    assert.match(outcome.policy, /img-src 'self' asset:\/\/localhost data: blob:/);
    assert.deepEqual(outcome.violations, ["connect-src", "img-src"]);
    await pause(1000);
    assert.deepEqual(requests, []);
  } finally {
    server.close();
  }
});

test("hostile layout colours neither restyle the page nor load their addresses", async () => {
  const { requests, server, address } = await beacon();
  try {
    const { app, projectId, bookId } = await startWithBook(launch);
    const { driver } = app;
    const styling = () =>
      driver.executeScript(
        `const body = getComputedStyle(document.body);
         return { background: body.backgroundImage, colour: body.backgroundColor };`,
      );
    await openDesigner(app, projectId);
    const before = await styling();
    await ok(
      app.invoke("save_book_layout_settings", {
        bookId,
        layoutSettings: {
          calloutBorderColor: `red; } body, .ebook-body { background-image: url('${address}/x') !important } x {`,
          calloutBackgroundColor: `url('${address}/y')`,
          paperColor: `#fff; background: url('${address}/z')`,
          fontFamily: `Georgia"; } @import url('${address}/f.css'); x { a: "`,
        },
        coverImageUrl: null,
      }),
    );
    // Reopened, the designer reads the stored layout back.
    await driver.executeScript("window.location.hash = arguments[0];", `#/projects/${projectId}?mode=plan`);
    await openDesigner(app, projectId);
    await driver.findElement(By.xpath('//*[@data-testid="finalize-settings"]//button[@role="tab"][normalize-space()="More"]')).click();
    const sample = await waitFor(driver, until.elementLocated(By.css('[data-testid="callout-sample"]')), WAIT_MS);
    assert.equal(await sample.getCssValue("background-image"), "none");
    await driver.findElement(byText("button", "eBook")).click();
    await waitFor(driver, until.elementLocated(By.css('[data-testid="ebook-frame"]')), WAIT_MS);
    // The preview's text drawn and its pictures and faces settled: what the styles name is asked for by then.
    await waitFor(
      driver,
      () =>
        driver.executeAsyncScript(`
          const done = arguments[arguments.length - 1];
          const body = document.querySelector('[data-testid="ebook-body"]');
          const drawn = Boolean(body?.textContent.trim()) && [...document.images].every((image) => image.complete);
          document.fonts.ready.then(() => done(drawn));`),
      WAIT_MS,
      "the e-book preview drawn",
    );
    await pause(1500);
    assert.deepEqual(await styling(), before);
    assert.deepEqual(requests, []);
  } finally {
    server.close();
  }
});
