// Interface benchmark of opening and scrolling a scene in the Write tab of the real window, for
// scenes of 0, 15,000, 75,000 and 150,000 words.
//
//   (cd tests/e2e && npm ci)    # once, for the WebDriver client
//   xvfb-run -a node bench/scene_open.mjs [rounds]
//
// Opening: from the home page, the address of the scene in the Write tab is set; the time runs to
// the end of the first drawn frame (the frame's callback, then one task hop) in which the editor
// holds the whole scene (its word count) and takes the caret (it is editable and the selection can
// be placed in it). The workspace's chunks are fetched once before the rounds, so every round reads
// the scene and builds its editor anew but fetches no code.
// Scrolling: the scene's scroll area is moved down by half its height at every frame, from the top
// to the bottom, and the time between frames is recorded: its median and 95th percentile, and the
// share of frames that came within a 60-per-second frame (16.7 ms, plus 2 ms for the clock), and the
// longest frame. Beside it, as the baseline, the same scroll of the same text drawn whole as a plain
// page in the same scroll area (the editor's own HTML, classes and styles, with no editor behind it):
// what the web view itself takes to draw that text as it scrolls by. The two scrolls of a scene
// alternate in order from round to round.
// Rounds interleave the scenes; each figure is the median over the rounds.
//
// The app is $QUORVEL_APP or build/bin/quorvel-tindlewick, as for the end-to-end tests.
import { createRequire } from "node:module";
import { startApp } from "../tests/e2e/lib/app.mjs";
import { median, seedSizedScenes } from "./lib.mjs";

const { By } = createRequire(new URL("../tests/e2e/package.json", import.meta.url))("selenium-webdriver");

const SIZES = [0, 15_000, 75_000, 150_000];
const ROUNDS = Number(process.argv[2] ?? 5);
const WAIT_MS = 120_000;
const FRAME_BUDGET_MS = 1000 / 60 + 2;

// In the page: sets the address, then looks at every frame until the editor holds `words` words.
const OPEN = `
  const [address, words] = arguments;
  return await new Promise((resolve) => {
    const start = performance.now();
    const look = () => {
      const editor = document.querySelector(".ProseMirror")?.editor;
      const ready = editor && editor.isEditable && editor.storage.characterCount.words() === words &&
        document.querySelector('[data-mode="write"]:not(.hidden) .ProseMirror');
      if (!ready) return requestAnimationFrame(look);
      editor.commands.focus("start");
      // The frame that draws the caret, then one hop so that its drawing is counted.
      requestAnimationFrame(() => {
        const channel = new MessageChannel();
        channel.port1.onmessage = () => resolve(performance.now() - start);
        channel.port2.postMessage(0);
      });
    };
    requestAnimationFrame(look);
    window.location.hash = address;
  });`;

// In the page: the nearest scrolling ancestor of the editor, moved down by half its height a frame;
// with \`plain\`, the editor is first replaced by a copy of its text as a plain page, and put back after.
const SCROLL = `
  const [plain] = arguments;
  const editor = document.querySelector(".ProseMirror");
  let area = editor;
  while (area && !(area.scrollHeight > area.clientHeight + 1 && /(auto|scroll)/.test(getComputedStyle(area).overflowY))) area = area.parentElement;
  if (!area) return { frames: [] };
  let putBack = () => {};
  if (plain) {
    const copy = document.createElement("div");
    copy.className = editor.className;
    // An editing host gets the web view's own text styles for editing too.
    copy.setAttribute("contenteditable", "true");
    copy.innerHTML = editor.editor.getHTML();
    editor.replaceWith(copy);
    // The editor, set aside, would still hear the area scroll and redraw its detached text, work the
    // plain page does not do.
    const deaf = (event) => { if (event.target === area) event.stopImmediatePropagation(); };
    window.addEventListener("scroll", deaf, true);
    putBack = () => {
      window.removeEventListener("scroll", deaf, true);
      copy.replaceWith(editor);
    };
  }
  area.scrollTop = 0;
  return await new Promise((resolve) => {
    const frames = [];
    let last = null;
    const step = (now) => {
      if (last !== null) frames.push(now - last);
      last = now;
      if (area.scrollTop + area.clientHeight >= area.scrollHeight - 1) {
        const height = area.scrollHeight;
        putBack();
        return resolve({ frames, height });
      }
      area.scrollTop += area.clientHeight / 2;
      requestAnimationFrame(step);
    };
    requestAnimationFrame(step);
  });`;

function percentile(values, share) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(share * sorted.length))];
}

const app = await startApp();
try {
  const { driver } = app;
  await driver.manage().setTimeouts({ script: WAIT_MS });
  const { project, scenes } = await seedSizedScenes(app, SIZES);
  const address = (scene) => `#/projects/${project.id}?mode=write&scene=${scene.id}`;
  const home = async () => {
    await driver.executeScript("window.location.hash = '#/';");
    await driver.wait(async () => (await driver.findElements(By.css(".ProseMirror"))).length === 0, WAIT_MS);
  };
  // Fetches the workspace's chunks once; no round pays for them.
  await app.run(OPEN, address(scenes[0]), 0);
  await home();

  const opened = new Map(SIZES.map((words) => [words, []]));
  const figuresOf = () => ({ median: [], p95: [], longest: [], within: [], frames: 0, height: 0 });
  const scrolled = new Map(SIZES.map((words) => [words, { editor: figuresOf(), plain: figuresOf() }]));
  for (let round = 0; round < ROUNDS; round += 1) {
    const order = scenes.map((_, i) => scenes[(i + round) % scenes.length]);
    for (const scene of order) {
      opened.get(scene.words).push(await app.run(OPEN, address(scene), scene.words));
      for (const kind of round % 2 ? ["plain", "editor"] : ["editor", "plain"]) {
        const { frames, height } = await app.run(SCROLL, kind === "plain");
        const figures = scrolled.get(scene.words)[kind];
        if (frames.length > 0) {
          figures.median.push(median(frames));
          figures.p95.push(percentile(frames, 0.95));
          figures.longest.push(Math.max(...frames));
          figures.within.push(frames.filter((frame) => frame <= FRAME_BUDGET_MS).length / frames.length);
          figures.frames = frames.length;
          figures.height = height;
        }
      }
      await home();
    }
  }
  const label = (words) => `${words.toLocaleString("en-US")}-word scene`.padEnd(20);
  console.log(
    `opening a scene, to the first frame with the text and the caret (medians of ${ROUNDS} interleaved rounds):`,
  );
  const empty = median(opened.get(0));
  for (const words of SIZES) {
    const ms = median(opened.get(words));
    console.log(`  ${label(words)} ${ms.toFixed(0).padStart(6)} ms   ratio to empty ${(ms / empty).toFixed(2)}`);
  }
  console.log(
    "scrolling top to bottom, half a view a frame, the editor and the same text as a plain page (medians of the rounds):",
  );
  for (const words of SIZES) {
    const { editor, plain } = scrolled.get(words);
    if (editor.median.length === 0) {
      console.log(`  ${label(words)} fits in the view: nothing to scroll`);
      continue;
    }
    const line = (figures) =>
      `frame ${median(figures.median).toFixed(1)} ms median, ${median(figures.p95).toFixed(1)} ms 95th percentile, ` +
      `${median(figures.longest).toFixed(0)} ms longest, ` +
      `within 60 per second ${(100 * median(figures.within)).toFixed(0)}%`;
    console.log(`  ${label(words)} ${editor.frames} frames over ${editor.height} px`);
    console.log(`    editor      ${line(editor)}`);
    console.log(`    plain page  ${line(plain)}   (p95 ratio ${(median(editor.p95) / median(plain.p95)).toFixed(2)})`);
  }
} finally {
  await app.quit();
}
