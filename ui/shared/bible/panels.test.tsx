import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { CharactersPanel } from "./CharactersPanel";
import { PlacesPanel } from "./PlacesPanel";
import { aCharacter, aPlace } from "./testKit";

interface PanelKind {
  kind: string;
  entityType: string;
  render: (names: string[], onOpen: (id?: string) => void, onDelete?: (id: string) => void) => void;
  placeholder: string;
  addTitle: string;
  icon: string;
  noMatch: string;
  noneYet: string;
  addFirst: string;
  noun: string;
}

function idOf(name: string) {
  return `id-${name.toLowerCase().replace(/\s/g, "-")}`;
}

const KINDS: PanelKind[] = [
  {
    kind: "characters",
    entityType: "character",
    render: (names, onOpen, onDelete) =>
      render(
        <CharactersPanel
          data={{ characters: names.map((name) => aCharacter({ id: idOf(name), name, role: "" })) }}
          onOpenCharacterModal={onOpen}
          onDeleteCharacter={onDelete}
        />,
      ),
    placeholder: "Filter characters...",
    addTitle: "Add character",
    icon: "/icons/quorvel-icon-characters.svg",
    noMatch: "No characters match",
    noneYet: "No characters yet",
    addFirst: "+ Add your first character",
    noun: "character",
  },
  {
    kind: "places",
    entityType: "place",
    render: (names, onOpen, onDelete) =>
      render(
        <PlacesPanel
          data={{ places: names.map((name) => aPlace({ id: idOf(name), name })) }}
          onOpenPlaceModal={onOpen}
          onDeletePlace={onDelete}
        />,
      ),
    placeholder: "Filter places...",
    addTitle: "Add place",
    icon: "/icons/quorvel-icon-places.svg",
    noMatch: "No places match",
    noneYet: "No places yet",
    addFirst: "+ Add your first place",
    noun: "place",
  },
];

const rowNames = () => screen.queryAllByRole("listitem").map((item) => item.querySelector("span")?.textContent ?? "");
const row = (name: string) => screen.getByText(name).closest("button") as HTMLButtonElement;
const menu = () => document.body.querySelector("[data-toolbar-ctx-menu]") as HTMLElement | null;

describe.each(KINDS)("the $kind panel", (kind) => {
  const filterBy = (text: string) =>
    fireEvent.change(screen.getByPlaceholderText(kind.placeholder), { target: { value: text } });

  it("lists rows in the given order with the kind's icon, opening a row or a new record", () => {
    const onOpen = vi.fn();
    kind.render(["Zed", "alma", "Bo"], onOpen);
    expect(rowNames()).toEqual(["Zed", "alma", "Bo"]);
    const icon = row("alma").querySelector("img")!;
    expect([icon.getAttribute("src"), icon.getAttribute("alt"), icon.getAttribute("width")]).toEqual([
      kind.icon,
      "",
      "12",
    ]);

    fireEvent.click(row("alma"));
    fireEvent.click(screen.getByTitle(kind.addTitle));
    expect(onOpen.mock.calls).toEqual([["id-alma"], []]);
  });

  it("filters by name and counts every record in the footer", () => {
    kind.render(["Mira Vale", "Tomas", "amira"], vi.fn());
    filterBy("MIR");
    expect(rowNames()).toEqual(["Mira Vale", "amira"]);
    expect(screen.getByText(`3 ${kind.noun}s`)).toBeTruthy();
    filterBy(" vale");
    expect(rowNames()).toEqual(["Mira Vale"]);
    filterBy("   ");
    expect(rowNames()).toEqual(["Mira Vale", "Tomas", "amira"]);
  });

  it.each([
    { label: "no records and no filter", names: [], filter: "", text: "noneYet", addFirst: true, count: "0 ?s" },
    {
      label: "no records and a filter of spaces",
      names: [],
      filter: "  ",
      text: "noMatch",
      addFirst: false,
      count: "0 ?s",
    },
    {
      label: "one record the filter hides",
      names: ["Tomas"],
      filter: "zz",
      text: "noMatch",
      addFirst: false,
      count: "1 ?",
    },
  ] as const)("with $label it says so", ({ names, filter, text, addFirst, count }) => {
    const onOpen = vi.fn();
    kind.render([...names], onOpen);
    filterBy(filter);
    expect(screen.getByText(kind[text])).toBeTruthy();
    expect(screen.getByText(count.replace("?", kind.noun))).toBeTruthy();
    const first = screen.queryByRole("button", { name: kind.addFirst });
    expect(Boolean(first)).toBe(addFirst);
    if (first) {
      fireEvent.click(first);
      expect(onOpen).toHaveBeenCalledWith();
    }
  });

  it("puts the kind and id on a dragged row, as a move", () => {
    kind.render(["Tomas"], vi.fn());
    const dataTransfer = { setData: vi.fn(), effectAllowed: "all" };
    fireEvent.dragStart(row("Tomas"), { dataTransfer });
    expect(dataTransfer.setData).toHaveBeenCalledWith(
      "application/quorvel-entity",
      JSON.stringify({ entityType: kind.entityType, entityId: "id-tomas" }),
    );
    expect(dataTransfer.effectAllowed).toBe("move");
  });

  it("deletes from the right-click menu only after a confirming second click", () => {
    const onOpen = vi.fn();
    const onDelete = vi.fn();
    kind.render(["Tomas", "Oda"], onOpen, onDelete);
    const opened = fireEvent.contextMenu(row("Oda"), { clientX: 40, clientY: 70 });
    expect(opened).toBe(false);
    expect(menu()!.parentElement).toBe(document.body);
    expect([menu()!.style.left, menu()!.style.top]).toEqual(["40px", "70px"]);

    fireEvent.click(within(menu()!).getByText("Delete"));
    expect(onDelete).not.toHaveBeenCalled();
    fireEvent.mouseDown(within(menu()!).getByText("Confirm Delete"));
    fireEvent.click(within(menu()!).getByText("Confirm Delete"));
    expect(onDelete).toHaveBeenCalledWith("id-oda");
    expect(menu()).toBeNull();

    fireEvent.contextMenu(row("Tomas"));
    fireEvent.click(within(menu()!).getByText("Edit"));
    expect(onOpen).toHaveBeenCalledWith("id-tomas");
    expect(menu()).toBeNull();
  });

  it.each([
    ["a press outside the menu", () => fireEvent.mouseDown(document.body), false],
    [
      "a right click on another row",
      () => {
        fireEvent.mouseDown(row("Tomas"));
        fireEvent.contextMenu(row("Tomas"));
      },
      true,
    ],
  ] as const)("%s disarms the delete", (_label, interrupt, menuStays) => {
    const onDelete = vi.fn();
    kind.render(["Tomas", "Oda"], vi.fn(), onDelete);
    fireEvent.contextMenu(row("Oda"));
    fireEvent.click(within(menu()!).getByText("Delete"));
    act(() => {
      interrupt();
    });
    expect(Boolean(menu())).toBe(menuStays);

    fireEvent.contextMenu(row("Oda"));
    expect(within(menu()!).getByText("Delete")).toBeTruthy();
    expect(within(menu()!).queryByText("Confirm Delete")).toBeNull();
    expect(onDelete).not.toHaveBeenCalled();
  });

  it("opens no menu without a delete handler", () => {
    kind.render(["Tomas"], vi.fn());
    fireEvent.contextMenu(row("Tomas"));
    expect(menu()).toBeNull();
  });
});

describe("the characters panel", () => {
  it.each([
    ["Mentor", "Mentor"],
    ["", null],
    [null, null],
  ])("shows a role of %j as %j", (role, shown) => {
    render(
      <CharactersPanel
        data={{ characters: [aCharacter({ id: "c1", name: "Tomas", role })] }}
        onOpenCharacterModal={vi.fn()}
      />,
    );
    const texts = [...row("Tomas").querySelectorAll("span")].map((span) => span.textContent);
    expect(texts).toEqual(shown ? ["Tomas", shown] : ["Tomas"]);
  });
});
