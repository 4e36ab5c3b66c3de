// Interface benchmark of the Write tab in the real window: the time from a key press to the next
// drawn frame in scenes of 0, 20,000 and 100,000 words, as ratios to the empty scene, and the
// autosave's round trip for each scene against a bare bridge call.
//
//   (cd tests/e2e && npm ci)    # once, for the WebDriver client
//   xvfb-run -a node bench/write_typing.mjs
//
// Each round opens every scene afresh (the workspace is left and entered again, so the scene is read
// and its editor built anew), checks that the editor holds the scene's text, and types real key
// events through WebDriver, one at a time. The rounds interleave the scenes; each figure is the median
// of all its keystrokes. The same keystroke is typed in two places: in a new paragraph at the end
// (Enter, then the keys), which is the same keystroke whatever the scene holds, and at the end of
// the scene's last paragraph, where the web view also lays out that paragraph's own lines again
// for every key (a few hundred words here, none in the empty scene). The scenes are put back to their own text between rounds. The page's clock
// counts whole milliseconds, so beside that median comes the median of the rounds' mean times, which
// resolves less than a millisecond. Beside the time, the processor time per key (all threads, median
// of the rounds) of the web view and of the app's own window process: frames come at a fixed pace, so
// under load a little more work can cost a whole frame of time, while the processor time shows the
// work itself, also where it lands outside the page (the window process receives the web view's
// editing state after every key).
//
// The app is $QUORVEL_APP or build/bin/quorvel-tindlewick, as for the end-to-end tests.
import { readdirSync, readFileSync } from "node:fs";
import { createRequire } from "node:module";
import path from "node:path";
import { appBinary, ok, startApp } from "../tests/e2e/lib/app.mjs";
import { median, seedSizedScenes } from "./lib.mjs";

// The WebDriver client is installed with the end-to-end tests.
const { By, Key, until } = createRequire(new URL("../tests/e2e/package.json", import.meta.url))("selenium-webdriver");

const SIZES = [0, 20_000, 100_000];
const PLACES = [
  { name: "in a new paragraph at the end", newParagraph: true },
  { name: "at the end of the last paragraph", newParagraph: false },
];
const ROUNDS = 5;
const KEYS_PER_ROUND = 30;
const WARM_UP_KEYS = 5;
const SAVES = 30;
const WAIT_MS = 60_000;

// In the page: every key press records the time from the key event to the end of the next frame
// (the frame's callback, then one task hop, so the drawing of that frame is included).
const LISTEN = `
  window.__keyToFrame = [];
  if (!window.__keyToFrameListening) {
    window.__keyToFrameListening = true;
    document.addEventListener("keydown", (event) => {
      const start = event.timeStamp;
      requestAnimationFrame(() => {
        const channel = new MessageChannel();
        channel.port1.onmessage = () => window.__keyToFrame.push(performance.now() - start);
        channel.port2.postMessage(0);
      });
    }, true);
  }`;

/** A process of this app whose name starts so (the one whose environment carries the app's data folder). */
function processNamed(app, prefix) {
  for (const pid of readdirSync("/proc").filter((name) => /^\d+$/.test(name))) {
    try {
      const name = readFileSync(`/proc/${pid}/comm`, "utf8").trim();
      const environment = readFileSync(`/proc/${pid}/environ`, "latin1");
      if (name.startsWith(prefix) && environment.includes(`XDG_DATA_HOME=${app.dataHome}\0`)) return pid;
    } catch {
      // gone meanwhile, or not ours to read
    }
  }
  throw new Error(`the app's process "${prefix}" was not found`);
}

/** Processor time of a process so far, all threads, in milliseconds. */
function processorMs(pid) {
  const fields = readFileSync(`/proc/${pid}/stat`, "utf8").split(") ")[1].split(" ");
  const ticksPerMs = 100 / 1000;
  return (Number(fields[11]) + Number(fields[12])) / ticksPerMs;
}

async function openScene(app, projectId, scene, place) {
  const { driver } = app;
  // Leaving the workspace closes the writing view; its unsaved keys are stored before the reset.
  await driver.executeScript("window.location.hash = '#/';");
  await driver.wait(async () => (await driver.findElements(By.css(".ProseMirror"))).length === 0, WAIT_MS);
  await app.run("await window.__quorvelFlushPendingSaves?.(20000);");
  await ok(app.invoke("update_scene", { id: scene.id, title: scene.title, content: scene.content ?? "" }));
  await driver.executeScript("window.location.hash = arguments[0];", `#/projects/${projectId}?mode=write&scene=${scene.id}`);
  await driver.wait(until.elementLocated(By.css(`input[aria-label="Scene title"][value="${scene.title}"]`)), WAIT_MS);
  await driver.wait(async () => driver.executeScript("return !!document.querySelector('.ProseMirror')?.editor"), WAIT_MS);
  const held = await driver.executeScript(
    "const editor = document.querySelector('.ProseMirror').editor; return editor.storage.characterCount.words();",
  );
  if (held !== scene.words) throw new Error(`the editor of "${scene.title}" holds ${held} words, not ${scene.words}`);
  await driver.executeScript("document.querySelector('.ProseMirror').editor.commands.focus('end');");
  if (place.newParagraph) await driver.actions().sendKeys(Key.ENTER).perform();
  await driver.executeScript(LISTEN);
}

/** Milliseconds from key press to frame, one key at a time, and each process's processor time per key. */
async function typeKeys(app, count, pids) {
  const { driver } = app;
  const times = [];
  let processorStart = [];
  for (let i = 0; i < count + WARM_UP_KEYS; i += 1) {
    if (i === WARM_UP_KEYS) processorStart = pids.map(processorMs);
    await driver.actions().sendKeys(i % 6 === 5 ? " " : "a").perform();
    const measured = await driver.executeAsyncScript(
      `const done = arguments[arguments.length - 1];
       const wanted = arguments[0];
       const poll = () => (window.__keyToFrame.length >= wanted ? done(window.__keyToFrame[wanted - 1]) : setTimeout(poll, 1));
       poll();`,
      i + 1,
    );
    if (i >= WARM_UP_KEYS) times.push(measured);
  }
  return { times, processorPerKey: pids.map((pid, i) => (processorMs(pid) - processorStart[i]) / count) };
}

/** Milliseconds of a call through the page's bridge, median of `SAVES`. */
// The page's clock counts whole milliseconds, so each sample times a batch of
// calls and gives the mean of the batch.
const BATCH = 10;

async function roundTripMs(app, cmd, args) {
  const times = await app.run(
    `const [cmd, args, count, batch] = arguments;
     const times = [];
     for (let i = 0; i < count; i += 1) {
       const start = performance.now();
       for (let j = 0; j < batch; j += 1) await bridge.invoke(cmd, args);
       times.push((performance.now() - start) / batch);
     }
     return times;`,
    cmd,
    args,
    SAVES,
    BATCH,
  );
  return median(times);
}

const app = await startApp();
try {
  await app.driver.manage().setTimeouts({ script: WAIT_MS });
  const { project, scenes } = await seedSizedScenes(app, SIZES);

  const pids = [processNamed(app, "WebKitWebProces"), processNamed(app, path.basename(appBinary).slice(0, 15))];
  const label = (words) => `${words.toLocaleString("en-US")}-word scene`;
  for (const place of PLACES) {
    const samples = new Map(SIZES.map((words) => [words, []]));
    const roundMeans = new Map(SIZES.map((words) => [words, []]));
    const processor = new Map(SIZES.map((words) => [words, [[], []]]));
    for (let round = 0; round < ROUNDS; round += 1) {
      // A different order each round, so no size always comes first after a restart of the workspace.
      const order = scenes.map((_, i) => scenes[(i + round) % scenes.length]);
      for (const scene of order) {
        await openScene(app, project.id, scene, place);
        const typed = await typeKeys(app, KEYS_PER_ROUND, pids);
        samples.get(scene.words).push(...typed.times);
        roundMeans.get(scene.words).push(typed.times.reduce((sum, time) => sum + time, 0) / typed.times.length);
        typed.processorPerKey.forEach((value, i) => processor.get(scene.words)[i].push(value));
      }
    }
    await app.driver.executeScript("window.location.hash = '#/';");
    await app.run("await window.__quorvelFlushPendingSaves?.(20000);");

    const report = (title, figure) => {
      console.log(title);
      const empty = figure(0);
      for (const words of SIZES) {
        const value = figure(words);
        console.log(`  ${label(words).padEnd(20)} ${value.toFixed(2).padStart(8)} ms   ratio to empty ${(value / empty).toFixed(2)}`);
      }
    };
    console.log(`typing ${place.name}:`);
    report(`key to frame, ${ROUNDS} interleaved rounds of ${KEYS_PER_ROUND} keys per scene, medians:`, (words) => median(samples.get(words)));
    report(`key to frame, median of the ${ROUNDS} rounds' means:`, (words) => median(roundMeans.get(words)));
    report(`web view processor time per key, median of ${ROUNDS} rounds:`, (words) => median(processor.get(words)[0]));
    report(`window process processor time per key, median of ${ROUNDS} rounds:`, (words) => median(processor.get(words)[1]));
  }

  const bare = await roundTripMs(app, "list_projects", {});
  console.log(`autosave round trip, median of ${SAVES} batches of ${BATCH}; bare call (list_projects) ${bare.toFixed(2)} ms:`);
  for (const scene of scenes) {
    const save = await roundTripMs(app, "update_scene", { id: scene.id, title: scene.title, content: scene.content ?? "" });
    console.log(`  ${label(scene.words).padEnd(20)} ${save.toFixed(2).padStart(8)} ms   ratio to bare call ${(save / bare).toFixed(2)}`);
  }
} finally {
  await app.quit();
}
