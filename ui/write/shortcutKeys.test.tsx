// The shortcut texts of the writing view name the keys this desktop has: Ctrl, not the Cmd glyph.
import { screen, waitFor } from "@testing-library/react";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { resetBridge } from "../test/recordingBridge";
import { answerFrom, modeContext, renderWriteTab, scene, workspace } from "./writeTestKit";

vi.mock("../api/bridge", async () => (await import("../test/recordingBridge")).bridgeModule);

beforeEach(() => {
  resetBridge();
  window.localStorage.clear();
});

describe("shortcut texts", () => {
  it("name Ctrl in the tooltips of focus mode, scene steps and the page break", async () => {
    const store = workspace({
      scenes: [
        scene("s1", "c1", { title: "Arrival", sequence: 0 }),
        scene("s2", "c1", { title: "Market", sequence: 1 }),
        scene("s3", "c1", { title: "Departure", sequence: 2 }),
      ],
    });
    answerFrom(store);
    renderWriteTab(modeContext(store, { pendingSceneId: "s2" }));
    // The pending scene opens once its records have been read.
    expect(await screen.findByDisplayValue("Market")).toBeTruthy();
    const titles = () =>
      [...document.querySelectorAll("[title]")].map((element) => element.getAttribute("title") ?? "");
    await waitFor(() =>
      expect(titles()).toEqual(
        expect.arrayContaining([
          "Focus mode (Ctrl+\\)",
          "Previous: Arrival (Ctrl+Shift+[)",
          "Next: Departure (Ctrl+Shift+])",
          "Page Break (Ctrl+Enter)",
        ]),
      ),
    );
    expect(titles().filter((title) => /⌘|Cmd/.test(title))).toEqual([]);
    expect(document.body.textContent).not.toMatch(/⌘/);
  });
});
