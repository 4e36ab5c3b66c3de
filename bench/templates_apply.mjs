// Benchmark of applying the "3-Act Structure" template in the real window: from pressing Apply in the
// Templates panel to the refreshed canvas showing the new scene cards, against the same commands
// (same arguments, same answers used) sent one after another through the bridge from the page, on
// a fresh project each time. Medians of interleaved runs, reported as a ratio, one run.
//
//   (cd tests/e2e && npm ci)    # once, for the WebDriver client
//   xvfb-run -a node bench/templates_apply.mjs
//
// The app is $QUORVEL_APP or build/bin/quorvel-tindlewick, as for the end-to-end tests.
import { createRequire } from "node:module";
import { ok, startApp } from "../tests/e2e/lib/app.mjs";
import { skipWelcomeTour } from "../tests/e2e/lib/tour.mjs";
import { compileUi, median } from "./lib.mjs";

const { By, until } = createRequire(new URL("../tests/e2e/package.json", import.meta.url))("selenium-webdriver");

const ROUNDS = 5;
const WAIT_MS = 120_000;
/** The template data module compiled to a plain module (it imports nothing). */
async function loadTemplate(id) {
  const load = await compileUi(["canvas/templates/storyTemplates.ts"]);
  const { STORY_TEMPLATES } = await load("canvas/templates/storyTemplates.ts");
  return STORY_TEMPLATES.find((template) => template.id === id);
}

async function openPlan(app, projectId) {
  await app.driver.executeScript("window.location.hash = '#/';");
  await app.driver.executeScript("window.location.hash = arguments[0];", `#/projects/${projectId}?mode=plan`);
  await app.driver.wait(until.elementLocated(By.css("[data-story-canvas]")), WAIT_MS);
  await (await app.driver.wait(until.elementLocated(By.css("button[aria-label='Templates']")), WAIT_MS)).click();
  await app.driver.wait(until.elementLocated(By.css("[data-template='three-act'] button")), WAIT_MS);
}

/** Presses Apply and times it in the page until the button is free again and the scene cards are drawn. */
async function timeApply(app, sceneCount) {
  return app.driver.executeAsyncScript(
    `const [count, done] = arguments;
     const button = document.querySelector("[data-template='three-act'] button");
     const start = performance.now();
     button.click();
     const check = () => {
       const scenes = document.querySelectorAll(".react-flow__node[data-id^='scene:']").length;
       if (button.textContent === "Apply" && scenes >= count) done(performance.now() - start);
       else setTimeout(check, 1);
     };
     check();`,
    sceneCount,
  );
}

/** The same commands with the same arguments, one after another from the page; ends with the same read. */
async function timeSequential(app, projectId, template) {
  return app.run(
    `const [projectId, template] = arguments;
     const call = (cmd, args) => bridge.invoke(cmd, args);
     const start = performance.now();
     const X0 = 50, Y0 = 50;
     const positions = [];
     const frames = [];
     for (const frame of template.frames) frames.push(await call("create_frame", { projectId, title: frame.title, color: frame.color }));
     const notes = [];
     for (const frame of template.frames) for (const note of frame.notes) notes.push(await call("create_note", { projectId, title: note.title, content: note.content, color: note.color, tags: null }));
     const characters = [];
     for (const c of template.characters) characters.push(await call("create_character", { projectId, name: c.name, role: c.role, description: c.description, appearance: null, traits: c.traits, backstory: null }));
     const places = [];
     for (const p of template.places) places.push(await call("create_place", { projectId, name: p.name, description: p.description, atmosphere: p.atmosphere, imageUrl: null }));
     let noteIndex = 0;
     template.frames.forEach((frame, index) => {
       positions.push({ entity_type: "frame", entity_id: frames[index].id, x: X0 + frame.offsetX, y: Y0 + frame.offsetY, width: frame.width, height: frame.height, collapsed: false });
       for (const note of frame.notes) positions.push({ entity_type: "note", entity_id: notes[noteIndex++].id, x: X0 + frame.offsetX + note.offsetX, y: Y0 + frame.offsetY + note.offsetY, width: 160, height: 180, collapsed: false });
     });
     const book = await call("create_book", { projectId, title: template.book.title, description: template.book.description, imageUrl: null });
     const chain = [];
     for (const chapterTemplate of template.book.chapters) {
       const chapter = await call("create_chapter", { bookId: book.id, title: chapterTemplate.title, summary: chapterTemplate.summary, imageUrl: null });
       const frame = template.frames[chapterTemplate.frameIndex];
       const band = Math.max(0, ...frame.notes.map((note) => note.offsetY + 180)) + 40;
       const scenes = [];
       for (const s of chapterTemplate.scenes) scenes.push(await call("create_scene", { chapterId: chapter.id, title: s.title, content: null, mood: s.mood, timeOfDay: s.time_of_day, status: null, povCharacterId: null, imageUrl: null }));
       for (const [index, s] of chapterTemplate.scenes.entries()) {
         const id = scenes[index].id;
         const x = X0 + frame.offsetX + s.offsetX;
         positions.push({ entity_type: "scene", entity_id: id, x, y: Y0 + frame.offsetY + band + s.offsetY, width: 240, height: 200, collapsed: false });
         chain.push({ id, x });
         await call("update_scene", { id, aiSummary: s.content, povCharacterId: characters[s.characterRefs[0]].id });
         for (const ref of s.characterRefs) await call("assign_character_to_scene", { sceneId: id, characterId: characters[ref].id });
         for (const ref of s.placeRefs ?? []) await call("assign_place_to_scene", { sceneId: id, placeId: places[ref].id });
       }
     }
     await call("save_canvas_positions", { projectId, positions });
     const connections = [];
     for (let i = 1; i < chain.length; i++) {
       const back = chain[i].x < chain[i - 1].x;
       connections.push({ from_type: "scene", from_id: chain[i - 1].id, to_type: "scene", to_id: chain[i].id, connection_type: "scene_to_scene", label: null, source_handle: back ? "left-source" : null, target_handle: back ? "right-target" : null });
     }
     await call("save_canvas_connections", { projectId, connections });
     await call("fetch_canvas_data", { projectId });
     return performance.now() - start;`,
    projectId,
    template,
  );
}

const template = await loadTemplate("three-act");
const sceneCount = template.book.chapters.reduce((sum, chapter) => sum + chapter.scenes.length, 0);
const app = await startApp();
try {
  await skipWelcomeTour(app);
  const applied = [];
  const sequential = [];
  for (let round = 0; round < ROUNDS; round += 1) {
    // Alternate which goes first, so neither always runs on a warmer app.
    const order = round % 2 === 0 ? ["apply", "sequential"] : ["sequential", "apply"];
    for (const which of order) {
      const project = await ok(app.invoke("create_project", { title: `Bench ${round} ${which}`, genres: [] }));
      if (which === "apply") {
        await openPlan(app, project.id);
        applied.push(await timeApply(app, sceneCount));
      } else {
        const took = await timeSequential(app, project.id, template);
        if (typeof took !== "number") throw new Error(JSON.stringify(took));
        sequential.push(took);
      }
    }
  }
  const a = median(applied);
  const s = median(sequential);
  console.log(`${"apply 3-Act Structure (press to canvas)".padEnd(44)} ${a.toFixed(1)} ms   sequential commands ${s.toFixed(1)} ms   ratio ${(a / s).toFixed(2)}`);
} finally {
  await app.quit();
}
