import { fireEvent, render, screen } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { OrnamentPicker, type OrnamentPickerProps } from "./OrnamentPicker";
import { CHAPTER_ORNAMENTS, SECTION_SEPARATORS } from "./ornaments";

vi.mock("../api/upload", () => ({ uploadFile: vi.fn() }));

function renderPicker(props: Partial<OrnamentPickerProps> = {}) {
  const onSelect = vi.fn();
  render(<OrnamentPicker presets={SECTION_SEPARATORS} selected="none" onSelect={onSelect} {...props} />);
  return onSelect;
}

// Plain selectors: role queries compute accessible names and are slow on a busy machine.
const tiles = () => [...document.querySelectorAll<HTMLButtonElement>("button[aria-pressed]")];
const marked = () =>
  tiles()
    .filter((b) => b.getAttribute("aria-pressed") === "true")
    .map((b) => b.title);
const uploadControl = () => document.querySelector('[aria-label="Upload image"]');

describe("OrnamentPicker", () => {
  it("shows None, the catalogue in order and Custom, each choosing its id", () => {
    const onSelect = renderPicker();
    expect(tiles().map((b) => b.title)).toEqual(["None", ...SECTION_SEPARATORS.map((p) => p.label), "Custom"]);
    fireEvent.click(screen.getByTitle("Wave"));
    fireEvent.click(screen.getByTitle("None"));
    fireEvent.click(screen.getByTitle("Custom"));
    expect(onSelect.mock.calls).toEqual([["wave"], ["none"], ["custom-image"]]);
    expect(uploadControl()).toBeNull(); // choosing Custom opens nothing by itself
    expect(screen.getByTitle("Wave").querySelector("svg")).not.toBeNull();
  });

  it("leaves out None and Custom when asked", () => {
    renderPicker({ presets: CHAPTER_ORNAMENTS, showNone: false, showCustom: false, selected: "custom-image" });
    expect(tiles().map((b) => b.title)).toEqual(CHAPTER_ORNAMENTS.map((p) => p.label));
    expect(marked()).toEqual([]);
  });

  it.each([
    ["none", ["None"]],
    ["diamond", ["Diamond"]],
    ["custom-image", ["Custom"]],
    ["flourish-underline", []], // an ornament id is not a separator
    ["asterisks", []],
    ["", []],
  ])("with %j selected marks %j", (selected, expected) => {
    renderPicker({ selected });
    expect(marked()).toEqual(expected);
  });

  it.each([
    [
      "custom chosen, project and handler given",
      { selected: "custom-image", projectId: "p1", onCustomImageUpload: vi.fn() },
      true,
    ],
    ["no project id", { selected: "custom-image", onCustomImageUpload: vi.fn() }, false],
    ["no upload handler", { selected: "custom-image", projectId: "p1" }, false],
    ["another tile chosen", { selected: "wave", projectId: "p1", onCustomImageUpload: vi.fn() }, false],
    [
      "custom tile hidden",
      { selected: "custom-image", projectId: "p1", onCustomImageUpload: vi.fn(), showCustom: false },
      false,
    ],
  ] as [string, Partial<OrnamentPickerProps>, boolean][])("upload control: %s", (_name, props, shown) => {
    renderPicker(props);
    expect(uploadControl() !== null).toBe(shown);
  });

  it("shows the current custom picture in the upload control", () => {
    renderPicker({
      selected: "custom-image",
      projectId: "p1",
      onCustomImageUpload: vi.fn(),
      customImageUrl: "asset://localhost/x.png",
    });
    expect(uploadControl()?.querySelector("img")?.getAttribute("src")).toBe("asset://localhost/x.png");
  });
});
