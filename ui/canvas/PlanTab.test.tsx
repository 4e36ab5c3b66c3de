import { act, render } from "@testing-library/react";
import { useState } from "react";
import { beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import type { FullCanvasData } from "../api/records";
import { ProjectStoreContext, createProjectStore } from "../shared/projectStore";
import { ModeContext, type Mode, type ModeContextValue } from "../shared/ModeContext";
import { bridgeCalls, resetBridge, respondWith, type BridgeCall } from "../test/recordingBridge";
import { cacheKey } from "./model/positions";
import { manuscript, note, position } from "./model/testData";
import { PlanTab } from "./PlanTab";
import { BANNER_MS, FAILURE_TEXT, StoryCanvas } from "./StoryCanvas";
import { inProject } from "./canvasTestKit";

vi.mock("../api/bridge", async () => (await import("../test/recordingBridge")).bridgeModule);

// These render the real flow component, which takes seconds on a loaded two-core machine.
beforeAll(() => {
  (globalThis as unknown as { ResizeObserver: unknown }).ResizeObserver = class {
    observe() {}
    unobserve() {}
    disconnect() {}
  };
});
beforeEach(() => {
  resetBridge();
  localStorage.clear();
});

const settle = () => act(async () => new Promise((resolve) => setTimeout(resolve, 0)));
const calls = (cmd: string) => bridgeCalls.filter((call) => call.cmd === cmd);

interface Harness {
  setMode: (mode: Mode) => void;
  setData: (data: FullCanvasData) => void;
  context: () => ModeContextValue & { canvasData: FullCanvasData };
}

function renderPlan(initial: FullCanvasData) {
  const harness = {} as Harness;
  const store = createProjectStore(initial);
  function Workspace() {
    const [activeMode, setActiveMode] = useState<Mode>("plan");
    const [pendingSceneId, setPendingSceneId] = useState<string | null>(null);
    const value: ModeContextValue = {
      activeMode,
      setActiveMode,
      projectId: "p1",
      projectTitle: "T",
      pendingSceneId,
      setPendingSceneId,
    };
    harness.setMode = setActiveMode;
    harness.setData = (data) => store.setState(data);
    harness.context = () => ({ ...value, canvasData: store.getState() });
    return (
      <ProjectStoreContext.Provider value={store}>
        <ModeContext.Provider value={value}>
          <PlanTab />
        </ModeContext.Provider>
      </ProjectStoreContext.Provider>
    );
  }
  const view = render(<Workspace />);
  return { ...view, harness };
}

function withNote(text: string) {
  const data = manuscript({ b1: { c1: ["s1"] } });
  data.notes.push(note("n1", { content: text }));
  data.positions.push(position("note", "n1", 10, 10, 180, 180));
  return data;
}

describe("PlanTab", { timeout: 30_000 }, () => {
  it("starts from the workspace's data with the cache applied and reports it back", () => {
    localStorage.setItem(
      cacheKey("p1"),
      JSON.stringify({
        ts: Date.now(),
        positions: [{ entity_type: "note", entity_id: "n1", x: 77, y: 88, width: 180, height: 180 }],
      }),
    );
    const { harness } = renderPlan(withNote(""));
    expect(harness.context().canvasData.positions[0]).toMatchObject({ x: 77, y: 88 });
  });

  it("coming back to Plan reloads quietly, without touching the cache", async () => {
    respondWith((call: BridgeCall) => (call.cmd === "fetch_canvas_data" ? withNote("fresh") : null));
    localStorage.setItem(cacheKey("p1"), JSON.stringify({ ts: Date.now(), positions: [] }));
    const { harness } = renderPlan(withNote(""));
    act(() => harness.setMode("write"));
    expect(calls("fetch_canvas_data")).toHaveLength(0);
    act(() => harness.setMode("plan"));
    await settle();
    expect(calls("fetch_canvas_data")).toHaveLength(1);
    expect(harness.context().canvasData.notes[0].content).toBe("fresh");
    expect(localStorage.getItem(cacheKey("p1"))).not.toBeNull();
  });

  it("takes a data set the workspace got elsewhere (an import) instead of keeping its own", async () => {
    const { harness, container } = renderPlan(withNote(""));
    const imported = manuscript({ b1: { c1: ["s1", "s2"] } });
    act(() => harness.setData(imported));
    await settle();
    expect(container.querySelectorAll("[data-card='scene']")).toHaveLength(2);
    expect(harness.context().canvasData).toBe(imported);
  });

  it("opening a scene in the editor hands it to the Write tab", () => {
    const { harness, container } = renderPlan(withNote(""));
    const icon = container.querySelector("[title='Double-click to open in editor']") as HTMLElement;
    act(() => {
      icon.dispatchEvent(new MouseEvent("dblclick", { bubbles: true }));
    });
    expect(harness.context().pendingSceneId).toBe("s1");
    expect(harness.context().activeMode).toBe("write");
  });
});

describe("failure banner", { timeout: 30_000 }, () => {
  it("stays 3,000 ms after its last setting", async () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    respondWith((call: BridgeCall) => {
      if (call.cmd === "create_note") throw "locked";
      return call.cmd === "fetch_canvas_data" ? withNote("") : null;
    });
    const { container } = render(<StoryCanvas projectId="p1" />, { wrapper: inProject(withNote("")) });
    const pane = container.querySelector(".react-flow__pane") as HTMLElement;
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    try {
      act(() => void pane.dispatchEvent(new MouseEvent("dblclick", { bubbles: true })));
      await act(async () => void (await vi.advanceTimersByTimeAsync(0)));
      await act(async () => void (await vi.advanceTimersByTimeAsync(2000)));
      act(() => void pane.dispatchEvent(new MouseEvent("dblclick", { bubbles: true })));
      await act(async () => void (await vi.advanceTimersByTimeAsync(0)));
      await act(async () => void (await vi.advanceTimersByTimeAsync(BANNER_MS - 1)));
      expect(container.querySelector("[role='status']")?.textContent).toBe(FAILURE_TEXT);
      await act(async () => void (await vi.advanceTimersByTimeAsync(1)));
      expect(container.querySelector("[role='status']")).toBeNull();
    } finally {
      vi.useRealTimers();
    }
  });
});

describe("welcome tour and checklist", { timeout: 30_000 }, () => {
  const tour = () => document.querySelector("[data-welcome-tour]");
  const checklist = () => document.querySelector("[data-getting-started]");

  it.each<[string, string | null, boolean]>([
    ["absent", null, true],
    ["empty", "", true],
    ['"1"', "1", false],
  ])("with the tour key %s the view shows the tour or else the checklist", (_what, stored, touring) => {
    if (stored !== null) localStorage.setItem("quorvel:canvas-tutorial-complete", stored);
    renderPlan(withNote(""));
    expect([tour() !== null, checklist() !== null]).toEqual([touring, !touring]);
  });

  it("skipping the tour stores it and brings the checklist", () => {
    renderPlan(withNote(""));
    expect(tour()?.textContent).toContain("1 of 6");
    act(() => {
      (
        Array.from(document.querySelectorAll("button")).find(
          (button) => button.textContent === "Skip tutorial",
        ) as HTMLElement
      ).click();
    });
    expect([tour(), checklist() !== null, localStorage.getItem("quorvel:canvas-tutorial-complete")]).toEqual([
      null,
      true,
      "1",
    ]);
  });
});
