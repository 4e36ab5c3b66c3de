import { act, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import saveAnswers from "../../tests/shared/save_answers.json";
import { bridgeCalls, resetBridge, respondWith, type BridgeCall } from "../test/recordingBridge";
import { flushBeforeClose } from "../api/pageSaves";
import { whenTargetIdle } from "./textSaves";
import { useAutosave, type AutosaveOptions } from "./useAutosave";

vi.mock("../api/bridge", async () => (await import("../test/recordingBridge")).bridgeModule);

const SCENE: AutosaveOptions = { projectId: "pr", bookId: "b1", chapterId: "c1", sceneId: "s1", perspectiveId: null };

function mountAutosave(options: Partial<AutosaveOptions> = {}) {
  return renderHook((props: AutosaveOptions) => useAutosave(props), { initialProps: { ...SCENE, ...options } });
}

// Saves of the text; the automatic revisions that follow some of them are checked on their own.
const saves = () => bridgeCalls.filter((call) => call.cmd.startsWith("update_"));
const sent = () => saves().map((call) => ({ cmd: call.cmd, ...call.sent }) as Record<string, unknown>);

async function wait(ms: number) {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });
}

/** A bridge whose answers the test releases one by one, in any order. */
function deferredBridge() {
  const pending: { call: BridgeCall; settle: (fail?: string) => void }[] = [];
  respondWith((call) =>
    call.cmd.startsWith("update_")
      ? new Promise((resolve, reject) => {
          pending.push({ call, settle: (fail) => (fail ? reject(fail) : resolve(null)) });
        })
      : null,
  );
  return pending;
}

beforeEach(() => {
  vi.useFakeTimers();
  resetBridge();
});

afterEach(async () => {
  respondWith(() => null);
  await vi.runOnlyPendingTimersAsync();
  await whenTargetIdle({ sceneId: "s1", perspectiveId: null });
  vi.useRealTimers();
});

describe("autosave timing", () => {
  it("sends nothing at 2,499 ms and one update with the trimmed title at 2,500 ms", async () => {
    const { result } = mountAutosave();
    act(() => result.current.debouncedSave("  Night Walk  ", "<p>It was late.</p>"));
    expect(result.current.status).toBe("unsaved");
    await wait(2499);
    expect(saves()).toHaveLength(0);
    await wait(1);
    expect(sent()).toEqual([{ cmd: "update_scene", id: "s1", title: "Night Walk", content: "<p>It was late.</p>" }]);
    expect(result.current.status).toBe("saved");
  });

  it("restarts the pause on every edit and sends only the last text", async () => {
    const { result } = mountAutosave();
    act(() => result.current.debouncedSave("T", "<p>a</p>"));
    await wait(2000);
    act(() => result.current.debouncedSave("T", "<p>ab</p>"));
    await wait(2000);
    expect(saves()).toHaveLength(0);
    await wait(500);
    expect(sent()).toEqual([{ cmd: "update_scene", id: "s1", title: "T", content: "<p>ab</p>" }]);
  });

  it("sends the newest text at most 10 s after the first unsent edit while typing goes on", async () => {
    const { result } = mountAutosave();
    // A key every 500 ms for 12 s: the pause after the last key never comes.
    for (let key = 1; key <= 24; key += 1) {
      act(() => result.current.debouncedSave("T", `<p>${"w ".repeat(key)}</p>`));
      await wait(500);
      if (key === 19) expect(saves(), "before 10 s").toHaveLength(0);
    }
    expect(sent().map((call) => call.content)).toEqual([`<p>${"w ".repeat(20)}</p>`]);
    // The last key came at 11.5 s.
    await wait(1999);
    expect(saves()).toHaveLength(1);
    await wait(1);
    expect(sent().map((call) => call.content)).toEqual([`<p>${"w ".repeat(20)}</p>`, `<p>${"w ".repeat(24)}</p>`]);
  });
});

describe("skip rule", () => {
  it("does not resend the stored text, also when it was typed back before the pause ended", async () => {
    const { result } = mountAutosave();
    act(() => result.current.debouncedSave("T", "<p>a</p>"));
    await wait(2500);
    act(() => result.current.debouncedSave("T", "<p>ab</p>"));
    act(() => result.current.debouncedSave("T", "<p>a</p>"));
    await wait(2500);
    expect(saves()).toHaveLength(1);
    expect(result.current.status).toBe("saved");
  });

  it("compares the title as typed, so added blanks are sent (trimmed)", async () => {
    const { result } = mountAutosave();
    act(() => result.current.debouncedSave("T", "<p>a</p>"));
    await wait(2500);
    act(() => result.current.debouncedSave("T ", "<p>a</p>"));
    await wait(2500);
    expect(sent().map((call) => call.title)).toEqual(["T", "T"]);
  });
});

describe("failures", () => {
  it("shows the error and retries every 5,000 ms until a save succeeds", async () => {
    respondWith(() => {
      throw "database is locked";
    });
    const { result } = mountAutosave();
    act(() => result.current.debouncedSave("T", "<p>a</p>"));
    await wait(2500);
    expect(result.current.status).toBe("error");
    await wait(4999);
    expect(saves()).toHaveLength(1);
    await wait(1);
    expect(saves()).toHaveLength(2);
    respondWith(() => null);
    await wait(5000);
    expect(saves()).toHaveLength(3);
    expect(result.current.status).toBe("saved");
    await wait(10000);
    expect(saves()).toHaveLength(3);
  });

  it("sends the newest text after a failure, not the failed one", async () => {
    const answers = deferredBridge();
    const { result } = mountAutosave();
    act(() => result.current.debouncedSave("T", "<p>old</p>"));
    await wait(2500);
    act(() => result.current.debouncedSave("T", "<p>newer</p>"));
    await act(async () => answers[0].settle("disk I/O error"));
    await wait(5000);
    expect(answers.map((answer) => answer.call.sent?.content)).toEqual(["<p>old</p>", "<p>newer</p>"]);
    await act(async () => answers[1].settle());
    await wait(10000);
    expect(answers).toHaveLength(2);
    expect(result.current.status).toBe("saved");
  });

  it("does not retry the failed text while newer typing waits for its pause", async () => {
    const answers = deferredBridge();
    const { result } = mountAutosave();
    act(() => result.current.debouncedSave("T", "<p>old</p>"));
    await wait(2500);
    await act(async () => answers[0].settle("disk I/O error"));
    for (const text of ["<p>n</p>", "<p>ne</p>", "<p>new</p>", "<p>newe</p>"]) {
      await wait(2000);
      act(() => result.current.debouncedSave("T", text));
    }
    expect(answers).toHaveLength(1);
    await wait(2500);
    expect(answers.map((answer) => answer.call.sent?.content)).toEqual(["<p>old</p>", "<p>newe</p>"]);
    await act(async () => answers[1].settle());
    expect(result.current.status).toBe("saved");
  });
});

describe("a save the native side refused as older than the stored text", () => {
  it("is not an error and is not sent again, and the newer text waiting behind it still goes", async () => {
    const answers = deferredBridge();
    const { result } = mountAutosave();
    act(() => result.current.debouncedSave("T", "<p>old</p>"));
    await wait(2500);
    act(() => result.current.debouncedSave("T", "<p>newer</p>"));
    await act(async () => answers[0].settle(saveAnswers.superseded));
    expect(result.current.status).not.toBe("error");
    await wait(2500);
    expect(answers.map((answer) => answer.call.sent?.content)).toEqual(["<p>old</p>", "<p>newer</p>"]);
    await act(async () => answers[1].settle());
    expect(result.current.status).toBe("saved");

    act(() => result.current.debouncedSave("T", "<p>newest</p>"));
    await wait(2500);
    await act(async () => answers[2].settle(saveAnswers.superseded));
    expect(result.current.status).toBe("saved");
    await wait(20000);
    expect(answers).toHaveLength(3);
  });
});

describe("one save in flight per target", () => {
  it("holds a newer text until the earlier save answers, then sends only the newest", async () => {
    const answers = deferredBridge();
    const { result } = mountAutosave();
    act(() => result.current.debouncedSave("T", "<p>1</p>"));
    await wait(2500);
    act(() => result.current.debouncedSave("T", "<p>12</p>"));
    await wait(2500);
    act(() => result.current.debouncedSave("T", "<p>123</p>"));
    await wait(2500);
    expect(answers).toHaveLength(1);
    await act(async () => answers[0].settle());
    expect(answers.map((answer) => answer.call.sent?.content)).toEqual(["<p>1</p>", "<p>123</p>"]);
    await act(async () => answers[1].settle());
    expect(result.current.status).toBe("saved");
  });

  it("leaves the newest text stored even when the native side answers the newest call first", async () => {
    const answers = deferredBridge();
    const released = new Set<number>();
    const { result } = mountAutosave();
    act(() => result.current.debouncedSave("T", "<p>draft</p>"));
    await wait(2500);
    act(() => result.current.debouncedSave("T", "<p>final</p>"));
    await wait(2500);
    // The store applies an update when it answers; always answer the newest call still open.
    let stored = "";
    const newestOpen = () =>
      answers
        .map((_answer, index) => index)
        .filter((index) => !released.has(index))
        .pop() ?? -1;
    for (let open = newestOpen(); open >= 0; open = newestOpen()) {
      released.add(open);
      stored = String(answers[open].call.sent?.content);
      await act(async () => answers[open].settle());
    }
    expect(stored).toBe("<p>final</p>");
  });
});

describe("targets", () => {
  it("keeps each edit with the scene or perspective it was typed into", async () => {
    const { result, rerender } = mountAutosave();
    act(() => result.current.debouncedSave("Scene", "<p>scene words</p>"));
    rerender({ ...SCENE, perspectiveId: "pe1" });
    act(() => result.current.debouncedSave("Other", "<p>perspective words</p>"));
    await wait(2500);
    expect(sent()).toEqual([
      { cmd: "update_scene", id: "s1", title: "Scene", content: "<p>scene words</p>" },
      { cmd: "update_perspective", id: "pe1", title: "Other", content: "<p>perspective words</p>" },
    ]);
  });

  it("retries a failed scene save into the scene after a switch to a perspective", async () => {
    respondWith((call) => {
      if (call.cmd === "update_scene" && saves().length === 1) throw "database is locked";
      return null;
    });
    const { result, rerender } = mountAutosave();
    act(() => result.current.debouncedSave("Scene", "<p>mine</p>"));
    await wait(2500);
    rerender({ ...SCENE, perspectiveId: "pe1" });
    await wait(5000);
    expect(sent()).toEqual([
      { cmd: "update_scene", id: "s1", title: "Scene", content: "<p>mine</p>" },
      { cmd: "update_scene", id: "s1", title: "Scene", content: "<p>mine</p>" },
    ]);
  });

  it("sends an unchanged text once more after the target changes", async () => {
    const { result, rerender } = mountAutosave({ perspectiveId: "pe1" });
    await act(() => result.current.forceSave("P", "<p>x</p>"));
    rerender({ ...SCENE, perspectiveId: "pe2" });
    rerender({ ...SCENE, perspectiveId: "pe1" });
    await act(() => result.current.forceSave("P", "<p>x</p>"));
    expect(saves()).toHaveLength(2);
  });

  it("does nothing for the scene's own text while its book or chapter is unknown", async () => {
    const { result } = mountAutosave({ chapterId: null });
    await act(() => result.current.forceSave("T", "<p>x</p>"));
    expect(saves()).toHaveLength(0);
  });
});

describe("closing and unloading", () => {
  it("sends a waiting edit at once when the view closes", async () => {
    const { result, unmount } = mountAutosave();
    act(() => result.current.debouncedSave("T", "<p>typed</p>"));
    await wait(1000);
    unmount();
    expect(sent()).toEqual([{ cmd: "update_scene", id: "s1", title: "T", content: "<p>typed</p>" }]);
    await wait(5000);
    expect(saves()).toHaveLength(1);
  });

  it("keeps trying a closed view's text until stored, unless newer text for it was sent", async () => {
    respondWith(() => {
      throw "database is locked";
    });
    const first = mountAutosave();
    act(() => first.result.current.debouncedSave("T", "<p>kept</p>"));
    first.unmount();
    await wait(5000);
    expect(saves()).toHaveLength(2);
    const second = mountAutosave();
    respondWith(() => null);
    await act(() => second.result.current.forceSave("T", "<p>newest</p>"));
    await wait(20000);
    expect(sent().map((call) => call.content)).toEqual(["<p>kept</p>", "<p>kept</p>", "<p>newest</p>"]);
  });

  it("sends the latest text again when the page unloads, whether or not it was saved", async () => {
    const { result } = mountAutosave({ perspectiveId: "pe1" });
    act(() => result.current.debouncedSave(" P ", "<p>done</p>"));
    await wait(2500);
    window.dispatchEvent(new Event("pagehide"));
    expect(sent()).toEqual([
      { cmd: "update_perspective", id: "pe1", title: "P", content: "<p>done</p>" },
      { cmd: "update_perspective", id: "pe1", title: "P", content: "<p>done</p>" },
    ]);
  });

  it("sends once when the window's close runs beforeunload and then pagehide", async () => {
    const { result } = mountAutosave();
    act(() => result.current.debouncedSave("T", "<p>closing</p>"));
    window.dispatchEvent(new Event("beforeunload"));
    window.dispatchEvent(new Event("pagehide"));
    expect(sent()).toEqual([{ cmd: "update_scene", id: "s1", title: "T", content: "<p>closing</p>" }]);
    await wait(5000);
    expect(saves()).toHaveLength(1);
  });

  it("sends nothing on unload when nothing was typed", () => {
    mountAutosave();
    window.dispatchEvent(new Event("pagehide"));
    expect(saves()).toHaveLength(0);
  });
});

describe("automatic revisions", () => {
  const revisions = () => bridgeCalls.filter((call) => call.cmd === "create_auto_revision").map((call) => call.sent);

  it("asks for one after the first save of a view, then at most every 10 minutes", async () => {
    const { result } = mountAutosave();
    act(() => result.current.debouncedSave("T", "<p>a</p>"));
    await wait(2500);
    expect(revisions()).toEqual([
      { sceneId: "s1", contentHash: expect.stringMatching(/^[0-9a-f]{16}$/), perspectiveId: null },
    ]);
    act(() => result.current.debouncedSave("T", "<p>ab</p>"));
    await wait(2500);
    expect(revisions()).toHaveLength(1);
    await wait(10 * 60 * 1000);
    act(() => result.current.debouncedSave("T", "<p>abc</p>"));
    await wait(2500);
    expect(revisions()).toHaveLength(2);
    expect(revisions()[1]!.contentHash).not.toBe(revisions()[0]!.contentHash);
  });

  it("asks for none after a failed save, and a failed request changes nothing else", async () => {
    respondWith((call) => {
      if (call.cmd === "create_auto_revision") throw "database is locked";
      if (call.cmd === "update_perspective" && saves().length === 1) throw "database is locked";
      return null;
    });
    vi.spyOn(console, "warn").mockImplementation(() => undefined);
    const { result } = mountAutosave({ perspectiveId: "pe1" });
    act(() => result.current.debouncedSave("P", "<p>x</p>"));
    await wait(2500);
    expect(revisions()).toEqual([]);
    await wait(5000);
    expect(revisions()).toEqual([{ sceneId: "s1", contentHash: expect.any(String), perspectiveId: "pe1" }]);
    expect(result.current.status).toBe("saved");
  });
});

describe("window close", () => {
  it("sends the waiting edit and reports true once it is stored", async () => {
    const { result } = mountAutosave();
    act(() => result.current.debouncedSave("T", "<p>last words</p>"));
    let outcome: boolean | undefined;
    await act(async () => {
      outcome = await flushBeforeClose(3000);
    });
    expect(outcome).toBe(true);
    expect(sent()).toEqual([{ cmd: "update_scene", id: "s1", title: "T", content: "<p>last words</p>" }]);
  });

  it("gives up after the time bound when the save does not answer", async () => {
    const answers = deferredBridge();
    const { result } = mountAutosave();
    act(() => result.current.debouncedSave("T", "<p>x</p>"));
    let outcome: boolean | undefined;
    const closing = flushBeforeClose(3000).then((value) => (outcome = value));
    await wait(2999);
    expect(outcome).toBeUndefined();
    await wait(1);
    await closing;
    expect(outcome).toBe(false);
    await act(async () => answers[0].settle());
  });

  it("is offered to the window shell as a global function", () => {
    expect(window.__quorvelFlushPendingSaves).toBe(flushBeforeClose);
  });
});
