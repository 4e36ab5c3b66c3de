// Every app one test file starts, quit when the file ends, so none outlives it when a test fails
// half-way:
//
//   const { launch, restart } = appLauncher({ skipTour: true });
//   let app = await launch();          // startApp's options
//   app = await restart(app);          // same data folder; the new app is quit at the end instead
//
// An app already quit or killed by its test is passed over at the end.
import { chmod, readFile, writeFile } from "node:fs/promises";
import path from "node:path";
import { after } from "node:test";
import { appBinary, startApp } from "./app.mjs";
import { skipWelcomeTour } from "./tour.mjs";

/** Registers the file's closing quit; `skipTour` marks the canvas's welcome tour completed in each launched app. */
export function appLauncher({ skipTour = false } = {}) {
  const running = new Set();
  after(async () => {
    for (const each of running) await each.quit().catch(() => undefined);
  });

  async function launch(options) {
    const app = await startApp(options);
    running.add(app);
    if (skipTour) await skipWelcomeTour(app);
    return app;
  }

  async function restart(app) {
    running.delete(app);
    const next = await app.restart();
    running.add(next);
    return next;
  }

  /** Launches through a wrapper, written into `folder`, that records the app's process id first: {app, pid}. */
  async function launchRecordingPid({ folder, ...options }) {
    const pidFile = path.join(folder, "app.pid");
    const wrapper = path.join(folder, "app.sh");
    await writeFile(wrapper, `#!/bin/sh\necho $$ > "${pidFile}"\nexec "${appBinary}" "$@"\n`);
    await chmod(wrapper, 0o755);
    const app = await launch({ ...options, binary: wrapper });
    return { app, pid: Number((await readFile(pidFile, "utf8")).trim()) };
  }

  return { launch, restart, launchRecordingPid };
}
