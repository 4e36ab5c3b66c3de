// Script smuggled in through stored text, in the real window: a project seeded through the real
// commands with every payload of the hostile corpus (scene and perspective texts, a summary, a note)
// is opened in Write and Plan with a sentinel that every payload calls. It must never fire, and no
// element may carry a payload in a handler, an address or an embedding element.
import assert from "node:assert/strict";
import { readFile } from "node:fs/promises";
import path from "node:path";
import { after, test } from "node:test";
import { By, until } from "selenium-webdriver";
import { repoRoot, startApp } from "./lib/app.mjs";

const WAIT_MS = 20_000;
const SETTLE_MS = 1_500;
// Finalize (print and e-book previews) and the exports join once they are on main.
const MISSING = ["Finalize previews", "DOCX and EPUB files", "restored backup"];

let app;
after(async () => {
  await app?.quit().catch(() => undefined);
});

async function ok(reply) {
  const answer = await reply;
  assert.ok("ok" in answer, JSON.stringify(answer));
  return answer.ok;
}

const installSentinel = (driver) =>
  driver.executeScript("window.__hostileFired = window.__hostileFired || []; window.__hostile = (id) => window.__hostileFired.push(id);");

/** Payloads that fired, and elements whose handlers, addresses or kind carry one. */
const inspect = (driver) =>
  driver.executeScript(`
    const found = [];
    for (const element of document.querySelectorAll("*")) {
      const tag = element.tagName.toLowerCase();
      const embeds = ["script", "iframe", "object", "embed", "frame", "base", "meta", "form", "link", "style"].includes(tag);
      if (embeds && (element.outerHTML.includes("__hostile") || element.outerHTML.includes("example.org"))) {
        found.push("<" + tag + ">");
      }
      for (const attribute of element.attributes) {
        const name = attribute.name.toLowerCase();
        const value = attribute.value.replace(/[\\u0000-\\u0020]/g, "").toLowerCase();
        if (name.startsWith("on") && attribute.value.includes("__hostile")) found.push("<" + tag + "> " + name);
        if (["href", "src", "action", "formaction", "xlink:href", "srcdoc", "data"].includes(name) &&
            (value.startsWith("javascript:") || value.startsWith("vbscript:") || value.startsWith("data:text"))) {
          found.push("<" + tag + "> " + name + "=" + attribute.value.slice(0, 40));
        }
        if (name === "style" && /url\\(|expression\\(/.test(value)) found.push("<" + tag + "> style=" + value.slice(0, 40));
      }
    }
    return { fired: window.__hostileFired ?? [], found };`);

test("the hostile corpus stays inert in Write and Plan", async () => {
  const corpus = JSON.parse(await readFile(path.join(repoRoot, "ui/test/hostileHtml.json"), "utf8"));
  const all = corpus.map((payload) => payload.html).join("\n");
  const reversed = [...corpus].reverse().map((payload) => `<p>${payload.class}</p>${payload.html}`).join("");

  app = await startApp();
  await installSentinel(app.driver);
  const project = await ok(app.invoke("create_project", { title: "Hostile", genres: [] }));
  const book = await ok(app.invoke("create_book", { projectId: project.id, title: "B", description: null, imageUrl: null }));
  const chapter = await ok(app.invoke("create_chapter", { bookId: book.id, title: "C", summary: all, imageUrl: null }));
  const newScene = (title) =>
    ok(app.invoke("create_scene", { chapterId: chapter.id, title, content: null, mood: null, timeOfDay: null, status: null, povCharacterId: null, imageUrl: null }));
  const first = await newScene("Every payload");
  const second = await newScene("Every payload, reversed");
  await ok(app.invoke("update_scene", { id: first.id, content: all, aiSummary: all }));
  await ok(app.invoke("update_scene", { id: second.id, content: reversed, aiSummary: reversed }));
  const perspective = await ok(app.invoke("create_perspective", { sceneId: first.id, bookId: book.id, chapterId: chapter.id, title: "View" }));
  await ok(app.invoke("update_perspective", { id: perspective.id, content: all }));
  await ok(app.invoke("create_note", { projectId: project.id, title: "Note", content: all, color: null, tags: [] }));

  const surfaces = [];
  for (const scene of [first, second]) {
    await app.driver.executeScript("window.location.hash = arguments[0];", `#/projects/${project.id}?mode=write&scene=${scene.id}`);
    await app.driver.wait(until.elementLocated(By.css(".ProseMirror")), WAIT_MS);
    await new Promise((resolve) => setTimeout(resolve, SETTLE_MS));
    const seen = await inspect(app.driver);
    assert.deepEqual(seen, { fired: [], found: [] }, `Write, ${scene.title}`);
    surfaces.push(`Write (${scene.title})`);
  }
  await app.driver.executeScript("window.location.hash = arguments[0];", `#/projects/${project.id}?mode=plan`);
  await app.driver.wait(until.elementLocated(By.css(".react-flow__node")), WAIT_MS);
  await new Promise((resolve) => setTimeout(resolve, SETTLE_MS));
  assert.deepEqual(await inspect(app.driver), { fired: [], found: [] }, "Plan");
  surfaces.push("Plan");

  console.log(
    `hostile HTML in the window: ${corpus.length} payloads on ${surfaces.length} surfaces (${surfaces.join(", ")}), ` +
      `0 fired; missing: ${MISSING.join(", ")}`,
  );
});
