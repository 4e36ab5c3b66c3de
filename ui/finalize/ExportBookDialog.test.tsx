import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { bridgeCalls, resetBridge, respondWith, type BridgeCall } from "../test/recordingBridge";
import { SMALL_BOOK } from "../test/exportBooks";
import { ExportBookDialog } from "./ExportBookDialog";
import { resolveExportLayout } from "./exportLayout";

vi.mock("../api/bridge", async () => (await import("../test/recordingBridge")).bridgeModule);

const PROJECT = "p1";
const BOOKS = [
  { id: "b1", title: "The Salt Road" },
  { id: "b2", title: "Second" },
];

interface Answers {
  stored?: unknown;
  revisions?: unknown[] | "fail";
  revision?: unknown | "fail";
  savePath?: string | null;
  exportData?: unknown | "fail";
}

function answer(answers: Answers) {
  respondWith((call: BridgeCall) => {
    switch (call.cmd) {
      case "get_export_data":
        if (answers.exportData === "fail") throw "no rows returned by a query that expected to return at least one row";
        return answers.exportData ?? SMALL_BOOK;
      case "get_book_layout_settings":
        return { layoutSettings: answers.stored ?? null, coverImageUrl: null };
      case "list_book_revisions":
        if (answers.revisions === "fail") throw "database is locked";
        return answers.revisions ?? [];
      case "get_book_revision":
        if (answers.revision === "fail") throw "no rows returned by a query that expected to return at least one row";
        return answers.revision;
      case "plugin:dialog|save":
        return answers.savePath === undefined ? "/home/author/out" : answers.savePath;
      default:
        return null;
    }
  });
}

function writtenText(): string | null {
  const write = bridgeCalls.find((call) => call.cmd === "plugin:fs|write_file");
  return write ? new TextDecoder().decode(write.body) : null;
}

function renderDialog(books = BOOKS) {
  const onClose = vi.fn();
  render(<ExportBookDialog open projectId={PROJECT} books={books} onClose={onClose} />);
  return { onClose };
}

const press = (name: string) => fireEvent.click(screen.getByRole("button", { name }));
const choose = (name: RegExp) => fireEvent.click(screen.getByRole("radio", { name }));

beforeEach(() => {
  resetBridge();
  localStorage.clear();
});

afterEach(() => vi.useRealTimers());

describe("ExportBookDialog", () => {
  it("draws nothing while closed", () => {
    const { container } = render(
      <ExportBookDialog open={false} projectId={PROJECT} books={BOOKS} onClose={() => {}} />,
    );
    expect(container.innerHTML).toBe("");
  });

  it("offers the books, styles and formats, and disables export without a book", () => {
    renderDialog([]);
    expect(screen.getByRole("heading").textContent).toBe("Export Book");
    expect(screen.getByRole("combobox").querySelectorAll("option")).toHaveLength(0);
    expect(screen.getAllByRole("radio").map((radio) => radio.textContent)).toEqual([
      "PlainClean text, no formatting",
      "FinalizedCurrent layout settings",
      "From RevisionSaved layout snapshot",
      "TXTPlain text file",
      "DOCXMicrosoft Word",
      "EPUBE-book format",
    ]);
    expect(screen.getByRole("button", { name: "Export" })).toHaveProperty("disabled", true);
  }, 15_000);

  it.each([
    [
      "the Finalize tab's mirror of the book",
      { "finalize-layout:p1:b1": JSON.stringify({ authorName: "Mirror", showHalfTitle: false }) },
      { authorName: "Stored" },
      "by Mirror",
    ],
    [
      "the older per-project mirror",
      { "finalize-layout:p1": JSON.stringify({ authorName: "Legacy" }) },
      undefined,
      "by Legacy",
    ],
    ["the stored layout when this machine has no mirror", {}, { authorName: "Stored" }, "by Stored"],
    [
      "the stored layout when the mirror is not JSON",
      { "finalize-layout:p1:b1": "{broken" },
      { authorName: "Stored" },
      "by Stored",
    ],
    ["the defaults with neither", {}, undefined, "THE SALT ROAD"],
  ])("exports Finalized from %s", async (_label, mirror, stored, expected) => {
    for (const [key, value] of Object.entries(mirror)) localStorage.setItem(key, value);
    answer({ stored });
    renderDialog();
    press("Export");
    await screen.findByText("Exported as TXT successfully!");
    expect(writtenText()).toContain(expected);
    if (expected === "THE SALT ROAD") expect(writtenText()).not.toContain("by ");
  });

  it("reads the chosen book with its format and writes the chosen format", async () => {
    answer({});
    renderDialog();
    fireEvent.change(screen.getByRole("combobox"), { target: { value: "b2" } });
    choose(/^DOCX/);
    press("Export");
    await screen.findByText("Exported as DOCX successfully!", {}, { timeout: 15_000 });
    expect(bridgeCalls.find((call) => call.cmd === "get_export_data")!.sent).toEqual({ bookId: "b2" });
    const write = bridgeCalls.find((call) => call.cmd === "plugin:fs|write_file")!;
    expect(String.fromCharCode(...write.body!.slice(0, 2))).toBe("PK");
    expect(bridgeCalls.find((call) => call.cmd === "plugin:dialog|save")!.sent).toEqual({
      options: { defaultPath: "The_Salt_Road.docx", filters: [{ name: "DOCX", extensions: ["docx"] }] },
    });
  }, 20_000);

  it("shows nothing and writes nothing when the save dialog is cancelled", async () => {
    answer({ savePath: null });
    renderDialog();
    press("Export");
    await waitFor(() => expect(screen.getByRole("button", { name: "Export" })).toHaveProperty("disabled", false));
    expect(bridgeCalls.map((call) => call.cmd)).toContain("plugin:dialog|save");
    expect(writtenText()).toBeNull();
    expect(screen.queryByRole("alert")).toBeNull();
    expect(screen.queryByRole("status")).toBeNull();
  });

  it.each([["the command's text", "fail", "no rows returned by a query that expected to return at least one row"]])(
    "shows a failed book read as %s and stays usable",
    async (_label, exportData, line) => {
      answer({ exportData });
      renderDialog();
      press("Export");
      expect((await screen.findByRole("alert")).textContent).toBe(line);
      expect(screen.getByRole("button", { name: "Export" })).toHaveProperty("disabled", false);
    },
  );

  it("clears the success line after three seconds and replaces it on the next export", async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    answer({});
    renderDialog();
    press("Export");
    await screen.findByText("Exported as TXT successfully!");
    await act(async () => vi.advanceTimersByTime(2000));
    choose(/^Plain/);
    press("Export");
    await waitFor(() => expect(bridgeCalls.filter((call) => call.cmd === "plugin:fs|write_file")).toHaveLength(2));
    await screen.findByText("Exported as TXT successfully!");
    await act(async () => vi.advanceTimersByTime(2000));
    expect(screen.getByRole("status").textContent).toBe("Exported as TXT successfully!");
    await act(async () => vi.advanceTimersByTime(1100));
    expect(screen.queryByRole("status")).toBeNull();
  });

  it("lists no revisions with a hint and keeps export disabled", async () => {
    answer({ revisions: [] });
    renderDialog();
    choose(/^From Revision/);
    await screen.findByText("No saved revisions");
    expect(screen.getByText("Save a revision in the Finalize tab first")).toBeTruthy();
    expect(screen.getByRole("button", { name: "Export" })).toHaveProperty("disabled", true);
  });

  it("chooses the newest revision and exports with its layout", async () => {
    answer({
      revisions: [
        { id: "r2", name: "Final", notes: null, created_at: "2026-03-04T10:00:00.000000Z" },
        { id: "r1", name: "Draft", notes: null, created_at: "" },
      ],
      revision: {
        id: "r2",
        name: "Final",
        layoutSettings: { authorName: "From Revision" },
        coverImageUrl: null,
        notes: null,
        createdAt: "",
      },
    });
    renderDialog();
    choose(/^From Revision/);
    const list = await screen.findByRole("combobox", { name: "Revision" });
    const options = Array.from(list.querySelectorAll("option")).map((option) => option.textContent);
    expect(options[0]).toMatch(/^Final \u2014 .*2026/);
    expect(options[1]).toBe("Draft");
    press("Export");
    await screen.findByText("Exported as TXT successfully!");
    expect(bridgeCalls.find((call) => call.cmd === "get_book_revision")!.sent).toEqual({ revisionId: "r2" });
    expect(writtenText()).toContain("by From Revision");
  });

  it("goes on with the defaults when the revision cannot be read, showing both lines", async () => {
    answer({ revisions: [{ id: "r1", name: "Gone", notes: null, created_at: "" }], revision: "fail" });
    renderDialog();
    choose(/^From Revision/);
    await screen.findByRole("combobox", { name: "Revision" });
    press("Export");
    await screen.findByText("Exported as TXT successfully!");
    expect(screen.getByRole("alert").textContent).toBe("Failed to load revision settings. Using default layout.");
  });
});

describe("resolveExportLayout", () => {
  it.each([
    ["line", "simple-line"],
    ["asterisks", "asterism"],
    ["star", "star"],
  ])("renames a revision's separator %j to %j", async (stored, used) => {
    answer({ revision: { layoutSettings: { sectionSeparator: stored } } });
    const { layout } = await resolveExportLayout({
      style: "revision",
      projectId: PROJECT,
      bookId: "b1",
      revisionId: "r1",
      storage: localStorage,
    });
    expect(layout.sectionSeparator).toBe(used);
  });

  it.each([
    ["an absurd font size", { fontSize: 1e9 }, "fontSize", 11],
    [
      "a remote picture",
      { sectionSeparatorImageUrl: "https://remote.example/x.png" },
      "sectionSeparatorImageUrl",
      null,
    ],
  ])("normalises a mirrored layout with %s", async (_label, mirrored, member, value) => {
    localStorage.setItem("finalize-layout:p1:b1", JSON.stringify(mirrored));
    const { layout } = await resolveExportLayout({
      style: "finalized",
      projectId: PROJECT,
      bookId: "b1",
      revisionId: null,
      storage: localStorage,
    });
    expect(layout[member]).toBe(value);
  });

  it("uses the plain layout for Plain", async () => {
    const { layout } = await resolveExportLayout({
      style: "plain",
      projectId: PROJECT,
      bookId: "b1",
      revisionId: null,
      storage: localStorage,
    });
    expect([layout.fontSize, layout.sectionSeparator, layout.showTitlePage, layout.showCopyrightPage]).toEqual([
      12,
      "blank-line",
      true,
      false,
    ]);
    expect(bridgeCalls).toEqual([]);
  });
});
