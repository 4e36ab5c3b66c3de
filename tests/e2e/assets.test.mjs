// The interface served from the assets compiled into the app.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import { pageOrigin, startApp } from "./lib/app.mjs";

let app;
before(async () => {
  app = await startApp();
});
after(async () => {
  await app?.quit();
});

async function fetchInPage(address) {
  return app.run(
    `const response = await fetch(arguments[0]);
     return { status: response.status, type: response.headers.get("content-type"),
              origin: response.headers.get("access-control-allow-origin"), text: await response.text() };`,
    address,
  );
}

test("the page is served for the bare origin, /index.html and route paths", async () => {
  const page = await fetchInPage("/index.html");
  assert.equal(page.status, 200);
  assert.match(page.text, /<div id="root"><\/div>/);
  for (const address of ["/", "/index.html", "/projects/3f2a9c1e/plan", "/settings"]) {
    await app.driver.get(pageOrigin + address);
    assert.equal(await app.driver.getTitle(), "Quorvel Tindlewick", address);
    const served = await fetchInPage(address);
    assert.deepEqual(
      { status: served.status, type: served.type, origin: served.origin, text: served.text },
      { status: 200, type: "text/html", origin: pageOrigin, text: page.text },
      address,
    );
    const script = await app.driver.executeScript("return document.querySelector('script[type=module]')?.src");
    assert.match(script, /^quorvel:\/\/localhost\/assets\/index-[\w-]+\.js$/, address);
  }
});

test("scripts are served with the script media type, also behind a query and a fragment", async () => {
  await app.driver.get(pageOrigin + "/");
  const main = await app.driver.executeScript("return document.querySelector('script[type=module]').src");
  const served = await fetchInPage(main + "?v=2#top");
  assert.equal(served.status, 200);
  assert.equal(served.type, "text/javascript");
});

test("the export chunks are not requested at start, only when imported", async () => {
  await app.driver.get(pageOrigin + "/");
  const main = await app.driver.executeScript("return document.querySelector('script[type=module]').src");
  const source = (await fetchInPage(main)).text;
  const chunks = [...new Set([...source.matchAll(/["'`]\.\/(index-[\w-]+\.js)["'`]/g)].map((m) => m[1]))].map(
    (name) => new URL(name, main).href,
  );
  assert.ok(chunks.length > 0, "the main script imports no chunk");
  const requested = () =>
    app.driver.executeScript("return performance.getEntriesByType('resource').map((entry) => entry.name)");
  const atStart = await requested();
  assert.ok(atStart.includes(main), "the main script was loaded");
  for (const chunk of chunks) assert.ok(!atStart.includes(chunk), `${chunk} was requested at start`);

  const imported = await app.run("await import(arguments[0]); return true;", chunks[0]);
  assert.equal(imported, true);
  assert.ok((await requested()).includes(chunks[0]), "the chunk loads on demand");
});
