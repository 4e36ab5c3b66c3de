// Interface benchmark of the Write tab in the real window: the time a keystroke takes in a
// 20,000-word scene against the same keystroke in an empty scene, and the autosave's round trip for
// that scene against an empty scene's save and a bare bridge call, all measured in one run and
// reported as ratios.
//
//   (cd tests/e2e && npm ci)    # once, for the WebDriver client
//   xvfb-run -a node bench/write_typing.mjs
//
// The app is $QUORVEL_APP or build/bin/quorvel-tindlewick, as for the end-to-end tests.
import { createRequire } from "node:module";
import { startApp } from "../tests/e2e/lib/app.mjs";

// The WebDriver client is installed with the end-to-end tests.
const { By, until } = createRequire(new URL("../tests/e2e/package.json", import.meta.url))("selenium-webdriver");

const WORDS = 20_000;
const KEYSTROKES = 400;
const SAVES = 50;
const WAIT_MS = 30_000;

function sceneText(words) {
  const vocabulary = ["harbour", "lantern", "tide", "keeper", "fog", "rope", "gull", "stone", "night", "bell"];
  const paragraphs = [];
  for (let written = 0; written < words; written += 50) {
    const count = Math.min(50, words - written);
    const line = Array.from({ length: count }, (_, i) => vocabulary[(written + i) % vocabulary.length]).join(" ");
    paragraphs.push(`<p>${line}.</p>`);
  }
  return paragraphs.join("");
}

async function ok(reply) {
  const answer = await reply;
  if (!("ok" in answer)) throw new Error(JSON.stringify(answer));
  return answer.ok;
}

async function makeScene(app, chapterId, title, content) {
  const scene = await ok(
    app.invoke("create_scene", {
      chapterId,
      title,
      content,
      mood: null,
      timeOfDay: null,
      status: null,
      povCharacterId: null,
      imageUrl: null,
    }),
  );
  return scene.id;
}

/** Mean milliseconds with the fastest and slowest tenth left out: the page's clock ticks in whole milliseconds. */
const TRIMMED_MEAN = `(times) => { times.sort((a, b) => a - b); const cut = Math.floor(times.length / 10); const kept = times.slice(cut, times.length - cut); return kept.reduce((sum, t) => sum + t, 0) / kept.length; }`;

/** Milliseconds per keystroke, each typed through the browser's own text insertion. */
async function keystrokeMs(app, projectId, sceneId) {
  const { driver } = app;
  await driver.executeScript("window.location.hash = arguments[0];", `#/projects/${projectId}?mode=write&scene=${sceneId}`);
  const editable = await driver.wait(until.elementLocated(By.css(".ProseMirror")), WAIT_MS);
  await driver.wait(async () => (await driver.executeScript("return !!document.querySelector('.ProseMirror').editor")), WAIT_MS);
  await editable.click();
  return driver.executeAsyncScript(
    `const done = arguments[arguments.length - 1];
     const count = arguments[0];
     const editor = document.querySelector(".ProseMirror").editor;
     editor.commands.focus("end");
     // Lets the editor's reading of the change and the interface's redraw run before the clock stops.
     const hop = () => new Promise((resolve) => { const channel = new MessageChannel(); channel.port1.onmessage = () => resolve(); channel.port2.postMessage(0); });
     (async () => {
       const times = [];
       for (let i = 0; i < count + 20; i += 1) {
         const start = performance.now();
         document.execCommand("insertText", false, i % 6 === 5 ? " " : "a");
         await hop();
         await hop();
         void document.body.offsetHeight;
         if (i >= 20) times.push(performance.now() - start);
       }
       done((${TRIMMED_MEAN})(times));
     })().catch(() => done(-1));`,
    KEYSTROKES,
  );
}

/** Milliseconds of a call through the page's bridge. */
async function roundTripMs(app, cmd, args) {
  return app.run(
    `const [cmd, args, count] = arguments;
     const times = [];
     for (let i = 0; i < count; i += 1) {
       const start = performance.now();
       await bridge.invoke(cmd, args);
       times.push(performance.now() - start);
     }
     return (${TRIMMED_MEAN})(times);`,
    cmd,
    args,
    SAVES,
  );
}

const app = await startApp();
try {
  const project = await ok(app.invoke("create_project", { title: "Benchmark", genres: [] }));
  const book = await ok(app.invoke("create_book", { projectId: project.id, title: "Book", description: null, imageUrl: null }));
  const chapter = await ok(app.invoke("create_chapter", { bookId: book.id, title: "Chapter", summary: null, imageUrl: null }));
  const longText = sceneText(WORDS);
  const emptyScene = await makeScene(app, chapter.id, "Empty", null);
  const longScene = await makeScene(app, chapter.id, "Long", longText);

  const emptyKey = await keystrokeMs(app, project.id, emptyScene);
  const longKey = await keystrokeMs(app, project.id, longScene);
  const bare = await roundTripMs(app, "list_projects", {});
  const emptySave = await roundTripMs(app, "update_scene", { id: emptyScene, title: "Empty", content: "<p></p>" });
  const longSave = await roundTripMs(app, "update_scene", { id: longScene, title: "Long", content: longText });

  const line = (name, value, baseline, baselineName) =>
    console.log(`${name.padEnd(34)} ${value.toFixed(3)} ms   ${baselineName} ${baseline.toFixed(3)} ms   ratio ${(value / baseline).toFixed(2)}`);
  line(`keystroke, ${WORDS.toLocaleString("en-US")}-word scene`, longKey, emptyKey, "empty scene");
  line(`autosave, ${WORDS.toLocaleString("en-US")}-word scene`, longSave, emptySave, "empty scene");
  line(`autosave, ${WORDS.toLocaleString("en-US")}-word scene`, longSave, bare, "bare call");
} finally {
  await app.quit();
}
