// Script smuggled in through stored text, in the real window: a project seeded through the real
// commands with every payload of the hostile corpus (scene and perspective texts, summaries, a note,
// the book's matter texts) is opened in Write, Plan and Finalize (every spread of the print preview,
// every screen of the e-book preview) with a sentinel that every payload calls. It must never fire,
// and no element may carry a payload in a handler, an address or an embedding element.
//
// Against the backup service stand-in (tests/service/run.sh) the same project goes through a backup
// and a restore into another data folder instead: every stored text comes back byte for byte, and
// the restored database is shown on the same surfaces.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { mkdtemp, readFile } from "node:fs/promises";
import { request } from "node:https";
import { tmpdir } from "node:os";
import path from "node:path";
import { test } from "node:test";
import { By, until } from "selenium-webdriver";
import { ok, repoRoot } from "./lib/app.mjs";
import { appLauncher } from "./lib/launcher.mjs";
import { createScene } from "./lib/records.mjs";
import { waitFor } from "./lib/wait.mjs";

const WAIT_MS = 20_000;
// Nothing marks a payload that never fired: once a surface is drawn and its pictures have loaded or
// failed (where most handlers would run), a bounded pause gives the rest time to run.
const SETTLE_MS = 1_500;
// A page turn in a preview renders a few elements; their handlers would run at once.
const TURN_SETTLE_MS = 300;
const { QUORVEL_SERVICE_PORT: servicePort, QUORVEL_SERVICE_CA: serviceCa } = process.env;

const { launch, restart } = appLauncher();

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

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

async function assertInert(driver, where, settle = SETTLE_MS) {
  await waitFor(driver, () => driver.executeScript("return [...document.images].every((image) => image.complete)"), WAIT_MS, `the pictures of ${where} settled`);
  await pause(settle);
  assert.deepEqual(await inspect(driver), { fired: [], found: [] }, where);
}

/** The project with the corpus in every stored text the surfaces show. */
async function seedCorpus(app, corpus) {
  const all = corpus.map((payload) => payload.html).join("\n");
  const reversed = [...corpus].reverse().map((payload) => `<p>${payload.class}</p>${payload.html}`).join("");
  const project = await ok(app.invoke("create_project", { title: "Hostile", genres: [] }));
  const book = await ok(app.invoke("create_book", { projectId: project.id, title: "B", description: null, imageUrl: null }));
  const chapter = await ok(app.invoke("create_chapter", { bookId: book.id, title: "C", summary: all, imageUrl: null }));
  const first = await createScene(app, chapter.id, "Every payload");
  const second = await createScene(app, chapter.id, "Every payload, reversed");
  await ok(app.invoke("update_scene", { id: first.id, content: all, aiSummary: all }));
  await ok(app.invoke("update_scene", { id: second.id, content: reversed, aiSummary: reversed }));
  const perspective = await ok(app.invoke("create_perspective", { sceneId: first.id, bookId: book.id, chapterId: chapter.id, title: "View" }));
  await ok(app.invoke("update_perspective", { id: perspective.id, content: all }));
  const note = await ok(app.invoke("create_note", { projectId: project.id, title: "Note", content: all, color: null, tags: [] }));
  const matter = {
    showDedicationPage: true, dedicationText: all,
    showForewordPage: true, forewordText: `<div>${all}</div>`,
    showAboutAuthor: true, aboutAuthorText: reversed,
    showCopyrightPage: true, copyrightText: `<p>${all}</p>`,
  };
  await ok(app.invoke("save_book_layout_settings", { bookId: book.id, layoutSettings: matter, coverImageUrl: null }));
  return { project, book, chapter, scenes: [first, second], perspective, note };
}

/** Every stored text of the seeded project, read back through the commands. */
async function storedTexts(app, seeded) {
  const texts = {};
  for (const scene of seeded.scenes) {
    const stored = await ok(app.invoke("get_scene", { sceneId: scene.id }));
    texts[`scene ${scene.title}`] = stored.content;
    texts[`summary ${scene.title}`] = stored.ai_summary;
  }
  texts.perspective = (await ok(app.invoke("get_perspective", { perspectiveId: seeded.perspective.id }))).content;
  texts["chapter summary"] = (await ok(app.invoke("get_chapter", { id: seeded.chapter.id }))).summary;
  const canvas = await ok(app.invoke("fetch_canvas_data", { projectId: seeded.project.id }));
  texts.note = canvas.notes.find((note) => note.id === seeded.note.id)?.content;
  const layout = (await ok(app.invoke("get_book_layout_settings", { bookId: seeded.book.id }))).layoutSettings;
  for (const key of ["dedicationText", "forewordText", "aboutAuthorText", "copyrightText"]) texts[key] = layout?.[key];
  return texts;
}

const pagePosition = (driver, locator) => driver.findElement(locator).getAttribute("value");

/** Walks Write (each scene), Plan and both Finalize previews page by page; answers the surfaces seen. */
async function walkSurfaces(app, seeded) {
  const { driver } = app;
  const go = (hash) => driver.executeScript("window.location.hash = arguments[0];", hash);
  const surfaces = [];
  for (const scene of seeded.scenes) {
    await go(`#/projects/${seeded.project.id}?mode=write&scene=${scene.id}`);
    await waitFor(driver, until.elementLocated(By.css(".ProseMirror")), WAIT_MS);
    await assertInert(driver, `Write, ${scene.title}`);
    surfaces.push(`Write (${scene.title})`);
  }
  await go(`#/projects/${seeded.project.id}?mode=plan`);
  await waitFor(driver, until.elementLocated(By.css(".react-flow__node")), WAIT_MS);
  await assertInert(driver, "Plan");
  surfaces.push("Plan");

  await go(`#/projects/${seeded.project.id}?mode=finalize`);
  const pageField = By.css('input[aria-label="Page number"]');
  await waitFor(driver, until.elementLocated(By.css('[data-testid="spread"] [data-page-number]')), WAIT_MS);
  let spreads = 0;
  for (; spreads < 200; spreads += 1) {
    await assertInert(driver, `print preview at page ${await pagePosition(driver, pageField)}`, spreads === 0 ? SETTLE_MS : TURN_SETTLE_MS);
    const next = await driver.findElement(By.css('button[title="Next spread (→)"]'));
    if (!(await next.isEnabled())) break;
    const before = await pagePosition(driver, pageField);
    await next.click();
    await waitFor(driver, async () => (await pagePosition(driver, pageField)) !== before, WAIT_MS, `the spread after page ${before}`);
  }
  surfaces.push(`print preview (${spreads + 1} spreads)`);

  await driver.findElement(By.xpath('//button[normalize-space()="eBook"]')).click();
  const counter = By.xpath('//span[contains(normalize-space(), " of ")]');
  const screenText = () => driver.findElement(counter).getText();
  await waitFor(driver, until.elementLocated(By.css('[data-testid="ebook-body"]')), WAIT_MS);
  let screens = 0;
  for (; screens < 400; screens += 1) {
    const shown = await screenText();
    await assertInert(driver, `e-book preview, screen ${shown}`, screens === 0 ? SETTLE_MS : TURN_SETTLE_MS);
    const [at, count] = shown.split(" of ").map(Number);
    if (at >= count) break;
    await driver.findElement(By.xpath('//button[normalize-space()="›"]')).click();
    await waitFor(driver, async () => (await screenText()) !== shown, WAIT_MS, `the screen after ${shown}`);
  }
  surfaces.push(`e-book preview (${screens + 1} screens)`);
  return surfaces;
}

const readCorpus = async () => JSON.parse(await readFile(path.join(repoRoot, "ui/test/hostileHtml.json"), "utf8"));

test("the hostile corpus stays inert in Write, Plan and Finalize", { skip: servicePort && "the end-to-end suite runs it" }, async () => {
  const corpus = await readCorpus();
  const app = await launch();
  await installSentinel(app.driver);
  const seeded = await seedCorpus(app, corpus);
  const surfaces = await walkSurfaces(app, seeded);
  console.log(
    `hostile HTML in the window: ${corpus.length} payloads on ${surfaces.length} surfaces (${surfaces.join(", ")}), 0 fired; ` +
      "restored backup: tests/service/run.sh",
  );
});

/** Posts to the stand-in's control address and answers its JSON. */
function control(what, payload = {}) {
  return new Promise((resolve, reject) => {
    const call = request(`https://127.0.0.1:${servicePort}/__control/${what}`, { method: "POST", ca: readFileSync(serviceCa), timeout: 10_000 }, (reply) => {
      let text = "";
      reply.setEncoding("utf8");
      reply.on("data", (piece) => (text += piece));
      reply.on("end", () => resolve(JSON.parse(text || "null")));
    });
    call.on("error", reject);
    call.end(JSON.stringify(payload));
  });
}

test("a database restored from a backup keeps every payload byte for byte and shows it inert", { skip: !servicePort && "run by tests/service/run.sh against the service stand-in" }, async () => {
  const corpus = await readCorpus();
  const copy = { id: "hostile-1", size_bytes: 1, size_mb: 0.1, created_at: "2025-03-05T14:07:00Z" };
  await control("reset");
  await control("script", {
    routes: [
      { method: "POST", path: "/api/v1/backups/upload", json: copy },
      { path: `/api/v1/backups/${copy.id}/download`, json: { download_url: `https://127.0.0.1:${servicePort}/files/${copy.id}` } },
      { path: `/files/${copy.id}`, upload: 0 },
    ],
  });
  const env = {
    QUORVEL_BACKUP_TOKEN: "hostile-Token.1",
    XDG_CONFIG_HOME: await mkdtemp(path.join(tmpdir(), "quorvel-config-")),
    no_proxy: "*",
    NO_PROXY: "*",
  };
  const password = "salt-marsh-9";
  const source = await launch({ env });
  const seeded = await seedCorpus(source, corpus);
  const stored = await storedTexts(source, seeded);
  assert.ok(Object.values(stored).every((text) => typeof text === "string" && text.includes("__hostile")), JSON.stringify(Object.keys(stored)));
  await ok(source.invoke("create_backup", { password }));
  await source.quit();

  const target = await launch({ env });
  await ok(target.invoke("restore_backup", { backupId: copy.id, password }));
  const restarted = await restart(target);
  assert.deepEqual(await storedTexts(restarted, seeded), stored);
  await installSentinel(restarted.driver);
  const surfaces = await walkSurfaces(restarted, seeded);
  console.log(
    `hostile HTML in the window, restored backup: ${Object.keys(stored).length} stored texts back byte for byte, ` +
      `${corpus.length} payloads on ${surfaces.length} surfaces (${surfaces.join(", ")}), 0 fired`,
  );
});
