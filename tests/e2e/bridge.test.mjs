// The bridge: command texts, the permission check, file scopes and the asset protocol.
import assert from "node:assert/strict";
import { randomUUID } from "node:crypto";
import { access, readFile } from "node:fs/promises";
import path from "node:path";
import { after, before, test } from "node:test";
import { makePng } from "./lib/png.mjs";
import { startApp } from "./lib/app.mjs";

let app;
before(async () => {
  app = await startApp();
});
after(async () => {
  await app?.quit();
});

const exists = (file) => access(file).then(() => true, () => false);

test("command failures reject with the bare text", async () => {
  const cases = [
    { cmd: "no_such_command", args: {}, text: "Command no_such_command not found" },
    {
      cmd: "get_book",
      args: {},
      text: "invalid args `id` for command `get_book`: command get_book missing required key id",
    },
    { cmd: "plugin:sql|execute", args: { db: "sqlite:x.db", query: "DROP TABLE projects" }, text: "Command plugin:sql|execute not allowed by ACL" },
    { cmd: "plugin:window|set_size", args: {}, text: "Command plugin:window|set_size not allowed by ACL" },
  ];
  for (const { cmd, args, text } of cases) {
    assert.deepEqual(await app.invoke(cmd, args), { rejected: text, type: "string" }, cmd);
  }
});

test("application commands and the app queries answer", async () => {
  assert.deepEqual(await app.invoke("list_projects"), { ok: [] });
  assert.deepEqual(await app.invoke("plugin:app|name"), { ok: "Quorvel Tindlewick" });
  assert.deepEqual(await app.invoke("plugin:app|version"), { ok: "1.0.1" });
  assert.deepEqual(await app.invoke("plugin:path|resolve_directory", { directory: 14 }), { ok: app.appDataDir });
});

test("text outside ASCII comes back as it was stored, in a mostly-ASCII reply and a mostly-Cyrillic one", async () => {
  const titles = [
    "The keeper\u2019s lantern \u2014 caf\u00e9, \u96ea and \ud83d\udc09",
    // Long enough that the reply is mostly characters outside ASCII.
    "\u041d\u043e\u0447\u044c \u0441\u043c\u043e\u0442\u0440\u0438\u0442\u0435\u043b\u044f \ud83c\udf0a ".repeat(20),
  ];
  const created = [];
  for (const title of titles) {
    const { ok: project } = await app.invoke("create_project", { title, genres: [] });
    assert.equal(project?.title, title);
    created.push(project.id);
  }
  const { ok: listed } = await app.invoke("list_projects");
  for (const [i, id] of created.entries()) {
    assert.equal(listed.find((project) => project.id === id)?.title, titles[i]);
  }
});

test("write_file writes inside the data folder and refuses paths outside it", async () => {
  const folder = `uploads/${randomUUID()}`;
  const bytes = new Uint8Array([0, 1, 2, 253, 254, 255, 10, 13]);
  assert.deepEqual(await app.invoke("plugin:fs|mkdir", { path: folder, options: { baseDir: 14, recursive: true } }), { ok: null });
  const inside = `${folder}/${randomUUID()}.bin`;
  assert.deepEqual(await app.invoke("plugin:fs|write_file", { path: inside, options: { baseDir: 14 } }, bytes), { ok: null });
  assert.deepEqual([...(await readFile(path.join(app.appDataDir, inside)))], [...bytes]);

  const outside = path.join(app.dataHome, "outside.bin");
  const escaping = "uploads/../../escaped.bin";
  const refused = [
    { args: { path: outside, options: {} }, text: `forbidden path: ${outside}`, file: outside },
    {
      args: { path: escaping, options: { baseDir: 14 } },
      text: `forbidden path: ${app.appDataDir}/${escaping}`,
      file: path.join(app.dataHome, "escaped.bin"),
    },
  ];
  for (const { args, text, file } of refused) {
    assert.deepEqual(await app.invoke("plugin:fs|write_file", args, bytes), { rejected: text, type: "string" }, args.path);
    assert.equal(await exists(file), false, `${file} was written`);
  }
});

// Loads an address into an <img>: its natural size, or "error".
function loadImage(address) {
  return app.run(
    `return await new Promise((resolve) => {
       const image = new Image();
       image.onload = () => resolve({ width: image.naturalWidth, height: image.naturalHeight });
       image.onerror = () => resolve("error");
       image.src = arguments[0];
     });`,
    address,
  );
}

test("an uploaded picture shows through the asset protocol; the database never does", async () => {
  const projectId = randomUUID();
  const folder = `uploads/${projectId}`;
  const name = `${randomUUID()}.png`;
  await app.invoke("plugin:fs|mkdir", { path: folder, options: { baseDir: 14, recursive: true } });
  assert.deepEqual(await app.invoke("plugin:fs|write_file", { path: `${folder}/${name}`, options: { baseDir: 14 } }, makePng(3, 2)), { ok: null });
  const { ok: dataDir } = await app.invoke("plugin:path|resolve_directory", { directory: 14 });
  const { ok: picture } = await app.invoke("plugin:path|join", { paths: [dataDir, folder, name] });
  assert.equal(picture, path.join(app.appDataDir, folder, name));

  const address = await app.run("return bridge.convertFileSrc(arguments[0]);", picture);
  assert.equal(address, "asset://localhost/" + encodeURIComponent(picture));
  assert.deepEqual(await loadImage(address), { width: 3, height: 2 });

  // Writable through fs, yet outside the asset scope.
  await app.invoke("plugin:fs|write_file", { path: "beside.png", options: { baseDir: 14 } }, makePng(1, 1));
  const database = path.join(app.appDataDir, "quorvel.db");
  for (const file of [database, path.join(app.appDataDir, "beside.png"), path.join(app.appDataDir, folder, "..", "..", "quorvel.db")]) {
    const refused = await app.run("return bridge.convertFileSrc(arguments[0]);", file);
    assert.equal(await loadImage(refused), "error", file);
  }
  const answer = await app.run(
    "const response = await fetch(arguments[0]); return { status: response.status, text: await response.text() };",
    await app.run("return bridge.convertFileSrc(arguments[0]);", database),
  );
  assert.deepEqual(answer, { status: 403, text: `forbidden path: ${database}` });
});

test("only the top frame of our own page can call the bridge", async () => {
  const fromFrame = await app.run(`
    const frame = document.createElement("iframe");
    frame.srcdoc = "<p>nested</p>";
    await new Promise((resolve) => { frame.onload = resolve; document.body.appendChild(frame); });
    const nested = frame.contentWindow;
    const hasKey = nested.__quorvelBridgeKey !== undefined;
    const reply = await nested.webkit.messageHandlers.quorvel.postMessage(
      JSON.stringify({ cmd: "list_projects", args: {}, key: "guessed" }));
    frame.remove();
    return { hasKey, reply };`);
  assert.deepEqual(fromFrame, { hasKey: false, reply: JSON.stringify({ err: "Command list_projects not allowed by ACL" }) });
});

test("the page cannot navigate away or open windows", async () => {
  const before = await app.driver.getCurrentUrl();
  const opened = await app.driver.executeScript("return window.open('quorvel://localhost/') === null");
  assert.equal(opened, true);
  await app.driver.executeScript("location.href = 'https://example.invalid/'");
  // A refused navigation leaves nothing to wait for: the bounded pause gives one let through time to show.
  await new Promise((resolve) => setTimeout(resolve, 500));
  assert.equal(await app.driver.getCurrentUrl(), before);
  assert.deepEqual(await app.invoke("plugin:app|name"), { ok: "Quorvel Tindlewick" });
});
