// DOCX export in the real window, read back by pandoc with every paragraph in order, an uploaded
// picture of a scene carried as the file the asset protocol serves.
import assert from "node:assert/strict";
import { randomUUID } from "node:crypto";
import { spawnSync } from "node:child_process";
import { mkdirSync, writeFileSync } from "node:fs";
import path from "node:path";
import { test } from "node:test";
import { ok } from "./lib/app.mjs";
import { choose, exportTo, hasXdotool, openExportDialog, startWithBook, successLine, waitForFile } from "./lib/exportJourney.mjs";
import { appLauncher } from "./lib/launcher.mjs";
import { createScene } from "./lib/records.mjs";

const { launch } = appLauncher();

// A one-pixel PNG.
const PNG = Buffer.from("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==", "base64");

test("a Finalized DOCX export reads in pandoc with every paragraph in order", { skip: !hasXdotool && "needs xdotool" }, async () => {
  const { app, projectId, bookId, folder } = await startWithBook(launch);
  const target = path.join(folder, "Salt Road.docx");

  // A picture stored where an upload puts it, in a scene of the last chapter.
  const uploads = path.join(app.appDataDir, "uploads", projectId);
  mkdirSync(uploads, { recursive: true });
  const picture = path.join(uploads, `${randomUUID()}.png`);
  writeFileSync(picture, PNG);
  const chapters = await ok(app.invoke("list_chapters", { bookId }));
  const inland = chapters.find((chapter) => chapter.title === "Inland");
  await createScene(app, inland.id, "Map", `<p>The map showed the pass.</p><img src="asset://localhost/${encodeURIComponent(picture)}" alt="Map of the pass">`);

  await openExportDialog(app, projectId);
  await choose(app, "Finalized", "DOCX");
  await exportTo(app, target);
  assert.equal(await successLine(app), "Exported as DOCX successfully!");
  assert.ok(await waitForFile(target));

  const read = spawnSync("pandoc", ["-f", "docx", "-t", "plain", "--wrap=none", target], { encoding: "utf8" });
  assert.equal(read.status, 0, read.stderr);
  const paragraphs = ["Harbour", "The tide came in at dusk.", "Gulls cried over the quay.", "⁂", "Night fell and the lamps were lit.", "Inland", "The road climbed into the hills.", "⁂", "The map showed the pass.", "[Map of the pass]"];
  let from = 0;
  for (const paragraph of paragraphs) {
    const at = read.stdout.indexOf(paragraph, from);
    assert.ok(at >= 0, `"${paragraph}" missing or out of order in:\n${read.stdout}`);
    from = at + paragraph.length;
  }
  const media = spawnSync("unzip", ["-p", target, "word/media/*"]);
  assert.equal(media.status, 0, String(media.stderr));
  assert.deepEqual(media.stdout, PNG);
});
