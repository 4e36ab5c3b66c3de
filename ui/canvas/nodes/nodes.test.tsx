import { act, fireEvent, render } from "@testing-library/react";
import { ReactFlow, ReactFlowProvider, type Node } from "@xyflow/react";
import type { Editor } from "@tiptap/core";
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { frame, note } from "../model/testData";
import { CANVAS_NODE_TYPES } from "../nodeTypes";
import { flushAllPendingSaves } from "../../api/pageSaves";
import { CanvasActionsContext, NO_CANVAS_ACTIONS, type CanvasActions } from "../context/CanvasActionsContext";

// These render the real flow component, which takes seconds on a loaded two-core machine.
beforeAll(() => {
  // The editor measures text ranges when it scrolls the caret into view; jsdom has no layout.
  Range.prototype.getClientRects ??= () => [] as unknown as DOMRectList;
  Range.prototype.getBoundingClientRect ??= () => new DOMRect();
  (globalThis as unknown as { ResizeObserver: unknown }).ResizeObserver = class {
    observe() {}
    unobserve() {}
    disconnect() {}
  };
});

// What the cards hand to the canvas's actions, in order.
let events: Record<string, unknown>[] = [];
const ACTIONS: CanvasActions = {
  ...NO_CANVAS_ACTIONS,
  onUpdateNote: (noteId, fields) => events.push({ noteId, ...fields }),
  onUpdateFrame: (frameId, fields) => events.push({ frameId, ...fields }),
};
beforeEach(() => {
  events = [];
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

function Canvas({ nodes }: { nodes: Node[] }) {
  return (
    <CanvasActionsContext.Provider value={ACTIONS}>
      <ReactFlowProvider>
        <div style={{ width: 800, height: 600 }}>
          <ReactFlow nodes={nodes} nodeTypes={CANVAS_NODE_TYPES} />
        </div>
      </ReactFlowProvider>
    </CanvasActionsContext.Provider>
  );
}

const noteNode = (selected: boolean, content = ""): Node => ({
  id: "note:n1",
  type: "note",
  position: { x: 0, y: 0 },
  selected,
  data: { entityType: "note", entity: note("n1", { content }) },
  style: { width: 180, height: 180 },
});

function editorOf(container: HTMLElement): Editor {
  const element = container.querySelector(".ProseMirror") as (HTMLElement & { editor?: Editor }) | null;
  if (!element?.editor) throw new Error("no editor");
  return element.editor;
}

function startEditing(container: HTMLElement) {
  fireEvent.click(container.querySelector("[data-note-text]") as HTMLElement);
  act(() => void vi.advanceTimersByTime(20));
  return editorOf(container);
}

describe("sticky note text", { timeout: 30_000 }, () => {
  it("sends one change 600 ms after the last of three keystrokes", () => {
    const { container } = render(<Canvas nodes={[noteNode(true)]} />);
    const editor = startEditing(container);
    for (const letter of "abc") {
      act(() => {
        editor.commands.insertContent(letter);
        vi.advanceTimersByTime(200);
      });
    }
    expect(events).toEqual([]);
    act(() => void vi.advanceTimersByTime(400));
    expect(events).toEqual([
      {
        noteId: "n1",
        content: JSON.stringify({ html: '<p style="text-align: center;">abc</p>', fontSize: null, vAlign: "center" }),
      },
    ]);
  });

  it("deselecting before 600 ms sends at once and not again", () => {
    const { container, rerender } = render(<Canvas nodes={[noteNode(true)]} />);
    const editor = startEditing(container);
    act(() => void editor.commands.insertContent("x"));
    rerender(<Canvas nodes={[noteNode(false)]} />);
    expect(events).toHaveLength(1);
    act(() => void vi.advanceTimersByTime(2000));
    expect(events).toHaveLength(1);
  });

  it("clicking in and away without typing sends the plain text once as rich content", () => {
    const { container, rerender } = render(<Canvas nodes={[noteNode(true, "Beat one\nBeat two")]} />);
    startEditing(container);
    rerender(<Canvas nodes={[noteNode(false, "Beat one\nBeat two")]} />);
    expect(events).toEqual([
      {
        noteId: "n1",
        content: JSON.stringify({ html: "<p>Beat one</p><p>Beat two</p>", fontSize: null, vAlign: "center" }),
      },
    ]);
  });

  it("a change still waiting is sent when the note goes away or the window closes", async () => {
    const { container, rerender } = render(<Canvas nodes={[noteNode(true)]} />);
    const editor = startEditing(container);
    act(() => void editor.commands.insertContent("kept"));
    await act(async () => void (await flushAllPendingSaves()));
    expect(events).toHaveLength(1);
    act(() => void editor.commands.insertContent("!"));
    rerender(<Canvas nodes={[]} />);
    await act(async () => void (await vi.advanceTimersByTimeAsync(0)));
    expect(events).toHaveLength(2);
    expect(String(events[1].content)).toContain("kept!");
  });

  it("choosing the font size already in force still sends", () => {
    const { container } = render(<Canvas nodes={[noteNode(true)]} />);
    startEditing(container);
    const sizeButton = container.querySelector("[title='Font Size']") as HTMLElement;
    fireEvent.mouseDown(sizeButton);
    fireEvent.mouseDown(
      [...container.querySelectorAll("button")].find(
        (button) => button.textContent === "Auto" && button !== sizeButton,
      ) as HTMLElement,
    );
    expect(events).toHaveLength(1);
  });

  it("an unknown colour draws yellow and marks no swatch", () => {
    const { container } = render(
      <Canvas nodes={[{ ...noteNode(true), data: { entityType: "note", entity: note("n1", { color: "blue" }) } }]} />,
    );
    expect(container.querySelectorAll("[aria-pressed='true'][title]").length).toBe(0);
    fireEvent.click(container.querySelector("button[title='sky']") as HTMLElement);
    expect(events).toEqual([{ noteId: "n1", color: "sky" }]);
  });
});

describe("frame caption", { timeout: 30_000 }, () => {
  const frameNode = (title = "Act I"): Node => ({
    id: "frame:f1",
    type: "frame",
    position: { x: 0, y: 0 },
    data: { entityType: "frame", entity: frame("f1", { title }) },
    style: { width: 600, height: 400 },
  });

  function edit(container: HTMLElement, text: string) {
    fireEvent.doubleClick(container.querySelector("[data-frame-id] span") as HTMLElement);
    const input = container.querySelector("input[aria-label='Frame title']") as HTMLInputElement;
    fireEvent.change(input, { target: { value: text } });
    return input;
  }

  it.each([
    ["spaces store Untitled", "   ", "Enter", [{ frameId: "f1", title: "Untitled" }]],
    ["an unchanged caption sends nothing", " Act I ", "Enter", []],
    ["Escape keeps the old caption", "Act II", "Escape", []],
    ["a new caption is trimmed", "  Act II ", "Enter", [{ frameId: "f1", title: "Act II" }]],
  ])("%s", (_name, text, key, expected) => {
    const { container } = render(<Canvas nodes={[frameNode()]} />);
    const input = edit(container, text);
    fireEvent.keyDown(input, { key });
    fireEvent.blur(input);
    expect(events).toEqual(expected);
  });
});
