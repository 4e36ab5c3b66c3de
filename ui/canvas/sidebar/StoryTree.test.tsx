import { createEvent, fireEvent, render } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { manuscript } from "../model/testData";
import { StoryTree, type StoryTreeProps } from "./StoryTree";

function tree() {
  const given: StoryTreeProps = {
    data: manuscript({ b1: { c1: ["a", "b", "c"], c2: ["d"] } }),
    searchText: "",
    onCreateEntity: vi.fn(),
    onContextMenu: vi.fn(),
    onReparent: vi.fn(),
    onReorderScenes: vi.fn(),
    onOpenInEditor: vi.fn(),
    onOpenBookModal: vi.fn(),
    onOpenChapterModal: vi.fn(),
    onOpenSceneModal: vi.fn(),
  };
  const view = render(<StoryTree {...given} />);
  const row = (key: string) => view.container.querySelector(`[data-tree-row='${key}']`) as HTMLElement;
  // jsdom lays nothing out: every row's box is at 0, so a negative y is its upper half. Its drag
  // events take no pointer position, so it is set on the event.
  const at = (kind: "dragOver" | "drop", element: HTMLElement, dataTransfer: object, clientY: number) => {
    const event = createEvent[kind](element, { dataTransfer });
    Object.defineProperty(event, "clientY", { value: clientY });
    fireEvent(element, event);
  };
  const drag = (from: string, to: string, clientY: number) => {
    const dataTransfer = { setData: vi.fn(), effectAllowed: "", dropEffect: "" };
    fireEvent.dragStart(row(from), { dataTransfer });
    at("dragOver", row(to), dataTransfer, clientY);
    at("drop", row(to), dataTransfer, clientY);
    fireEvent.dragEnd(row(from), { dataTransfer });
    return dataTransfer;
  };
  return { given, drag };
}

describe("Story Tree drags", () => {
  it("dropping c on the upper half of a gives c, a, b; a drop in place sends nothing", () => {
    const { given, drag } = tree();
    const transfer = drag("scene:c", "scene:a", -1);
    expect(transfer.setData).toHaveBeenCalledWith(
      "application/quorvel-entity",
      JSON.stringify({ entityType: "scene", entityId: "c" }),
    );
    expect(given.onReorderScenes).toHaveBeenCalledWith("c1", ["c", "a", "b"]);
    drag("scene:b", "scene:b", -1);
    drag("scene:b", "scene:a", 1);
    expect(given.onReorderScenes).toHaveBeenCalledTimes(1);
  });

  it.each([
    ["its own chapter's row", "scene:a", "chapter:c1", ["scene:a", "scene", "chapter:c1"]],
    ["a scene row of another chapter", "scene:a", "scene:d", ["scene:a", "scene", "chapter:c2"]],
    ["a book row, for a chapter", "chapter:c2", "book:b1", ["chapter:c2", "chapter", "book:b1"]],
  ])("a drop on %s moves the item there", (_name, from, to, expected) => {
    const { given, drag } = tree();
    drag(from, to, -1);
    expect(given.onReparent).toHaveBeenCalledWith(...expected);
    expect(given.onReorderScenes).not.toHaveBeenCalled();
  });
});
