import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { useState } from "react";
import { beforeEach, describe, expect, it, vi } from "vitest";
import type { ExportData } from "../api/records";
import { bridgeCalls, resetBridge, respondWith } from "../test/recordingBridge";
import { CUSTOM_THEMES_KEY } from "./designer/customThemes";
import { FinalizeSettings } from "./FinalizeSettings";
import { LAYOUT_PRESETS, mergeLayoutWithDefaults, type LayoutSettings } from "./layout";
import type { PaginatedPage } from "./pagination";

vi.mock("../api/bridge", async () => (await import("../test/recordingBridge")).bridgeModule);

const PROJECT = "0f8fad5b-d9cb-469f-a165-70867728950e";
let changes: LayoutSettings[] = [];
let content: ExportData | null = null;
const last = () => changes[changes.length - 1];

const twoChapters = (): ExportData => ({
  book: { id: "b1", title: "Book", description: null },
  chapters: [
    { id: "c1", title: "One", sequence: 0, image_url: null, scenes: [] },
    { id: "c2", title: "Two", sequence: 1, image_url: "asset://localhost/old.png", scenes: [] },
  ],
});

function Designer({
  initial,
  pages = [],
  bookContent = null,
}: {
  initial: Partial<LayoutSettings>;
  pages?: PaginatedPage[];
  bookContent?: ExportData | null;
}) {
  const [layout, setLayout] = useState(() => mergeLayoutWithDefaults(initial));
  const [held, setHeld] = useState(bookContent);
  content = held;
  return (
    <FinalizeSettings
      layout={layout}
      onChange={(next) => {
        changes.push(next);
        setLayout(next);
      }}
      books={[{ id: "b1", title: "Book" }]}
      selectedBook="b1"
      onSelectBook={() => {}}
      projectId={PROJECT}
      bookContent={held}
      onBookContentChange={(next) => {
        content = next;
        setHeld(next);
      }}
      pages={pages}
      chapters={(held?.chapters ?? []).map(({ id, title }) => ({ id, title }))}
    />
  );
}

function open(
  initial: Partial<LayoutSettings> = {},
  tab?: string,
  extra: { pages?: PaginatedPage[]; bookContent?: ExportData | null } = {},
) {
  const view = render(<Designer initial={initial} {...extra} />);
  if (tab) fireEvent.click(screen.getByRole("tab", { name: tab }));
  return view;
}

const field = (name: string) => screen.getByRole("spinbutton", { name });
const sections = () => screen.getAllByRole("button", { expanded: true }).map((button) => button.textContent);

beforeEach(() => {
  changes = [];
  content = null;
  resetBridge();
  window.localStorage.clear();
});

describe("number fields", { timeout: 30_000 }, () => {
  it.each<[string, string, string, string, number]>([
    // tab, field, typed, member, stored
    ["Page", "Width (in)", "0", "pageWidth", 6],
    ["Page", "Width (in)", "", "pageWidth", 6],
    ["Page", "Width (in)", "13.5", "pageWidth", 13.5],
    ["Page", "Binding Gutter", "0", "bindingGutter", 0],
    ["Page", "Inner", "abc", "marginInner", 0.875],
    ["Page", "Size (pt)", "11.7", "fontSize", 11],
    ["Page", "Line Height", "0", "lineHeight", 1.5],
    ["Design", "Ornament Max Height (in)", "0", "chapterHeaderImageMaxHeight", 2],
    ["More", "Corner Radius (px)", "0", "calloutBorderRadius", 0],
    ["More", "Border Width (px)", "2.5", "calloutBorderWidth", 2.5],
  ])("%s / %s typed %j sets %s to %f", (tab, name, typed, member, stored) => {
    open({ chapterHeaderOrnament: "flourish-underline" }, tab);
    fireEvent.change(field(name), { target: { value: typed } });
    expect(last()[member]).toBe(stored);
  });

  it("the chapter title size is an integer too", () => {
    open({}, "Design");
    fireEvent.change(
      within(screen.getByText("Chapter Formatting").closest("section")!).getByRole("spinbutton", { name: "Size (pt)" }),
      { target: { value: "20.9" } },
    );
    expect(last().chapterHeaderFontSize).toBe(20);
  });
});

describe("presets, trim sizes and themes", { timeout: 30_000 }, () => {
  const own = {
    authorName: "Ada",
    dedicationText: "<p>For B</p>",
    epigraphAttribution: "C",
    coverImageUrl: "asset://localhost/cover.png",
  };

  it("a preset resets the design but keeps the book's own words", () => {
    open({ ...own, marginTop: 1.9, showDropCap: true });
    const preset = LAYOUT_PRESETS[0];
    fireEvent.click(screen.getByText(preset.label));
    expect(last()).toMatchObject({
      ...own,
      marginTop: preset.settings.marginTop ?? 0.75,
      showDropCap: preset.settings.showDropCap ?? false,
      fontFamily: preset.settings.fontFamily,
    });
  });

  it.each([
    [{ pageWidth: 6, pageHeight: 9 }, ['6" × 9"']],
    [{ pageWidth: 6, pageHeight: 9.5 }, []],
  ])("a layout of %j marks %j", (size, marked) => {
    open(size);
    const pressed = screen
      .getAllByRole("button", { pressed: true })
      .map((button) => button.textContent)
      .filter((text) => text?.includes("×"));
    expect(pressed).toEqual(marked);
  });

  it("a trim size sets width and height in one change", () => {
    open();
    fireEvent.click(screen.getByText('5" × 8"'));
    expect(changes).toHaveLength(1);
    expect(last()).toMatchObject({ pageWidth: 5, pageHeight: 8 });
  });

  it("saves a theme under its trimmed name and deletes it", () => {
    open({ ...own, fontSize: 13 });
    expect(screen.getByText("Save your first custom theme to reuse across books")).toBeTruthy();
    fireEvent.click(screen.getByText("Save Current as Theme"));
    const name = screen.getByPlaceholderText("e.g. My Novel Style");
    fireEvent.change(name, { target: { value: "   " } });
    expect((screen.getByRole("button", { name: "Save" }) as HTMLButtonElement).disabled).toBe(true);
    fireEvent.change(name, { target: { value: "  Mine  " } });
    fireEvent.keyDown(name, { key: "Enter" });
    expect(JSON.parse(window.localStorage.getItem(CUSTOM_THEMES_KEY)!)).toMatchObject([
      { name: "Mine", settings: { fontSize: 13, authorName: "Ada" } },
    ]);
    fireEvent.click(screen.getByTitle('Delete "Mine"'));
    expect(JSON.parse(window.localStorage.getItem(CUSTOM_THEMES_KEY)!)).toEqual([]);
    expect(changes).toEqual([]);
  });

  it("applies a saved theme normalised, keeping the book's own words", () => {
    // A theme edited outside the app: a bad size and another book's words.
    const settings = {
      fontSize: "huge",
      lineHeight: -1,
      marginTop: 1.25,
      authorName: "Someone Else",
      coverImageUrl: "asset://localhost/theirs.png",
    };
    window.localStorage.setItem(
      CUSTOM_THEMES_KEY,
      JSON.stringify([{ id: "t1", name: "Mine", settings, createdAt: "" }]),
    );
    open(own);
    fireEvent.click(screen.getByTitle('Apply "Mine"'));
    expect(last()).toMatchObject({ ...own, fontSize: 11, lineHeight: 1.5, marginTop: 1.25 });
  });

  it("reads unparsable saved themes as none", () => {
    window.localStorage.setItem(CUSTOM_THEMES_KEY, "{oops");
    open();
    expect(screen.getByText("Save your first custom theme to reuse across books")).toBeTruthy();
  });
});

describe("sections", { timeout: 30_000 }, () => {
  it.each<[string, Partial<LayoutSettings>, boolean, boolean, string[]]>([
    ["Content", {}, false, false, ["Front Matter", "Back Matter"]],
    ["Content", {}, true, false, ["Front Matter", "Back Matter", "Chapter Overrides"]],
    ["More", {}, false, false, ["Endnotes", "Callout Boxes"]],
    ["More", {}, false, true, ["Endnotes", "Callout Boxes", "Print Readiness"]],
    ["Page", {}, false, false, ["Layout Presets", "Page Size", "Margins", "Typography"]],
    ["Design", {}, false, false, ["Chapter Formatting", "Page Numbers & Headers", "Section Separators"]],
  ])("the %s tab shows its sections", (tab, members, withChapters, withPages, titles) => {
    const pages: PaginatedPage[] = withPages
      ? [{ type: "content", chapterId: "c1", chapterTitle: "One", pageNumber: 1, htmlContent: "<p>a b</p>" }]
      : [];
    open(members, tab, { bookContent: withChapters ? twoChapters() : null, pages });
    expect(sections()).toEqual(titles);
    if (withPages) expect(screen.getByText("Odd page count").className).toContain("amber");
  });

  it("picks a font from the catalogue list, which a press outside closes", () => {
    open();
    fireEvent.click(screen.getByRole("button", { name: "Font Family" }));
    // A classic name says which free face draws it; a free family is just its name.
    expect(screen.getByRole("option", { name: "Georgia, drawn as Gelasio" })).toBeTruthy();
    expect(screen.getByRole("option", { name: "Lora" })).toBeTruthy();
    fireEvent.click(screen.getByRole("option", { name: "Garamond, drawn as EB Garamond" }));
    expect(last().fontFamily).toBe("Garamond");
    expect(screen.queryByRole("listbox")).toBeNull();
    expect(screen.getByRole("button", { name: "Font Family" }).textContent).toBe("Garamond, drawn as EB Garamond");
    fireEvent.click(screen.getByRole("button", { name: "Font Family" }));
    expect(screen.getByRole("option", { name: "Garamond, drawn as EB Garamond" }).getAttribute("aria-selected")).toBe(
      "true",
    );
    fireEvent.mouseDown(document.body);
    expect(screen.queryByRole("listbox")).toBeNull();
  });

  it("toggles one section only", () => {
    open();
    fireEvent.click(screen.getByRole("button", { name: "Margins" }));
    expect(sections()).toEqual(["Layout Presets", "Page Size", "Typography"]);
  });

  it.each([
    ["none", true, false],
    ["custom-image", false, false],
    ["custom-image", true, true],
  ])("with ornament %s and chapters %s, Manage Chapter Images shows: %s", (ornament, withChapters, shown) => {
    open({ chapterHeaderOrnament: ornament }, "Design", {
      bookContent: withChapters ? twoChapters() : { ...twoChapters(), chapters: [] },
    });
    expect(screen.queryByText("Manage Chapter Images") !== null).toBe(shown);
  });

  it("an override keeps the chapter's other overrides", () => {
    open({ chapterOverrides: { c1: { hidePageNumbers: true } } }, "Content", { bookContent: twoChapters() });
    fireEvent.click(screen.getByRole("button", { name: /^One/ }));
    fireEvent.click(screen.getByLabelText("Hide chapter heading"));
    expect(last().chapterOverrides).toEqual({ c1: { hidePageNumbers: true, hideChapterHeading: true } });
  });
});

describe("the matter order", { timeout: 30_000 }, () => {
  const five = ["cover", "half-title", "title-page", "copyright", "toc"];

  it.each([
    [0, 2, "half-title title-page cover copyright toc"],
    [4, 1, "cover toc half-title title-page copyright"],
    [2, 2, null],
  ])("dropping row %i on row %i gives %s", (from, to, expected) => {
    open({ frontMatterOrder: five }, "Content");
    const row = (index: number) => screen.getByTestId(`matter-row-${five[index]}`);
    fireEvent.dragStart(row(from), { dataTransfer: { setData() {}, effectAllowed: "" } });
    fireEvent.dragOver(row(to), { dataTransfer: { dropEffect: "" } });
    fireEvent.drop(row(to), { dataTransfer: {} });
    expect(changes.length === 0 ? null : last().frontMatterOrder.join(" ")).toBe(expected);
  });

  it("marks rows switched off, without an output choice, and names unknown ids by themselves", () => {
    open({ frontMatterOrder: ["cover", "half-title", "mystery"], showCover: false }, "Content");
    expect(screen.getByTestId("matter-row-cover").textContent).toBe("⋮⋮Cover(disabled)");
    expect(within(screen.getByTestId("matter-row-half-title")).getByRole("combobox")).toBeTruthy();
    expect(screen.getByTestId("matter-row-mystery").textContent).toBe("⋮⋮mystery(disabled)");
    fireEvent.change(within(screen.getByTestId("matter-row-half-title")).getByRole("combobox"), {
      target: { value: "ebook-only" },
    });
    expect(last().matterOutputFlags).toEqual({ "half-title": "ebook-only" });
  });
});

describe("front matter and the cover", { timeout: 30_000 }, () => {
  it("turning the cover off keeps its address; an output badge cycles", () => {
    open({ showCover: true, coverImageUrl: "asset://localhost/c.png" }, "Content");
    expect(screen.getByAltText("Cover preview")).toBeTruthy();
    fireEvent.click(screen.getAllByTitle("Output: Print & eBook — click to cycle")[0]);
    expect(last().matterOutputFlags).toEqual({ cover: "print-only" });
    fireEvent.click(screen.getByTitle("Output: Print only — click to cycle"));
    expect(last().matterOutputFlags).toEqual({ cover: "ebook-only" });
    fireEvent.click(screen.getByLabelText("Cover page"));
    expect(last()).toMatchObject({ showCover: false, coverImageUrl: "asset://localhost/c.png" });
    expect(screen.queryByAltText("Cover preview")).toBeNull();
  });

  it.each([
    ["a text file", new File(["x"], "a.txt", { type: "text/plain" }), "Please select an image file"],
    [
      "a large picture",
      new File([new Uint8Array(5 * 1024 * 1024 + 1)], "a.png", { type: "image/png" }),
      "Image must be under 5 MB",
    ],
  ])("refuses %s", (_name, file, message) => {
    open({ showCover: true }, "Content");
    fireEvent.change(screen.getByTestId("cover-chooser"), { target: { files: [file] } });
    expect(screen.getByText(message)).toBeTruthy();
    expect(changes).toEqual([]);
  });

  it("an upload sets the address and switches the cover on in one change; a failed one says so", async () => {
    respondWith((call) =>
      call.cmd === "plugin:path|resolve_directory"
        ? "/data"
        : call.cmd === "plugin:path|join"
          ? "/data/uploads/x.png"
          : null,
    );
    open({ showCover: true }, "Content");
    await act(async () => {
      fireEvent.change(screen.getByTestId("cover-chooser"), {
        target: { files: [new File(["x"], "c.png", { type: "image/png" })] },
      });
    });
    expect(changes).toHaveLength(1);
    expect(last()).toMatchObject({
      showCover: true,
      coverImageUrl: `asset://localhost/${encodeURIComponent("/data/uploads/x.png")}`,
    });
    respondWith(() => {
      throw "disk full";
    });
    await act(async () => {
      fireEvent.change(screen.getByTestId("cover-chooser"), {
        target: { files: [new File(["x"], "c.png", { type: "image/png" })] },
      });
    });
    expect(screen.getByText("Upload failed. Please try again.")).toBeTruthy();
    expect(changes).toHaveLength(1);
  });

  it("edits a matter text in its dialog: Escape drops, Save stores", async () => {
    open({ showDedicationPage: true, dedicationText: "" }, "Content");
    fireEvent.click(screen.getByText("Write dedication"));
    const dialog = screen.getByRole("dialog", { name: "Dedication" });
    expect(within(dialog).getByText("0 words")).toBeTruthy();
    expect(within(dialog).getByText("A personal note to someone special")).toBeTruthy();
    const editor = () =>
      (
        dialog.querySelector(".ProseMirror") as unknown as {
          editor: { commands: { insertContent: (text: string) => void } };
        }
      ).editor;
    await act(async () => editor().commands.insertContent("Hello"));
    expect(within(dialog).getByText("1 word")).toBeTruthy();
    fireEvent.keyDown(window, { key: "Escape" });
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(changes).toEqual([]);
    fireEvent.click(screen.getByText("Write dedication"));
    const again = screen.getByRole("dialog", { name: "Dedication" });
    await act(async () =>
      (
        again.querySelector(".ProseMirror") as unknown as {
          editor: { commands: { insertContent: (text: string) => void } };
        }
      ).editor.commands.insertContent("For my sister"),
    );
    expect(within(again).getByText("3 words")).toBeTruthy();
    fireEvent.click(within(again).getByRole("button", { name: "Save" }));
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(last().dedicationText).toBe("<p>For my sister</p>");
    expect(screen.getByText("Edit dedication")).toBeTruthy();
  });

  it("a failed chapter picture update puts the previous picture back", async () => {
    respondWith((call) => {
      if (call.cmd === "update_chapter") throw "database is locked";
      return call.cmd === "plugin:path|resolve_directory"
        ? "/data"
        : call.cmd === "plugin:path|join"
          ? "/data/uploads/new.png"
          : null;
    });
    const log = vi.spyOn(console, "error").mockImplementation(() => {});
    open({ chapterHeaderOrnament: "custom-image" }, "Design", { bookContent: twoChapters() });
    fireEvent.click(screen.getByText("Manage Chapter Images"));
    const dialog = screen.getByRole("dialog", { name: "Chapter Decorators" });
    await act(async () => {
      fireEvent.click(within(dialog).getAllByText("Clear")[0]);
    });
    expect(bridgeCalls.filter((call) => call.cmd === "update_chapter").map((call) => call.sent)).toEqual([
      { id: "c2", imageUrl: null },
    ]);
    expect(content?.chapters[1].image_url).toBe("asset://localhost/old.png");
    log.mockRestore();
  });
});
