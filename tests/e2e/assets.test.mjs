// The interface served from the assets compiled into the app.
import assert from "node:assert/strict";
import { readdirSync } from "node:fs";
import { fileURLToPath } from "node:url";
import { after, before, test } from "node:test";
import { pageOrigin, startApp } from "./lib/app.mjs";
import { waitFor } from "./lib/wait.mjs";

const distAssets = fileURLToPath(new URL("../../dist/assets", import.meta.url));

let app;
before(async () => {
  app = await startApp();
});
after(async () => {
  await app?.quit();
});

async function fetchInPage(address) {
  const answer = await app.run(
    `const response = await fetch(arguments[0]);
     return { status: response.status, type: response.headers.get("content-type"),
              origin: response.headers.get("access-control-allow-origin"), text: await response.text() };`,
    address,
  );
  assert.equal(answer.scriptError, undefined, `fetching ${address}`);
  return answer;
}

/** Loads `address` in the window and waits until the page loaded is the new one, not the one before. */
async function openPage(address) {
  await app.driver.executeScript("window.leftForNextPage = true;");
  await app.driver.get(pageOrigin + address);
  await waitFor(
    app.driver,
    () => app.driver.executeScript("return !window.leftForNextPage && document.readyState === 'complete'"),
    20_000,
    `${address} to load`,
  );
}

test("the page is served for the bare origin, /index.html and route paths", async () => {
  const page = await fetchInPage("/index.html");
  assert.equal(page.status, 200);
  assert.match(page.text, /<div id="root"><\/div>/);
  for (const address of ["/", "/index.html", "/projects/3f2a9c1e/plan", "/settings"]) {
    await openPage(address);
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
  await openPage("/");
  const main = await app.driver.executeScript("return document.querySelector('script[type=module]').src");
  const served = await fetchInPage(main + "?v=2#top");
  assert.equal(served.status, 200);
  assert.equal(served.type, "text/javascript");
});

test("the chunks are not requested at start, only when imported", async () => {
  await openPage("/");
  const main = await app.driver.executeScript("return document.querySelector('script[type=module]').src");
  // The chunks are the built scripts other than the main one; their hashed names come from the build.
  const chunks = readdirSync(distAssets)
    .filter((name) => name.endsWith(".js"))
    .map((name) => new URL(`/assets/${name}`, pageOrigin).href)
    .filter((address) => address !== main);
  assert.ok(chunks.length >= 2, "at least a DOCX chunk and an EPUB chunk");
  // WebKit keeps no resource timing for our scheme, so "not at start" is read off the page and the main
  // script: no preload link names a chunk, and the main script names one only inside a dynamic import().
  const source = (await fetchInPage(main)).text;
  const page = await app.driver.executeScript("return document.documentElement.outerHTML");
  for (const chunk of chunks) {
    const name = chunk.split("/").pop();
    assert.ok(!page.includes(name), `the page names ${name}`);
    for (const match of source.matchAll(new RegExp(`["'\`]\\./${name.replace(".", "\\.")}["'\`]`, "g"))) {
      assert.match(
        source.slice(Math.max(0, match.index - 7), match.index),
        /import\(\s*$/,
        `${name} imported statically`,
      );
    }
  }
  const loaded = await app.run(
    "return [...document.querySelectorAll('script')].map((script) => script.src).filter(Boolean);",
  );
  for (const chunk of chunks) assert.ok(!loaded.includes(chunk), `${chunk} was loaded at start`);

  for (const chunk of chunks) {
    const imported = await app.run("await import(arguments[0]); return true;", chunk);
    assert.equal(imported, true, `${chunk} loads on demand`);
  }
});
