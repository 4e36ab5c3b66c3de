import { beforeEach, describe, expect, it, vi } from "vitest";
import { bridgeCalls, resetBridge, respondWith } from "../test/recordingBridge";
import { flushPendingSceneSave } from "./pendingSave";

vi.mock("./bridge", async () => (await import("../test/recordingBridge")).bridgeModule);

beforeEach(() => resetBridge());

describe("flushPendingSceneSave", () => {
  it.each([
    [
      "a scene",
      { sceneId: "s1", perspectiveId: "", title: "  Night  ", content: "<p>a</p>" },
      { cmd: "update_scene", sent: { id: "s1", title: "Night", content: "<p>a</p>" } },
    ],
    [
      "a perspective",
      { sceneId: "s1", perspectiveId: "pe1", title: " Alt ", content: "" },
      { cmd: "update_perspective", sent: { id: "pe1", title: "Alt", content: "" } },
    ],
  ])("sends the latest text of %s once, with the title trimmed", (_label, pending, expected) => {
    expect(flushPendingSceneSave(pending)).toBeUndefined();
    expect(bridgeCalls).toEqual([{ ...expected, body: undefined }]);
  });

  it("sends nothing when there is no text to send", () => {
    flushPendingSceneSave({ sceneId: "s1", title: "T", content: null as unknown as string });
    flushPendingSceneSave({ sceneId: "s1", title: "T", content: undefined as unknown as string });
    expect(bridgeCalls).toEqual([]);
  });

  it("returns at once and swallows a failure", async () => {
    const unhandled = vi.fn();
    process.on("unhandledRejection", unhandled);
    respondWith(() => {
      throw "database is locked";
    });
    flushPendingSceneSave({ sceneId: "s1", title: "T", content: "x" });
    await new Promise((resolve) => setTimeout(resolve, 0));
    process.off("unhandledRejection", unhandled);
    expect(unhandled).not.toHaveBeenCalled();
    expect(bridgeCalls).toHaveLength(1);
  });
});
