import { afterEach, describe, expect, it, vi } from "vitest";
import {
  SAVES_STOPPED_TEXT,
  flushAllPendingSaves,
  flushBeforeClose,
  registerSaver,
  savesStopped,
  stopAllSaves,
} from "./pageSaves";
import { RETRY_AFTER_MS, createSaveLane } from "./saveLane";

afterEach(() => vi.useRealTimers());

/** A lane whose sends the test answers: a key listed in `failing` fails at once, others wait for `finish`. */
function recordedLane(failing: string[] = []) {
  const sent: string[] = [];
  const finishers: (() => void)[] = [];
  const lane = createSaveLane<string>({
    send: (key, value) => {
      sent.push(`${key}=${value}`);
      if (failing.includes(key)) return Promise.reject("database is locked");
      return new Promise<void>((resolve) => finishers.push(resolve));
    },
  });
  return { lane, sent, finish: () => finishers.splice(0).forEach((finish) => finish()) };
}

// A stop lasts for the page's life, so the cases without one run first.
describe("the page's flush", () => {
  it("asks the views first, then flushes every lane, and reports whether all of it is stored", async () => {
    const { lane, sent, finish } = recordedLane();
    const unregister = registerSaver({ handOver: () => lane.schedule("k", "from the view") });
    const flushing = flushAllPendingSaves();
    await Promise.resolve();
    expect(sent).toEqual(["k=from the view"]);
    finish();
    await expect(flushing).resolves.toBe(true);
    unregister();
  });

  it("reports false when a view's hand-over throws, and never rejects", async () => {
    const unregister = registerSaver({
      handOver: () => {
        throw new Error("gone");
      },
    });
    await expect(flushBeforeClose(1000)).resolves.toBe(false);
    unregister();
    await expect(flushBeforeClose(1000)).resolves.toBe(true);
  });
});

describe("stopping every save lane after a restore", () => {
  it("leaves the lanes working when no restore happened", async () => {
    const { lane, sent, finish } = recordedLane();
    const saved = lane.save("s0", "kept");
    finish();
    await saved;
    expect(sent).toEqual(["s0=kept"]);
    expect(savesStopped()).toBe(false);
  });

  it("lets the save on its way finish, drops waiting values and retries, and refuses later ones", async () => {
    vi.useFakeTimers();
    const { lane, sent, finish } = recordedLane(["s2"]);
    const first = lane.save("s1", "first");
    const waiting = lane.save("s1", "second");
    lane.save("s2", "closing text").catch(() => undefined);
    await vi.advanceTimersByTimeAsync(0);
    expect(sent).toEqual(["s1=first", "s2=closing text"]);

    stopAllSaves();
    finish();
    await expect(first).resolves.toBeUndefined();
    await expect(waiting).rejects.toBe(SAVES_STOPPED_TEXT);
    await expect(lane.save("s1", "third")).rejects.toBe(SAVES_STOPPED_TEXT);
    await vi.advanceTimersByTimeAsync(RETRY_AFTER_MS * 3);
    expect(sent).toEqual(["s1=first", "s2=closing text"]);
    expect(savesStopped()).toBe(true);
    await expect(flushBeforeClose(100)).resolves.toBe(true);
    await expect(createSaveLane<string>({ send: async () => null }).save("k", "v")).rejects.toBe(SAVES_STOPPED_TEXT);
  });
});
