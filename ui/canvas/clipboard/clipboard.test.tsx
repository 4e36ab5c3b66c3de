import { act, fireEvent, render } from "@testing-library/react";
import { beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { bridgeCalls, resetBridge, respondWith, type BridgeCall } from "../../test/recordingBridge";
import { manuscript, note, position } from "../model/testData";
import { StoryCanvas } from "../StoryCanvas";
import { inProject } from "../canvasTestKit";

vi.mock("../../api/bridge", async () => (await import("../../test/recordingBridge")).bridgeModule);

beforeAll(() => {
  (globalThis as unknown as { ResizeObserver: unknown }).ResizeObserver = class {
    observe() {}
    unobserve() {}
    disconnect() {}
  };
  (globalThis as unknown as { DOMMatrixReadOnly: unknown }).DOMMatrixReadOnly = class {
    m22 = 1;
  };
});
beforeEach(() => {
  resetBridge();
  localStorage.clear();
});

const settle = () => act(async () => new Promise((resolve) => setTimeout(resolve, 0)));
const sent = (cmd: string) => bridgeCalls.filter((call) => call.cmd === cmd).map((call) => call.sent);
const key = (letter: string, extra: object = {}) =>
  fireEvent.keyDown(document.body, { key: letter, ctrlKey: true, ...extra });

function deferred<T>() {
  let resolve!: (value: T) => void;
  const promise = new Promise<T>((done) => (resolve = done));
  return { promise, resolve };
}

function seed() {
  const data = manuscript({ b1: { c1: [] } });
  data.notes.push(note("n1", { title: "Tide", content: "Check the tables", color: "sky" }));
  data.positions.push(position("note", "n1", 100, 100, 180, 180));
  return data;
}

async function selectNote(container: HTMLElement) {
  const element = container.querySelector("[data-note-id='n1']")?.closest(".react-flow__node") as HTMLElement;
  fireEvent.click(element);
  await settle();
}

const savedIds = () =>
  (sent("save_canvas_positions") as { positions: { entity_type: string; entity_id: string }[] }[]).flatMap((list) =>
    list.positions.map((entry) => `${entry.entity_type}:${entry.entity_id}`),
  );

describe("canvas clipboard and undo", { timeout: 30_000 }, () => {
  it("undoing pastes deletes only what each made, also when the creates answer late and out of order", async () => {
    const answers = [deferred<unknown>(), deferred<unknown>()];
    let creates = 0;
    respondWith((call: BridgeCall) => (call.cmd === "create_note" ? answers[creates++].promise : null));
    const { container } = render(<StoryCanvas projectId="p1" />, { wrapper: inProject(seed()) });
    await selectNote(container);
    key("c");
    key("v");
    key("v");
    await settle();
    expect(sent("create_note")).toEqual([
      { projectId: "p1", title: "Tide", content: "Check the tables", color: "sky", tags: null },
      { projectId: "p1", title: "Tide", content: "Check the tables", color: "sky", tags: null },
    ]);
    key("z");
    await settle();
    // The second paste's create answers first, after it was undone: its note goes.
    answers[1].resolve(note("second", { color: "sky" }));
    await settle();
    answers[0].resolve(note("first", { color: "sky" }));
    await settle();
    expect(sent("delete_note")).toEqual([{ id: "second" }]);
    expect(savedIds()).toContain("note:first");
    expect(savedIds()).not.toContain("note:second");
    expect(container.querySelectorAll("[data-note-id]")).toHaveLength(2);
  });

  it("a note deleted with the delete key comes back under a new id with its text and colour, in its place", async () => {
    respondWith((call: BridgeCall) => (call.cmd === "create_note" ? note("again", { color: "sky" }) : null));
    const { container } = render(<StoryCanvas projectId="p1" />, { wrapper: inProject(seed()) });
    await selectNote(container);
    fireEvent.keyDown(document.body, { key: "Delete" });
    await settle();
    expect(sent("delete_note")).toEqual([{ id: "n1" }]);
    key("z");
    await settle();
    expect(sent("create_note")).toEqual([
      { projectId: "p1", title: "Tide", content: "Check the tables", color: "sky", tags: null },
    ]);
    const lists = sent("save_canvas_positions") as { positions: Record<string, unknown>[] }[];
    expect(lists.at(-1)?.positions).toContainEqual(
      expect.objectContaining({ entity_type: "note", entity_id: "again", x: 100, y: 100 }),
    );
    // Nothing more to undo: the history held the one deletion.
    key("z");
    await settle();
    expect(sent("create_note")).toHaveLength(1);
  });

  it("keys inside a text field, Ctrl+Shift+Z and a hidden tab do nothing", async () => {
    respondWith((call: BridgeCall) => (call.cmd === "fetch_canvas_data" ? seed() : null));
    const { container, rerender } = render(<StoryCanvas projectId="p1" />, { wrapper: inProject(seed()) });
    await selectNote(container);
    const field = document.createElement("input");
    document.body.append(field);
    fireEvent.keyDown(field, { key: "x", ctrlKey: true });
    key("z", { shiftKey: true });
    rerender(<StoryCanvas projectId="p1" isActive={false} />);
    key("x");
    await settle();
    field.remove();
    expect(sent("delete_note")).toEqual([]);
    rerender(<StoryCanvas projectId="p1" isActive />);
    key("x", { ctrlKey: false, metaKey: true });
    await settle();
    expect(sent("delete_note")).toEqual([{ id: "n1" }]);
  });
});
