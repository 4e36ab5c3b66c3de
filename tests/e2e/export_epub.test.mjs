// EPUB export in the real window, with the catalogue drawings rasterised by the page itself: the
// package passes epubcheck with no error and no warning.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { readFile } from "node:fs/promises";
import path from "node:path";
import { test } from "node:test";
import { choose, exportTo, hasXdotool, mirrorLayout, openExportDialog, startWithBook, successLine, waitForFile } from "./lib/exportJourney.mjs";
import { appLauncher } from "./lib/launcher.mjs";

const { launch } = appLauncher();

test("a Finalized EPUB export with drawn ornaments passes epubcheck", { skip: !hasXdotool && "needs xdotool" }, async () => {
  const { app, projectId, bookId, folder } = await startWithBook(launch);
  const target = path.join(folder, "Salt Road.epub");
  await mirrorLayout(app, projectId, bookId, { chapterHeaderOrnament: "flourish-underline", sectionSeparator: "three-dots", authorName: "Mara Quill" });

  await openExportDialog(app, projectId);
  await choose(app, "Finalized", "EPUB");
  await exportTo(app, target);
  assert.equal(await successLine(app), "Exported as EPUB successfully!");
  assert.ok(await waitForFile(target));

  // Entry names stand uncompressed in the archive: the drawings arrived as PNG pictures.
  assert.match((await readFile(target)).toString("latin1"), /OEBPS\/images\/[\w-]+\.png/);
  const check = spawnSync("java", ["-XX:TieredStopAtLevel=1", "-XX:+UseSerialGC", "-jar", "/usr/share/java/epubcheck.jar", target], { encoding: "utf8" });
  assert.match(`${check.stdout}${check.stderr}`, /Messages: 0 fatals \/ 0 errors \/ 0 warnings/, `${check.stdout}${check.stderr}`);
});
