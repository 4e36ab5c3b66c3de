// Plain-text export in the real window: the file exactly as the exporter builds it (chapters headed
// with their stored sequence, which counts from 0), a cancelled save dialog that writes nothing, and
// a Finalized export that carries a change made in the designer just before.
import assert from "node:assert/strict";
import { readdir, readFile } from "node:fs/promises";
import path from "node:path";
import { test } from "node:test";
import {
  choose,
  closeExportDialog,
  designerAuthorName,
  designerToggle,
  exportTo,
  hasXdotool,
  openDesigner,
  openExportDialog,
  startWithBook,
  statusLines,
  successLine,
  waitForFile,
} from "./lib/exportJourney.mjs";
import { appLauncher } from "./lib/launcher.mjs";

const RULE = "-".repeat(40);
const { launch } = appLauncher();

test("a Plain TXT export writes the book's text where the author typed the path", { skip: !hasXdotool && "needs xdotool" }, async () => {
  const { app, projectId, folder } = await startWithBook(launch);
  const target = path.join(folder, "Salt Road.txt");

  await openExportDialog(app, projectId);
  await choose(app, "Plain", "TXT");
  await exportTo(app, target);
  assert.equal(await successLine(app), "Exported as TXT successfully!");
  assert.ok(await waitForFile(target));
  assert.equal(
    await readFile(target, "utf8"),
    `SALT ROAD\n=========\n\n\n\nChapter 1: Harbour\n${RULE}\n\nThe tide came in at dusk.\nGulls cried over the quay.\n\nNight fell and the lamps were lit.\n\n\nChapter 2: Inland\n${RULE}\n\nThe road climbed into the hills.\n`,
  );
});

test("a cancelled save dialog writes nothing and shows no line; Finalized carries a designer change made just before", { skip: !hasXdotool && "needs xdotool" }, async () => {
  const { app, projectId, folder } = await startWithBook(launch);

  await openExportDialog(app, projectId);
  await choose(app, "Plain", "TXT");
  await exportTo(app, null);
  assert.deepEqual(await statusLines(app), []);
  assert.deepEqual(await readdir(folder), []);

  // The author closes the dialog, changes the layout in the Finalize tab's designer and exports at
  // once, before the designer's pause has passed and the change has reached the database.
  await closeExportDialog(app);
  await openDesigner(app, projectId);
  await designerAuthorName(app, "Mara Quill");
  await designerToggle(app, "Half-title page");
  await openExportDialog(app, projectId, { mode: null });
  await choose(app, "Finalized", "TXT");
  const target = path.join(folder, "finalized.txt");
  await exportTo(app, target);
  assert.equal(await successLine(app), "Exported as TXT successfully!");
  assert.ok(await waitForFile(target));
  assert.match(await readFile(target, "utf8"), /^SALT ROAD\n=========\n\nby Mara Quill\n/);
});
