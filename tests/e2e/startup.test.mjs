// Start-up and shut-down of the real executable.
import assert from "node:assert/strict";
import { spawn, spawnSync } from "node:child_process";
import { access, readFile } from "node:fs/promises";
import path from "node:path";
import { test } from "node:test";
import { appBinary, appIdentifier, freshDataHome, startApp } from "./lib/app.mjs";
import { waitFor } from "./lib/wait.mjs";

const here = path.dirname(new URL(import.meta.url).pathname);

function launch(env) {
  const child = spawn(appBinary, [], { env, stdio: ["ignore", "pipe", "pipe"] });
  const output = { stdout: "", stderr: "" };
  child.stdout.on("data", (chunk) => (output.stdout += chunk));
  child.stderr.on("data", (chunk) => (output.stderr += chunk));
  const exited = new Promise((resolve) => child.on("exit", (code) => resolve(code)));
  return { child, output, exited };
}

test("without a display the app stops with status 101", async () => {
  const env = { ...process.env, XDG_DATA_HOME: await freshDataHome() };
  delete env.DISPLAY;
  delete env.WAYLAND_DISPLAY;
  const { output, exited } = launch(env);
  assert.equal(await exited, 101);
  assert.match(output.stderr, /^error while running Quorvel Tindlewick: /m);
});

test("the app creates the database and prints the start-up line", async () => {
  const home = await freshDataHome();
  const { child, output, exited } = launch({ ...process.env, XDG_DATA_HOME: home });
  const database = path.join(home, appIdentifier, "quorvel.db");
  await waitFor(null, () => output.stdout.includes("\n") || child.exitCode !== null, 30_000, "the start-up line").finally(() => child.kill());
  await exited;
  assert.equal(output.stdout.split("\n")[0], `Database initialized at ${JSON.stringify(database)}`);
  await access(database);
});

function waitForFile(file, milliseconds) {
  return waitFor(null, () => readFile(file, "utf8").catch(() => null), milliseconds, `${file} to be written`, 100);
}

async function startRecordingExit() {
  const folder = await freshDataHome();
  const exitFile = path.join(folder, "exit-status");
  const pidFile = path.join(folder, "pid");
  const app = await startApp({
    binary: path.join(here, "lib/record-exit.sh"),
    env: { QUORVEL_WRAPPED_APP: appBinary, QUORVEL_EXIT_FILE: exitFile, QUORVEL_PID_FILE: pidFile },
  });
  return { app, exitFile, pid: (await waitForFile(pidFile, 5_000))?.trim() };
}

test("closing window main ends the app with status 0", async () => {
  const { app, exitFile } = await startRecordingExit();
  await app.driver.close();
  const status = await waitForFile(exitFile, 15_000);
  await app.quit().catch(() => undefined);
  assert.equal(status?.trim(), "0");
});

const hasXdotool = spawnSync("xdotool", ["version"]).status === 0;

test("Ctrl+W lets the save the page sends while unloading land first", { skip: !hasXdotool && "needs xdotool" }, async () => {
  const { app, exitFile, pid } = await startRecordingExit();
  // As the editor does: a save sent while the page unloads, never awaited.
  await app.run(`
    window.addEventListener("beforeunload", () => {
      bridge.invoke("create_project", { title: "Saved while closing", genres: [] }).catch(() => undefined);
    });
    return true;`);
  // A real key press in this app's own window, as the author would type it.
  const found = spawnSync("xdotool", ["search", "--sync", "--onlyvisible", "--pid", pid], { encoding: "utf8", timeout: 10_000 });
  const window = found.stdout.trim().split("\n")[0];
  assert.ok(window, `no window of process ${pid}`);
  spawnSync("xdotool", ["windowfocus", "--sync", window], { timeout: 10_000 });
  spawnSync("xdotool", ["key", "ctrl+w"]);
  const status = await waitForFile(exitFile, 15_000);
  await app.quit().catch(() => undefined);
  assert.equal(status?.trim(), "0");

  const again = await startApp({ dataHome: app.dataHome });
  try {
    const { ok: projects } = await again.invoke("list_projects");
    assert.deepEqual(projects.map((project) => project.title), ["Saved while closing"]);
  } finally {
    await again.quit();
  }
});
