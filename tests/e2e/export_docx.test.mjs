// DOCX export in the real window, read back by pandoc with every paragraph in order.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import path from "node:path";
import { test } from "node:test";
import { choose, exportTo, hasXdotool, openExportDialog, startWithBook, successLine, waitForFile } from "./lib/exportJourney.mjs";
import { appLauncher } from "./lib/launcher.mjs";

const { launch } = appLauncher();

test("a Finalized DOCX export reads in pandoc with every paragraph in order", { skip: !hasXdotool && "needs xdotool" }, async () => {
  const { app, projectId, folder } = await startWithBook(launch);
  const target = path.join(folder, "Salt Road.docx");

  await openExportDialog(app, projectId);
  await choose(app, "Finalized", "DOCX");
  await exportTo(app, target);
  assert.equal(await successLine(app), "Exported as DOCX successfully!");
  assert.ok(await waitForFile(target));

  const read = spawnSync("pandoc", ["-f", "docx", "-t", "plain", "--wrap=none", target], { encoding: "utf8" });
  assert.equal(read.status, 0, read.stderr);
  const paragraphs = ["Harbour", "The tide came in at dusk.", "Gulls cried over the quay.", "⁂", "Night fell and the lamps were lit.", "Inland", "The road climbed into the hills."];
  let from = 0;
  for (const paragraph of paragraphs) {
    const at = read.stdout.indexOf(paragraph, from);
    assert.ok(at >= 0, `"${paragraph}" missing or out of order in:\n${read.stdout}`);
    from = at + paragraph.length;
  }
});
