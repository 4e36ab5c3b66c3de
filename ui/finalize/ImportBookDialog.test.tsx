import { act, fireEvent, render, screen } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import * as api from "../api";
import { ImportBookDialog, bookNameOf } from "./ImportBookDialog";

// The real refusal, observable: one test holds the answer back to see the progress shown meanwhile.
vi.mock("../api", async (importOriginal) => {
  const real = await importOriginal<typeof import("../api")>();
  return { ...real, startImport: vi.fn(real.startImport) };
});

const AI = "AI features are not available in Quorvel Tindlewick.";
const text = (length: number) => "x".repeat(length);
const file = (name: string, content: string, type = "text/plain") => new File([content], name, { type });

function renderDialog(open = true) {
  const props = { projectId: "p1", onClose: vi.fn(), onImported: vi.fn() };
  const view = render(<ImportBookDialog open={open} {...props} />);
  return { ...props, rerender: (next: boolean) => view.rerender(<ImportBookDialog open={next} {...props} />) };
}

const pick = (...files: File[]) => fireEvent.change(screen.getByTestId("manuscript-input"), { target: { files } });
const drop = (...files: File[]) => fireEvent.drop(screen.getByTestId("drop-zone"), { dataTransfer: { files } });

describe("bookNameOf", () => {
  it.each([
    ["Novel.TXT", "Novel"],
    ["novel.txt", "novel"],
    ["notes.text", "notes.text"],
    ["a.txt.txt", "a.txt"],
  ])("%j becomes the book %j", (name, book) => {
    expect(bookNameOf(name)).toBe(book);
  });
});

describe("ImportBookDialog", () => {
  it("draws nothing while closed", () => {
    renderDialog(false);
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it.each([
    ["too short", text(499), '"short.txt" is too short (minimum 500 characters).'],
    ["too large", text(5_000_001), '"short.txt" is too large (maximum 5MB).'],
  ])("refuses a file that is %s before any book is started", async (_label, content, line) => {
    const { onImported } = renderDialog();
    pick(file("short.txt", content));
    fireEvent.click(screen.getByRole("button", { name: "Import Book" }));
    expect((await screen.findByRole("alert")).textContent).toBe(line);
    expect(screen.queryByText(/Starting AI analysis/)).toBeNull();
    expect(onImported).not.toHaveBeenCalled();
  });

  it("says a three-file import is unavailable and keeps the files for another try", async () => {
    const { onImported, onClose } = renderDialog();
    pick(file("One.txt", text(500)), file("Two.txt", text(600)));
    drop(file("Three.TXT", text(2048), "text/plain"));
    expect(screen.getAllByRole("listitem").map((item) => item.textContent)).toEqual([
      "📄One.txt0 KB✕",
      "📄Two.txt1 KB✕",
      "📄Three.TXT2 KB✕",
      "Click or drop to add more files",
    ]);
    expect(screen.getByText(/^AI will analyze your manuscripts and add them as books/)).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Import 3 Books" }));
    expect((await screen.findByRole("alert")).textContent).toBe(AI);
    expect(screen.getAllByRole("listitem")).toHaveLength(4);
    expect(screen.queryByRole("progressbar")).toBeNull();
    expect(screen.getByRole("button", { name: "Import 3 Books" })).toHaveProperty("disabled", false);
    expect(onImported).not.toHaveBeenCalled();
    expect(onClose).not.toHaveBeenCalled();
  });

  it("tells which book is starting until the service answers, naming the book after its file", async () => {
    let refuse: (failure: Error) => void = () => {};
    vi.mocked(api.startImport).mockImplementationOnce(() => new Promise((_resolve, reject) => (refuse = reject)));
    renderDialog();
    pick(file("Novel.TXT", text(500)), file("b.txt", text(500)), file("c.txt", text(500)));
    fireEvent.click(screen.getByRole("button", { name: "Import 3 Books" }));
    await screen.findByText("Book 1 of 3: Starting AI analysis...");
    expect(screen.getByText("Book 1 of 3")).toBeTruthy();
    expect(screen.getByRole("progressbar").getAttribute("aria-valuenow")).toBe("8");
    expect(screen.getByRole("button", { name: "Importing 3 books..." })).toHaveProperty("disabled", true);
    expect(screen.getByRole("button", { name: "Close" })).toHaveProperty("disabled", true);
    expect(api.startImport).toHaveBeenCalledWith("p1", text(500), "Novel");
    await act(async () => refuse(new Error(AI)));
    expect(screen.getByRole("alert").textContent).toBe(AI);
    expect(screen.queryByText(/Starting AI analysis/)).toBeNull();
  });

  it("refuses a dropped file that is not plain text, and removes a file with its button", () => {
    renderDialog();
    drop(file("notes.md", "# x", "text/markdown"));
    expect(screen.getByRole("alert").textContent).toBe("Please drop .txt files");
    pick(file("a.txt", text(10)), file("b.txt", text(10)));
    expect(screen.queryByRole("alert")).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Remove a.txt" }));
    expect(screen.getAllByRole("listitem").map((item) => item.textContent)).toEqual([
      "📄b.txt0 KB✕",
      "Click or drop to add more files",
    ]);
    expect(screen.getByRole("button", { name: "Import Book" })).toBeTruthy();
  });

  it("shows the same files and error after closing and opening again", async () => {
    const { rerender } = renderDialog();
    pick(file("Novel.txt", text(700)));
    fireEvent.click(screen.getByRole("button", { name: "Import Book" }));
    await screen.findByRole("alert");
    rerender(false);
    expect(screen.queryByRole("dialog")).toBeNull();
    rerender(true);
    expect(screen.getByRole("alert").textContent).toBe(AI);
    expect(screen.getByText("Novel.txt")).toBeTruthy();
  });

  it("starts with an empty drop zone and a disabled import", () => {
    renderDialog();
    expect(screen.getByText("Drop .txt files here or click to browse")).toBeTruthy();
    expect(screen.getByText("Each file becomes a new book in this project")).toBeTruthy();
    expect(screen.getByRole("button", { name: "Import Book" })).toHaveProperty("disabled", true);
  });
});
