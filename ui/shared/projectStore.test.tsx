import { act, render, screen } from "@testing-library/react";
import { beforeEach, describe, expect, it, vi } from "vitest";
import type { CanvasPosition, FullCanvasData, Scene } from "../api/records";
import {
  ProjectStoreContext,
  createProjectStore,
  selectManuscript,
  shallowEqual,
  useProjectData,
  type ProjectStore,
} from "./projectStore";
import { emptyProjectData, sceneRecord } from "../test/projectData";

const ARRIVAL: Scene = sceneRecord({
  id: "s1",
  chapter_id: "c1",
  title: "Arrival",
  created_at: "2025-03-05T10:00:00.000000Z",
  updated_at: "2025-03-05T10:00:00.000000Z",
});

function dataSet(): FullCanvasData {
  return { ...emptyProjectData(), scenes: [ARRIVAL] };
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
