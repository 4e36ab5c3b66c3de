import { renderHook } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import type { CanvasNode } from "../model/types";
import { manuscript, note } from "../model/testData";
import { copyItems, pasteCorner, pushEntry, typingTarget } from "./clipboardRules";
import { useCanvasClipboard, type ClipboardView } from "./useCanvasClipboard";

function card(id: string, x: number, y: number, width = 240, height = 200): CanvasNode {
  return { id, type: id.split(":")[0], position: { x, y }, data: {}, measured: { width, height } };
}

describe("copy and paste geometry", () => {
  const data = manuscript({ b1: { c1: ["s1"] } });
  data.notes.push(note("n1"));
  const nodes = [card("note:n1", 100, 100, 180, 180), card("scene:s1", 300, 150), card("character:k1", 0, 0)];

  it("keeps the arrangement of the copied scene, note and frame cards only", () => {
    const items = copyItems(["note:n1", "scene:s1", "character:k1"], nodes, data);
    expect(items?.map((item) => [item.type, item.relativePosition, item.width, item.height])).toEqual([
      ["note", { x: 0, y: 0 }, 180, 180],
      ["scene", { x: 200, y: 50 }, 240, 200],
    ]);
    expect(copyItems(["character:k1"], nodes, data)).toBeNull();
    expect(copyItems([], nodes, data)).toBeNull();
  });

  it("pastes 40 further each time, or at the last click on empty canvas", () => {
    const items = copyItems(["note:n1", "scene:s1"], nodes, data)!;
    const placed = (count: number, click: { x: number; y: number } | null) => {
      const corner = pasteCorner(items, count, click, nodes);
      return items.map((item) => [corner.x + item.relativePosition.x, corner.y + item.relativePosition.y]);
    };
    expect(placed(1, null)).toEqual([
      [140, 140],
      [340, 190],
    ]);
    expect(placed(2, null)).toEqual([
      [180, 180],
      [380, 230],
    ]);
    expect(placed(1, { x: 500, y: 500 })[0]).toEqual([500, 500]);
    expect(placed(2, { x: 500, y: 500 })[0]).toEqual([540, 540]);
    // A copied card that is gone pastes from where it was when copied.
    expect(pasteCorner(items, 1, null, [])).toEqual({ x: 140, y: 140 });
  });
});

describe("undo history", () => {
  it("keeps the newest 30: the 31st entry drops the oldest", () => {
    let stack: number[] = [];
    for (let entry = 1; entry <= 31; entry += 1) stack = pushEntry(stack, entry);
    expect(stack).toHaveLength(30);
    expect(stack[0]).toBe(2);
    expect(stack.at(-1)).toBe(31);
  });
});

describe("keys typed into a field stay with the field", () => {
  it.each([
    ["<input>", true],
    ["<textarea></textarea>", true],
    ["<div contenteditable='true'><p>x</p></div>", true],
    ["<div class='ProseMirror'><p>x</p></div>", true],
    ["<div class='react-flow__pane'></div>", false],
  ])("%s", (html, expected) => {
    const host = document.createElement("div");
    host.innerHTML = html;
    document.body.append(host);
    const target = host.querySelector("p") ?? host.firstElementChild;
    expect(typingTarget(target)).toBe(expected);
    host.remove();
  });
});

describe("undoing a move", () => {
  it("puts the cards back where the drag began and then stores the layout, leaving cards made later alone", async () => {
    vi.useFakeTimers();
    let nodes = [card("note:n1", 100, 100, 180, 180), card("scene:s1", 300, 150)];
    const view = {
      active: false,
      data: () => manuscript({ b1: { c1: ["s1"] } }),
      setData: () => {},
      liveNodes: () => nodes,
      cancelPositionSave: vi.fn(),
      savePositionsNow: vi.fn(),
      saveConnectionsNow: vi.fn(),
      deleteCards: vi.fn(),
      createNote: vi.fn(),
      createFrame: vi.fn(),
      createSceneCard: vi.fn(),
      placeCards: vi.fn(),
    } as unknown as ClipboardView;
    const { result } = renderHook(() => useCanvasClipboard(view));
    await result.current.pushUndo({ action: "move" });
    nodes = [card("note:n1", 400, 420, 180, 180), card("scene:s1", 300, 150), card("note:later", 0, 0)];
    result.current.undo();
    const boxes = (view.placeCards as ReturnType<typeof vi.fn>).mock.calls[0][0] as Map<string, unknown>;
    expect(Object.fromEntries(boxes)).toEqual({
      "note:n1": { x: 100, y: 100, width: 180, height: 180 },
      "scene:s1": { x: 300, y: 150, width: 240, height: 200 },
    });
    expect(view.savePositionsNow).not.toHaveBeenCalled();
    vi.advanceTimersByTime(50);
    expect(view.savePositionsNow).toHaveBeenCalledTimes(1);
    vi.useRealTimers();
  });
});
