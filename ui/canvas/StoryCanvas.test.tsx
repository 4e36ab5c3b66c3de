import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { bridgeCalls, resetBridge, respondWith, type BridgeCall } from "../test/recordingBridge";
import { character, manuscript, note, position } from "./model/testData";
import { FAILURE_TEXT, StoryCanvas } from "./StoryCanvas";
import { inProject } from "./canvasTestKit";
import { REPORT_DELAY_MS } from "./cardPlaces";
import { cacheKey } from "./model/positions";
import { NO_CANVAS_ACTIONS, useCanvasActions } from "./context/CanvasActionsContext";
import { flushBeforeClose } from "../api/pageSaves";

vi.mock("../api/bridge", async () => (await import("../test/recordingBridge")).bridgeModule);

// These render the real flow component, which takes seconds on a loaded two-core machine.
beforeAll(() => {
  class Observer {
    observe() {}
    unobserve() {}
    disconnect() {}
  }
  (globalThis as unknown as { ResizeObserver: unknown }).ResizeObserver = Observer;
  (globalThis as unknown as { DOMMatrixReadOnly: unknown }).DOMMatrixReadOnly = class {
    m22 = 1;
  };
});

beforeEach(() => {
  resetBridge();
  localStorage.clear();
});
afterEach(() => vi.useRealTimers());

const settle = () => act(async () => new Promise((resolve) => setTimeout(resolve, 0)));
const sent = (cmd: string) => bridgeCalls.filter((call) => call.cmd === cmd).map((call) => call.sent);

function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

function seed() {
  const data = manuscript({ b1: { c1: ["s1"] } });
  data.notes.push(note("n1", { content: "" }));
  data.positions.push(position("note", "n1", 10, 10, 180, 180));
  data.characters.push(character("ch1"));
  return data;
}

function pane() {
  const element = document.querySelector(".react-flow__pane");
  if (!element) throw new Error("no pane");
  return element;
}

describe("StoryCanvas", { timeout: 30_000 }, () => {
  it("a double-click makes a yellow note, then stores its place under the stored id", async () => {
    respondWith((call: BridgeCall) => (call.cmd === "create_note" ? note("stored-1", { color: "yellow" }) : null));
    render(<StoryCanvas projectId="p1" />, { wrapper: inProject(seed()) });
    fireEvent.doubleClick(pane());
    await settle();
    expect(sent("create_note")).toEqual([{ projectId: "p1", title: "", content: "", color: "yellow", tags: null }]);
    const [positions] = sent("save_canvas_positions") as { positions: { entity_type: string; entity_id: string }[] }[];
    const ids = positions.positions.map((entry) => `${entry.entity_type}:${entry.entity_id}`);
    expect(ids).toContain("note:stored-1");
    expect(ids.some((id) => id.includes("temp-"))).toBe(false);
    expect(JSON.parse(localStorage.getItem("canvas-pos:p1") ?? "{}").positions).toEqual(positions.positions);
  });

  it("a failed create shows the banner and reloads the project", async () => {
    respondWith((call: BridgeCall) => {
      if (call.cmd === "create_note") throw "database is locked";
      if (call.cmd === "fetch_canvas_data") return seed();
      return null;
    });
    vi.spyOn(console, "error").mockImplementation(() => {});
    render(<StoryCanvas projectId="p1" />, { wrapper: inProject(seed()) });
    fireEvent.doubleClick(pane());
    await settle();
    expect(screen.getByRole("status").textContent).toBe(FAILURE_TEXT);
    expect(sent("fetch_canvas_data")).toEqual([{ projectId: "p1" }]);
  });

  it("note changes go one at a time with only their checked fields, the newest merged", async () => {
    const first = deferred<unknown>();
    respondWith((call: BridgeCall) =>
      call.cmd === "update_note" && bridgeCalls.filter((c) => c.cmd === "update_note").length === 1
        ? first.promise
        : note("n1"),
    );
    let actions = NO_CANVAS_ACTIONS;
    function Grab() {
      actions = useCanvasActions();
      return null;
    }
    render(<StoryCanvas projectId="p1" renderSidebar={() => <Grab />} />, { wrapper: inProject(seed()) });
    act(() => {
      actions.onUpdateNote("n1", { content: "a", project_id: "p9" } as { content: string });
      actions.onUpdateNote("n1", { content: "ab" });
      actions.onUpdateNote("n1", { color: "sky" });
      actions.onUpdateNote("unknown", { content: "x" });
    });
    expect(sent("update_note")).toEqual([{ id: "n1", content: "a" }]);
    first.resolve(note("n1"));
    await settle();
    expect(sent("update_note")).toEqual([
      { id: "n1", content: "a" },
      { id: "n1", content: "ab", color: "sky" },
    ]);
  });

  it("a note deleted while its create is pending is deleted once its id arrives", async () => {
    const created = deferred<unknown>();
    respondWith((call: BridgeCall) => (call.cmd === "create_note" ? created.promise : null));
    const { container } = render(<StoryCanvas projectId="p1" />, { wrapper: inProject(seed()) });
    fireEvent.doubleClick(pane());
    await settle();
    const temp = container.querySelector("[data-note-id^='temp-']");
    expect(temp).not.toBeNull();
    const tempNode = temp?.closest(".react-flow__node") as HTMLElement;
    fireEvent.click(tempNode);
    fireEvent.keyDown(document.body, { key: "Delete" });
    await settle();
    created.resolve(note("stored-9"));
    await settle();
    expect(sent("delete_note")).toEqual([{ id: "stored-9" }]);
    expect(sent("save_canvas_positions").length).toBe(0);
  });

  it("dropping a character of the data places its card; an unknown one does nothing", async () => {
    respondWith((call: BridgeCall) => (call.cmd === "fetch_canvas_data" ? seed() : null));
    render(<StoryCanvas projectId="p1" />, { wrapper: inProject(seed()) });
    const drop = (payload: unknown) => {
      const data = new Map([["application/quorvel-entity", JSON.stringify(payload)]]);
      fireEvent.drop(pane(), {
        dataTransfer: { types: [...data.keys()], getData: (type: string) => data.get(type) ?? "" },
        clientX: 30,
        clientY: 40,
      });
    };
    drop({ entityType: "character", entityId: "nobody" });
    await settle();
    expect(sent("save_canvas_positions")).toEqual([]);
    drop({ entityType: "character", entityId: "ch1" });
    await settle();
    const [saved] = sent("save_canvas_positions") as { positions: Record<string, unknown>[] }[];
    expect(saved.positions.at(-1)).toMatchObject({
      entity_type: "character",
      entity_id: "ch1",
      width: 220,
      height: 100,
      collapsed: false,
    });
    expect(sent("fetch_canvas_data")).toHaveLength(1);
  });

  it("closing the window sends the layout change still waiting", async () => {
    // The surface's 2,000 ms report must still be waiting when the window closes, however slow the machine.
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    render(<StoryCanvas projectId="p1" />, { wrapper: inProject(seed()) });
    const noteNode = document.querySelector("[data-note-id='n1']")?.closest(".react-flow__node") as HTMLElement;
    fireEvent.click(noteNode);
    await act(async () => void (await vi.advanceTimersByTimeAsync(0)));
    expect(sent("save_canvas_positions")).toEqual([]);
    await act(async () => {
      await expect(flushBeforeClose(1000)).resolves.toBe(true);
    });
    expect(sent("save_canvas_positions")).toHaveLength(1);
  });

  // The surface reports its layout after a click selects the note; what it reports is stored only
  // when storing it changes the stored rows.
  const placed = () => {
    const data = seed();
    data.positions.push(position("scene", "s1", 300, 40));
    return data;
  };
  it.each([
    ["every card at its stored place and size", 0, placed, null],
    ["a scene without a stored place", 1, seed, null],
    ["a stored size the card replaces", 1, () => withRow(placed(), position("note", "n1", 10, 10, 180, 0)), null],
    ["a stored row of a card not drawn", 1, () => withRow(placed(), position("character", "gone", 5, 5)), null],
    ["a place kept from before a restart", 1, placed, { entity_id: "n1", x: 15 }],
  ])("after measuring, with %s, the layout is sent %i times", async (name, saves, data, cached) => {
    const projectId = `report-${name}`;
    if (cached) {
      const entry = { entity_type: "note", y: 10, width: 180, height: 180, collapsed: false, ...cached };
      localStorage.setItem(cacheKey(projectId), JSON.stringify({ positions: [entry], ts: Date.now() }));
    }
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    render(<StoryCanvas projectId={projectId} />, { wrapper: inProject(data()) });
    fireEvent.click(document.querySelector("[data-note-id='n1']")?.closest(".react-flow__node") as HTMLElement);
    await act(async () => void (await vi.advanceTimersByTimeAsync(REPORT_DELAY_MS)));
    expect(sent("save_canvas_positions")).toHaveLength(saves);
  });

  // Nothing is clicked or measured: only the opening can send these.
  it.each([
    ["a place only in the cache", { x: 15 }, 0, [{ entity_type: "note", entity_id: "n1", x: 15 }]],
    ["a size only in the cache", { width: 260 }, 0, [{ entity_type: "note", entity_id: "n1", width: 260 }]],
    ["the stored place in the cache", {}, 0, []],
    ["a cached place older than 24 hours", { x: 15 }, 86_400_001, []],
  ])("opening the canvas with %s stores it again", async (name, cached, age, expected) => {
    const projectId = `open-${name}`;
    const entry = { entity_type: "note", entity_id: "n1", x: 10, y: 10, width: 180, height: 180, ...cached };
    localStorage.setItem(cacheKey(projectId), JSON.stringify({ positions: [entry], ts: Date.now() - age }));
    const data = { ...seed(), positions: [position("note", "n1", 10, 10, 180, 180), position("scene", "s1", 300, 40)] };
    render(<StoryCanvas projectId={projectId} />, { wrapper: inProject(data) });
    await settle();
    const lists = sent("save_canvas_positions") as { positions: Record<string, unknown>[] }[];
    expect(lists.map((list) => list.positions.filter((row) => row.entity_id === "n1"))).toEqual(
      expected.map((row) => [expect.objectContaining(row)]),
    );
    // The whole set goes: the card without a cached place keeps its stored one.
    for (const list of lists) {
      expect(list.positions).toContainEqual(expect.objectContaining({ entity_id: "s1", x: 300, y: 40 }));
    }
  });

  // A card moved with the arrow key is moved as a drag moves it: through the surface's changes.
  it.each([
    ["after its save", REPORT_DELAY_MS, false],
    ["before its pause ended", 0, false],
    ["in the project opened again before the pause ended", 0, true],
  ])("a moved card drawn again %s stands where the save and the cache have it", async (name, pause, reopened) => {
    const projectId = `moved-${name}`;
    const wrapper = inProject(seed());
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    const noteCard = () => document.querySelector("[data-id='note:n1']") as HTMLElement;
    const first = render(<StoryCanvas projectId={projectId} />, { wrapper });
    fireEvent.click(noteCard());
    fireEvent.keyDown(noteCard(), { key: "ArrowRight" });
    await act(async () => void (await vi.advanceTimersByTimeAsync(pause)));
    first.unmount();
    // A reopened project starts from a new read of the stored rows.
    render(<StoryCanvas projectId={projectId} />, { wrapper: reopened ? inProject(seed()) : wrapper });
    await act(async () => void (await vi.advanceTimersByTimeAsync(REPORT_DELAY_MS)));
    const place = (list: { entity_id: string; x: number; y: number }[]) =>
      list.filter((entry) => entry.entity_id === "n1").map(({ x, y }) => `${x},${y}`);
    const lists = sent("save_canvas_positions") as { positions: { entity_id: string; x: number; y: number }[] }[];
    expect(lists.map((list) => place(list.positions))).toEqual([["15,10"]]);
    expect(place(JSON.parse(localStorage.getItem(cacheKey(projectId)) ?? "{}").positions)).toEqual(["15,10"]);
    expect(noteCard().style.transform).toBe("translate(15px,10px)");
  });

  it.each([
    ["is not sent once the list before it is stored", true, 1],
    ["is sent when the list before it failed", false, 2],
  ])("a report equal to the list on its way %s", async (_name, stores, count) => {
    const first = deferred<unknown>();
    respondWith((call: BridgeCall) =>
      call.cmd === "save_canvas_positions" && sent(call.cmd).length === 1 ? first.promise : null,
    );
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    render(<StoryCanvas projectId={`report-sent-${count}`} />, { wrapper: inProject(seed()) });
    // Each report follows a click that selects another card.
    const report = async (card: string) => {
      fireEvent.click(document.querySelector(`[data-id='${card}']`) as HTMLElement);
      await act(async () => void (await vi.advanceTimersByTimeAsync(REPORT_DELAY_MS)));
    };
    await report("note:n1");
    await report("scene:s1");
    expect(sent("save_canvas_positions")).toHaveLength(1);
    if (stores) first.resolve(null);
    else first.reject("database is locked");
    await act(async () => void (await vi.advanceTimersByTimeAsync(0)));
    expect(sent("save_canvas_positions")).toHaveLength(count);
    await report("note:n1");
    expect(sent("save_canvas_positions")).toHaveLength(count);
    expect(sent("save_canvas_positions").at(-1)).toEqual(sent("save_canvas_positions")[0]);
  });
});

function withRow(data: ReturnType<typeof seed>, row: ReturnType<typeof position>) {
  data.positions = [...data.positions.filter((entry) => entry.entity_id !== row.entity_id), row];
  return data;
}
