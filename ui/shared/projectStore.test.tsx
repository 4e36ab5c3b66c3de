import { act, render, screen } from "@testing-library/react";
import { Profiler } from "react";
import { beforeEach, describe, expect, it, vi } from "vitest";
import type { CanvasPosition, FullCanvasData } from "../api/records";
import { resetBridge } from "../test/recordingBridge";
import { WriteTab } from "../write/WriteTab";
import { answerFrom, canvasDataOf, modeContext, scene, workspace } from "../write/writeTestKit";
import {
  ProjectStoreContext,
  createProjectStore,
  selectManuscript,
  shallowEqual,
  useProjectData,
  type ProjectStore,
} from "./projectStore";
import { ModeContext } from "./ModeContext";

vi.mock("../api/bridge", async () => (await import("../test/recordingBridge")).bridgeModule);

function dataSet(): FullCanvasData {
  return canvasDataOf(workspace({ scenes: [scene("s1", "c1", { title: "Arrival" })] }));
}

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
    } satisfies CanvasPosition,
  ],
});

describe("project store", () => {
  it("tells listeners only about a different data set, and stops after unsubscribing", () => {
    const first = dataSet();
    const store = createProjectStore(first);
    const heard: number[] = [];
    const stop = store.subscribe(() => heard.push(store.getState().positions.length));
    store.setState(first);
    store.setState((current) => moved(current, 5));
    stop();
    store.setState((current) => moved(current, 9));
    expect(heard).toEqual([1]);
    expect(store.getState().positions[0]).toMatchObject({ x: 9 });
  });

  it.each([
    { left: { a: 1, b: "x" }, right: { a: 1, b: "x" }, equal: true },
    { left: { a: 1 }, right: { a: 2 }, equal: false },
    { left: { a: 1 }, right: { a: 1, b: 2 }, equal: false },
    { left: { a: 1, b: undefined }, right: { a: 1, c: undefined }, equal: false },
    { left: { list: [1] }, right: { list: [1] }, equal: false },
    { left: null, right: null, equal: true },
    { left: null, right: {}, equal: false },
  ])("shallowEqual($left, $right) is $equal", ({ left, right, equal }) => {
    expect(shallowEqual<unknown>(left, right)).toBe(equal);
  });

  it("needs a provider", () => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    function Reader() {
      useProjectData((data) => data.books);
      return null;
    }
    expect(() => render(<Reader />)).toThrow("useProjectStore must be used within ProjectStoreContext.Provider");
  });
});

describe("reading by selector", () => {
  let store: ProjectStore;
  let renders: Record<string, number>;

  function Probe({ name, pick }: { name: string; pick: (data: FullCanvasData) => unknown }) {
    const picked = useProjectData(pick, shallowEqual);
    renders[name] = (renders[name] ?? 0) + 1;
    return <output data-testid={name}>{JSON.stringify(picked)}</output>;
  }

  beforeEach(() => {
    store = createProjectStore(dataSet());
    renders = {};
    render(
      <ProjectStoreContext.Provider value={store}>
        <Probe name="manuscript" pick={(data) => selectManuscript(data).scenes.map((entry) => entry.title)} />
        <Probe name="positions" pick={(data) => data.positions.map((entry) => entry.x)} />
        <Probe name="split" pick={selectManuscript} />
      </ProjectStoreContext.Provider>,
    );
  });

  it("draws again only the views whose part changed", () => {
    act(() => store.setState((current) => moved(current, 40)));
    expect(screen.getByTestId("positions").textContent).toBe("[40]");
    expect(renders).toEqual({ manuscript: 1, positions: 2, split: 1 });

    const renamed = {
      ...store.getState(),
      scenes: store.getState().scenes.map((entry) => ({ ...entry, title: "Dawn" })),
    };
    act(() => store.setState(renamed));
    expect(screen.getByTestId("manuscript").textContent).toBe('["Dawn"]');
    expect(renders).toEqual({ manuscript: 2, positions: 2, split: 2 });
  });
});

describe("the Write pane under a canvas drag", () => {
  beforeEach(() => {
    resetBridge();
    window.localStorage.clear();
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
    // Settled: the scene has loaded and nothing more is drawn for a while.
    await screen.findByDisplayValue("Arrival", {}, { timeout: 4000 });
    let settled = -1;
    while (settled !== commits) {
      settled = commits;
      await act(async () => {
        await new Promise((resolve) => setTimeout(resolve, 100));
      });
    }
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
