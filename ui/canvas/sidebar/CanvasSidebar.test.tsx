import { fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { character, manuscript } from "../model/testData";
import { CanvasSidebar, type CanvasSidebarProps } from "./CanvasSidebar";

function props(extra: Partial<CanvasSidebarProps> = {}): CanvasSidebarProps {
  const data = manuscript({ b1: { c1: ["s1"] } });
  data.characters.push(character("k1", "Marram"));
  return {
    data,
    onCreateEntity: vi.fn(),
    onContextMenu: vi.fn(),
    onReparent: vi.fn(),
    onReorderScenes: vi.fn(),
    onOpenInEditor: vi.fn(),
    onOpenCharacterModal: vi.fn(),
    onOpenPlaceModal: vi.fn(),
    onOpenBookModal: vi.fn(),
    onOpenChapterModal: vi.fn(),
    onOpenSceneModal: vi.fn(),
    onCreateNote: vi.fn(),
    onCreateFrame: vi.fn(),
    onZoomIn: vi.fn(),
    onZoomOut: vi.fn(),
    onFitView: vi.fn(),
    snapToGrid: false,
    onSnapToGridChange: vi.fn(),
    onDeleteCharacter: vi.fn(),
    ...extra,
  };
}

function narrowWindow(narrow: boolean) {
  window.matchMedia = ((query: string) => ({
    matches: narrow,
    media: query,
    addEventListener() {},
    removeEventListener() {},
  })) as unknown as typeof window.matchMedia;
}

afterEach(() => narrowWindow(false));

describe("canvas sidebar", () => {
  it("a click on a swatch makes a note of its colour; a drag hands the payload over with no ghost and makes nothing itself", () => {
    narrowWindow(false);
    const given = props();
    render(<CanvasSidebar {...given} />);
    fireEvent.click(screen.getByLabelText("Sticky Note"));
    const rose = screen.getByLabelText("Rose");
    fireEvent.mouseDown(rose);
    fireEvent.mouseUp(rose);
    expect(given.onCreateNote).toHaveBeenCalledWith("rose");

    fireEvent.click(screen.getByLabelText("Sticky Note"));
    const sky = screen.getByLabelText("Sky");
    const transfer = { setData: vi.fn(), setDragImage: vi.fn(), effectAllowed: "" };
    fireEvent.mouseDown(sky);
    fireEvent.dragStart(sky, { dataTransfer: transfer });
    fireEvent.mouseUp(sky);
    expect(transfer.setData).toHaveBeenCalledWith(
      "application/quorvel-create",
      JSON.stringify({ createType: "note", color: "sky" }),
    );
    expect(transfer.effectAllowed).toBe("copy");
    expect(transfer.setDragImage).toHaveBeenCalled();
    expect(given.onCreateNote).toHaveBeenCalledTimes(1);
  });

  it("a press inside a Characters row's menu keeps the panel open; a press on the canvas closes it", () => {
    narrowWindow(false);
    render(<CanvasSidebar {...props()} />);
    fireEvent.click(screen.getByLabelText("Characters"));
    fireEvent.contextMenu(screen.getByText("Marram"));
    fireEvent.mouseDown(screen.getByText("Edit"));
    expect(document.querySelector("[data-canvas-panel='characters']")).not.toBeNull();
    fireEvent.mouseDown(document.body);
    expect(document.querySelector("[data-canvas-panel]")).toBeNull();
  });

  it("the search text stays when the panel changes: the tree then shows the way to matches", () => {
    narrowWindow(false);
    render(<CanvasSidebar {...props()} />);
    fireEvent.click(screen.getByLabelText("Search"));
    fireEvent.change(screen.getByPlaceholderText("Search everything..."), { target: { value: "zebra" } });
    expect(screen.getByText("No results found")).toBeTruthy();
    fireEvent.click(screen.getByLabelText("Story Tree"));
    expect(screen.getByText("No matches")).toBeTruthy();
  });

  it("on a narrow window the bar offers Add Note without a colour and no flyouts", () => {
    narrowWindow(true);
    const given = props();
    render(<CanvasSidebar {...given} />);
    fireEvent.click(screen.getByLabelText("Add Note"));
    expect(given.onCreateNote).toHaveBeenCalledWith();
    expect(screen.queryByLabelText("Sticky Note")).toBeNull();
  });

  it("the Templates panel shows what it is given, else that templates are coming", () => {
    narrowWindow(false);
    const { rerender } = render(<CanvasSidebar {...props()} />);
    fireEvent.click(screen.getByLabelText("Templates"));
    expect(screen.getByText("Story templates coming soon")).toBeTruthy();
    rerender(<CanvasSidebar {...props({ templatesPanel: <p>Three acts</p> })} />);
    expect(screen.getByText("Three acts")).toBeTruthy();
  });
});

describe("keyboard focus in the side panels", () => {
  it.each([
    [false, "Story Tree", "Add book"],
    [false, "Characters", "Filter characters..."],
    [false, "Create", "Book"],
    [true, "Places", "Filter places..."],
  ])("narrow %s: opening %s puts the focus on its first control, %s", (narrow, panel, first) => {
    narrowWindow(narrow);
    render(<CanvasSidebar {...props()} />);
    const opener = screen.getByLabelText(panel);
    opener.focus();
    fireEvent.click(opener);
    const focused = document.activeElement as HTMLElement;
    expect(focused.closest("[data-canvas-panel]")).not.toBeNull();
    expect(
      focused.getAttribute("aria-label") ?? focused.getAttribute("placeholder") ?? focused.textContent?.trim(),
    ).toBe(first);
  });

  it("an empty story's first control is one Tab from Add your first book, and an add keeps the focus in the tree", () => {
    narrowWindow(false);
    const given = props({ data: manuscript({}) });
    const view = render(<CanvasSidebar {...given} />);
    fireEvent.click(screen.getByLabelText("Story Tree"));
    expect(document.activeElement?.getAttribute("aria-label")).toBe("Add book");
    const controls = [...view.container.querySelectorAll<HTMLElement>("[data-panel-content] button")];
    expect(controls[1].textContent).toBe("Add your first book");

    fireEvent.click(controls[1]);
    const field = screen.getByPlaceholderText("New book...");
    expect(document.activeElement).toBe(field);
    fireEvent.change(field, { target: { value: "Tides" } });
    fireEvent.keyDown(field, { key: "Enter" });
    expect(given.onCreateEntity).toHaveBeenCalledWith("books", "Tides");
    expect(document.activeElement?.closest("[data-canvas-panel='tree']")).not.toBeNull();
  });

  it("a chapter added from a book's add button gives the focus back to that button", () => {
    narrowWindow(false);
    const given = props();
    render(<CanvasSidebar {...given} />);
    fireEvent.click(screen.getByLabelText("Story Tree"));
    const addChapter = screen.getAllByLabelText("Add chapter")[0];
    fireEvent.click(addChapter);
    const field = screen.getByPlaceholderText("New chapter...");
    fireEvent.change(field, { target: { value: "Ebb" } });
    fireEvent.keyDown(field, { key: "Enter" });
    expect(given.onCreateEntity).toHaveBeenCalledWith("chapters", "Ebb", "b1");
    expect(document.activeElement).toBe(addChapter);
  });

  it("the Create panel's Add keeps the focus in its name field for the next one", () => {
    narrowWindow(false);
    const given = props();
    render(<CanvasSidebar {...given} />);
    fireEvent.click(screen.getByLabelText("Create"));
    fireEvent.click(screen.getByText("Book"));
    const field = screen.getByPlaceholderText("Name...");
    fireEvent.change(field, { target: { value: "Second" } });
    const add = screen.getByRole("button", { name: "Add" });
    add.focus();
    fireEvent.click(add);
    expect(given.onCreateEntity).toHaveBeenCalledWith("books", "Second", undefined);
    expect(document.activeElement).toBe(field);
  });
});
