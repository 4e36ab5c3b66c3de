// What a hostile page or a careless caller can send through the real bridge: a message nested far
// too deep, with or without the key, and a write onto the database's own name. The app keeps
// running and keeps its data.
import assert from "node:assert/strict";
import { after, test } from "node:test";
import { startApp } from "./lib/app.mjs";

const DEPTH = 100_000;

const started = [];
async function launch(options) {
  const next = await startApp(options);
  started.push(next);
  return next;
}
after(async () => {
  for (const each of started) await each.quit().catch(() => undefined);
});

async function ok(reply) {
  const answer = await reply;
  assert.ok("ok" in answer, JSON.stringify(answer));
  return answer.ok;
}

/** A project with one book, one chapter and one empty scene. */
async function seedScene(current, title = "Harbour Lights") {
  const project = await ok(current.invoke("create_project", { title, genres: [] }));
  const book = await ok(current.invoke("create_book", { projectId: project.id, title: "Book One", description: null, imageUrl: null }));
  const chapter = await ok(current.invoke("create_chapter", { bookId: book.id, title: "Fog", summary: null, imageUrl: null }));
  const scene = await ok(current.invoke("create_scene", { chapterId: chapter.id, title: "Night Watch" }));
  return { projectId: project.id, sceneId: scene.id };
}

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
  app = await app.restart();
  started.push(app);
  const projects = await ok(app.invoke("list_projects"));
  assert.deepEqual(projects.map((project) => project.id), [projectId]);
  const books = await ok(app.invoke("list_books", { projectId }));
  assert.deepEqual(books.map((book) => book.title), ["Book One", "Book Two"]);
});

