// What a hostile page or a careless caller can send through the real bridge: a message nested far
// too deep, with or without the key, and a write onto the database's own name. The app keeps
// running and keeps its data.
import assert from "node:assert/strict";
import { test } from "node:test";
import { ok } from "./lib/app.mjs";
import { appLauncher } from "./lib/launcher.mjs";
import { seedScene } from "./lib/records.mjs";

const DEPTH = 100_000;

const { launch, restart } = appLauncher();

test("a message nested 100,000 deep, with or without the key, leaves the app answering", async () => {
  const app = await launch();
  const replies = await app.run(
    `const depth = arguments[0];
     const deep = "[".repeat(depth) + "]".repeat(depth);
     const key = JSON.stringify(window.__quorvelBridgeKey);
     const handler = window.webkit.messageHandlers.quorvel;
     const posted = async (message) => {
       try {
         return await handler.postMessage(message);
       } catch (error) {
         return "rejected: " + String(error);
       }
     };
     const sent = async (message) => {
       try {
         const response = await fetch("/.bridge/invoke", {
           method: "POST",
           headers: { "Quorvel-Invoke": encodeURIComponent(message) },
           body: new Uint8Array([1, 2, 3]),
         });
         return await response.text();
       } catch (error) {
         return "failed: " + String(error);
       }
     };
     return {
       withKey: await posted('{"cmd":"create_project","args":{"title":"T","genres":[],"x":' + deep + '},"key":' + key + '}'),
       withoutKey: await posted('{"cmd":"create_project","args":' + deep + '}'),
       deepFirstKey: await posted('{"x":' + deep + ',"cmd":"list_projects","key":' + key + '}'),
       posted: await sent('{"cmd":"plugin:fs|write_file","args":{"path":"uploads/x.bin","options":' + deep + '},"key":' + key + '}'),
     };`,
    DEPTH,
  );
  for (const [name, reply] of Object.entries(replies)) {
    assert.deepEqual(JSON.parse(reply), { err: "malformed bridge message: JSON nested more than 128 levels deep" }, name);
  }
  assert.deepEqual(await app.invoke("list_projects"), { ok: [] });
  await ok(app.invoke("create_project", { title: "Still here", genres: [] }));
  assert.equal((await ok(app.invoke("list_projects"))).length, 1);
});

test("write_file and mkdir refuse the database's names, and the app restarts on its data", async () => {
  let app = await launch();
  const { projectId } = await seedScene(app);
  const bytes = new TextEncoder().encode("not a database");
  for (const name of ["quorvel.db", "quorvel.db-journal", "quorvel.db-wal", "quorvel.db.bak", "uploads/../quorvel.db"]) {
    assert.deepEqual(
      await app.invoke("plugin:fs|write_file", { path: name, options: { baseDir: 14 } }, bytes),
      { rejected: `forbidden path: ${app.appDataDir}/${name}`, type: "string" },
      name,
    );
  }
  assert.deepEqual(
    await app.invoke("plugin:fs|mkdir", { path: "quorvel.db-journal", options: { baseDir: 14, recursive: true } }),
    { rejected: `forbidden path: ${app.appDataDir}/quorvel.db-journal`, type: "string" },
  );
  await ok(app.invoke("create_book", { projectId, title: "Book Two", description: null, imageUrl: null }));
  app = await restart(app);
  const projects = await ok(app.invoke("list_projects"));
  assert.deepEqual(projects.map((project) => project.id), [projectId]);
  const books = await ok(app.invoke("list_books", { projectId }));
  assert.deepEqual(books.map((book) => book.title), ["Book One", "Book Two"]);
});

