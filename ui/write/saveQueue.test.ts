import { afterEach, describe, expect, it, vi } from "vitest";
import { bridgeCalls, resetBridge, respondWith } from "../test/recordingBridge";
import {
  ORPHAN_RETRY_MS,
  SAVES_STOPPED_TEXT,
  flushBeforeClose,
  saveText,
  saveTextUntilStored,
  savesStopped,
  stopAllSaves,
} from "./saveQueue";

vi.mock("../api/bridge", async () => (await import("../test/recordingBridge")).bridgeModule);

afterEach(() => {
  vi.useRealTimers();
  resetBridge();
});

const sent = () => bridgeCalls.filter((call) => call.cmd === "update_scene").map((call) => call.sent?.content);

// A stop lasts for the page's life, so the case without one runs first.
describe("stopping every save lane after a restore", () => {
  it("leaves the lanes working when no restore happened", async () => {
    respondWith(() => null);
    await saveText({ sceneId: "s0", perspectiveId: null }, "T", "kept");
    expect(sent()).toEqual(["kept"]);
    expect(savesStopped()).toBe(false);
  });

  it("lets the save on its way finish, drops waiting texts and retries, and refuses later ones", async () => {
    vi.useFakeTimers();
    const finishers: (() => void)[] = [];
    respondWith((call) => {
      if (call.sent?.id === "s2") throw "database is locked";
      return new Promise((resolve) => finishers.push(() => resolve(null)));
    });
    const target = { sceneId: "s1", perspectiveId: null };
    const first = saveText(target, "T", "first");
    const waiting = saveText(target, "T", "second");
    saveTextUntilStored({ sceneId: "s2", perspectiveId: null }, "T", "closing text");
    await vi.advanceTimersByTimeAsync(0);
    expect(sent()).toEqual(["first", "closing text"]);

    stopAllSaves();
    finishers.forEach((finish) => finish());
    await expect(first).resolves.toBeUndefined();
    await expect(waiting).rejects.toBe(SAVES_STOPPED_TEXT);
    await expect(saveText(target, "T", "third")).rejects.toBe(SAVES_STOPPED_TEXT);
    await vi.advanceTimersByTimeAsync(ORPHAN_RETRY_MS * 3);
    expect(sent()).toEqual(["first", "closing text"]);
    expect(savesStopped()).toBe(true);
    await expect(flushBeforeClose(100)).resolves.toBe(true);
  });
});
