// The app's own window and process, from outside: keys sent to that window alone (other files' windows
// share the display) and whether the process still runs.
import { spawnSync } from "node:child_process";

export const hasXdotool = spawnSync("xdotool", ["version"]).status === 0;

export function isRunning(pid) {
  try {
    process.kill(pid, 0);
    return true;
  } catch {
    return false;
  }
}

/** Sends `keys` (xdotool's names, "ctrl+w") to the windows of process `pid`. */
export function pressInWindow(pid, keys) {
  const windows = spawnSync("xdotool", ["search", "--onlyvisible", "--pid", String(pid)], { encoding: "utf8" }).stdout;
  for (const window of windows.trim().split("\n").filter(Boolean)) spawnSync("xdotool", ["windowfocus", window]);
  spawnSync("xdotool", ["key", keys]);
}
