// Closing the window while the last text cannot be stored: a second connection holds the database's
// exclusive lock, so the save at close fails once the database's wait for the lock is over. The
// window stays open and asks; "Try again" after the lock is gone stores the text and closes, "Close
// anyway" closes without it.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import path from "node:path";
import { createInterface } from "node:readline";
import { test } from "node:test";
import { By } from "selenium-webdriver";
import { freshDataHome } from "./lib/app.mjs";
import { appLauncher } from "./lib/launcher.mjs";
import { byText, openSceneInWrite } from "./lib/page.mjs";
import { seedScene, storedSceneContent } from "./lib/records.mjs";
import { waitFor, waitForElement } from "./lib/wait.mjs";
import { hasXdotool, isRunning, pressInWindow } from "./lib/window.mjs";

const WAIT_MS = 30_000;
const TEXT = "The keeper wrote while the door was locked";

const { launch, launchRecordingPid } = appLauncher();

// Holds BEGIN EXCLUSIVE on the database until told to let go; reads through the same connection.
const HOLDER = `
import json, sqlite3, sys
connection = sqlite3.connect(sys.argv[1], isolation_level=None, timeout=30)
connection.execute("BEGIN EXCLUSIVE")
print("locked", flush=True)
for line in sys.stdin:
    verb, _, argument = line.strip().partition(" ")
    if verb == "read":
        row = connection.execute("SELECT content FROM scenes WHERE id = ?", (argument,)).fetchone()
        print(json.dumps(row[0] if row else None), flush=True)
    elif verb == "release":
        connection.execute("COMMIT")
        print("released", flush=True)
`;

/** A second connection holding the exclusive lock on `file`, once it has it. */
async function lockDatabase(file) {
  const holder = spawn("python3", ["-u", "-c", HOLDER, file], { stdio: ["pipe", "pipe", "inherit"] });
  const lines = createInterface({ input: holder.stdout });
  const queued = [];
  const waiting = [];
  lines.on("line", (line) => (waiting.length ? waiting.shift()(line) : queued.push(line)));
  holder.on("exit", () => waiting.splice(0).forEach((resolve) => resolve(null)));
  const next = () =>
    queued.length ? Promise.resolve(queued.shift()) : new Promise((resolve) => waiting.push(resolve));
  assert.equal(await next(), "locked");
  return {
    async read(sceneId) {
      holder.stdin.write(`read ${sceneId}\n`);
      return JSON.parse(await next());
    },
    async release() {
      holder.stdin.write("release\n");
      assert.equal(await next(), "released");
    },
    /** Ends the holder; a lock still held goes with its connection. */
    end() {
      holder.stdin.end();
      holder.kill();
    },
  };
}

/** An app with a scene whose new text is typed while the database is locked, then closed with `keys`. */
async function closeWhileLocked(keys) {
  const { app, pid } = await launchRecordingPid({ folder: await freshDataHome() });
  const ids = await seedScene(app);
  const editor = await openSceneInWrite(app.driver, ids, "Night Watch", WAIT_MS);
  await editor.click();
  // Locked before the first key, so no save of the text can land before the close.
  const lock = await lockDatabase(path.join(app.appDataDir, "quorvel.db"));
  try {
    await editor.sendKeys(TEXT);
    await waitForElement(app.driver, byText("span", "Unsaved"), WAIT_MS);
    pressInWindow(pid, keys);
    const question = await waitForElement(app.driver, By.css('[role="dialog"]'), WAIT_MS, "the question at close");
    const asked = await question.getText();
    return { app, pid, ids, lock, asked };
  } catch (error) {
    lock.end();
    throw error;
  }
}

/**
 * Presses the question's button and waits for the app to end. The window may close while the click is
 * still being answered, which fails the click's own answer; the app ending is what counts.
 */
async function pressAndWaitForExit(driver, pid, label) {
  const button = await waitForElement(driver, byText("button", label), WAIT_MS, `the "${label}" button`);
  let clickError = null;
  await button.click().catch((error) => (clickError = error));
  const why = clickError ? ` (the click answered ${clickError.name}: ${clickError.message})` : "";
  await waitFor(driver, () => !isRunning(pid), WAIT_MS, `the app to end after "${label}"${why}`);
}

test(
  "a save that fails at close keeps the window and asks; Try again stores the text and closes",
  { skip: !hasXdotool && "needs xdotool" },
  async () => {
    const { app, pid, ids, lock, asked } = await closeWhileLocked("ctrl+w");
    try {
      assert.match(asked, /The text could not be saved/);
      assert.match(asked, /database is locked/);
      assert.ok(isRunning(pid), "the window stayed open");
      assert.equal(await lock.read(ids.sceneId), null, "the text was not stored under the lock");

      await lock.release();
      await pressAndWaitForExit(app.driver, pid, "Try again");
    } finally {
      lock.end();
    }
    const { dataHome } = app;
    await app.quit().catch(() => undefined);
    const again = await launch({ dataHome });
    assert.equal(await storedSceneContent(again, ids.sceneId), `<p>${TEXT}</p>`);
    await again.quit();
  },
);

test("Close anyway closes the window without the text", { skip: !hasXdotool && "needs xdotool" }, async () => {
  const { app, pid, ids, lock, asked } = await closeWhileLocked("ctrl+q");
  try {
    assert.match(asked, /database is locked/);
    await pressAndWaitForExit(app.driver, pid, "Close anyway");
    await lock.release();
  } finally {
    lock.end();
  }
  const { dataHome } = app;
  await app.quit().catch(() => undefined);
  const again = await launch({ dataHome });
  assert.equal(await storedSceneContent(again, ids.sceneId), "");
  await again.quit();
});
