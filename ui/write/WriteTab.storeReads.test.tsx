// The Write pane reads the project store by selector: a canvas drag that moves positions does not
// draw it again, a change to the manuscript does.
import { act, render, screen } from "@testing-library/react";
import { Profiler } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { FullCanvasData } from "../api/records";
import { ModeContext } from "../shared/ModeContext";
import { ProjectStoreContext, createProjectStore } from "../shared/projectStore";
import { resetBridge } from "../test/recordingBridge";
import { WriteTab } from "./WriteTab";
import { answerFrom, canvasDataOf, modeContext, scene, workspace } from "./writeTestKit";

vi.mock("../api/bridge", async () => (await import("../test/recordingBridge")).bridgeModule);

const moved = (data: FullCanvasData, x: number): FullCanvasData => ({
  ...data,
  positions: [
    {
      id: "pos1",
      project_id: "p1",
      entity_type: "scene",
      entity_id: "s1",
      x,
      y: 0,
      width: 200,
      height: 100,
      collapsed: false,
      view_mode: "card",
    },
  ],
});

describe("the Write pane under a canvas drag", () => {
  beforeEach(() => {
    resetBridge();
    window.localStorage.clear();
    vi.useFakeTimers();
  });
  afterEach(() => {
    vi.useRealTimers();
  });

  it("is not drawn again when positions move, and is when the manuscript changes", { timeout: 15_000 }, async () => {
    const book = workspace({ scenes: [scene("s1", "c1", { title: "Arrival" })] });
    answerFrom(book);
    const store = createProjectStore(canvasDataOf(book));
    let commits = 0;
    render(
      <ProjectStoreContext.Provider value={store}>
        <ModeContext.Provider value={modeContext(book, { activeMode: "plan" })}>
          <Profiler id="write" onRender={() => (commits += 1)}>
            <WriteTab />
          </Profiler>
        </ModeContext.Provider>
      </ProjectStoreContext.Provider>,
    );
    // Settled: the scene has loaded and nothing more is drawn while the clock moves on.
    let settled = -1;
    while (settled !== commits) {
      settled = commits;
      await act(async () => {
        await vi.advanceTimersByTimeAsync(100);
      });
    }
    expect(screen.getByDisplayValue("Arrival")).toBeTruthy();
    for (let x = 1; x <= 20; x += 1) act(() => store.setState((current) => moved(current, x)));
    expect(commits).toBe(settled);

    act(() =>
      store.setState((current) => ({
        ...current,
        scenes: [...current.scenes, { ...current.scenes[0], id: "s2", title: "Market", sequence: 1 }],
      })),
    );
    expect(commits).toBeGreaterThan(settled);
  });
});
