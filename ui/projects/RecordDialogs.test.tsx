import { act, fireEvent, render, screen } from "@testing-library/react";
import type { ReactElement } from "react";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { bridgeCalls, resetBridge, respondWith, type BridgeCall } from "../test/recordingBridge";
import { BookModal } from "./BookModal";
import { ChapterModal } from "./ChapterModal";

vi.mock("../api/bridge", async () => (await import("../test/recordingBridge")).bridgeModule);
// The picture picker stands in as a button that reports one stored picture, and shows its inputs.
vi.mock("../shared/ImageUpload", () => ({
  ImageUpload: (props: { currentUrl?: string | null; size?: number; onUploaded: (url: string) => void }) => (
    <button type="button" onClick={() => props.onUploaded("asset://localhost/new.png")}>
      {`picture ${props.size} ${props.currentUrl ?? "none"}`}
    </button>
  ),
}));

interface DialogCase {
  name: string;
  create: (handlers: Handlers) => ReactElement;
  edit: (handlers: Handlers) => ReactElement;
  getCommand: string;
  createCommand: string;
  updateCommand: string;
  createKeys: Record<string, unknown>;
  textKey: string;
  textPlaceholder: string;
  titlePlaceholder: string;
  stored: Record<string, unknown>;
  headings: [string, string];
  createLabel: string;
  pictureLine: [string, string];
  loadFailed: string;
  saveFailed: string;
}

interface Handlers {
  onClose: () => void;
  onSaved: () => void;
}

const CASES: DialogCase[] = [
  {
    name: "BookModal",
    create: (h) => <BookModal projectId="p1" {...h} />,
    edit: (h) => <BookModal projectId="p1" bookId="b1" {...h} />,
    getCommand: "get_book",
    createCommand: "create_book",
    updateCommand: "update_book",
    createKeys: { projectId: "p1" },
    textKey: "description",
    textPlaceholder: "What is this book about? Key themes, setting, premise...",
    titlePlaceholder: "Book title",
    stored: { id: "b1", title: "Stored book", description: "Stored text", image_url: "asset://localhost/old.png" },
    headings: ["Edit Book", "New Book"],
    createLabel: "Create Book",
    pictureLine: ["picture 280 asset://localhost/old.png", "picture 280 none"],
    loadFailed: "Failed to load book data",
    saveFailed: "Failed to save book",
  },
  {
    name: "ChapterModal",
    create: (h) => <ChapterModal projectId="p1" bookId="b1" {...h} />,
    edit: (h) => <ChapterModal projectId="p1" bookId="b1" chapterId="c1" {...h} />,
    getCommand: "get_chapter",
    createCommand: "create_chapter",
    updateCommand: "update_chapter",
    createKeys: { bookId: "b1" },
    textKey: "summary",
    textPlaceholder: "What happens in this chapter? Key events, turning points...",
    titlePlaceholder: "Chapter title",
    stored: { id: "c1", title: "Stored chapter", summary: "Stored text", image_url: "asset://localhost/old.png" },
    headings: ["Edit Chapter", "New Chapter"],
    createLabel: "Create Chapter",
    pictureLine: ["picture 240 asset://localhost/old.png", "picture 240 none"],
    loadFailed: "Failed to load chapter data",
    saveFailed: "Failed to save chapter",
  },
];

function handlers() {
  return { onClose: vi.fn(), onSaved: vi.fn() };
}

const commands = () => bridgeCalls.map((call) => [call.cmd, call.sent]);

async function renderDialog(element: ReactElement, answer: (call: BridgeCall) => unknown) {
  respondWith(answer);
  let unmount!: () => void;
  await act(async () => {
    unmount = render(element).unmount;
  });
  return unmount;
}

async function save(label: string | RegExp) {
  await act(async () => {
    fireEvent.click(screen.getByRole("button", { name: label }));
  });
}

beforeEach(() => resetBridge());

describe.each(CASES)("$name", (dialog) => {
  const storedId = String(dialog.stored.id);
  const createdRecord = { ...dialog.stored, id: "new-1" };
  const textField = () => screen.getByPlaceholderText(dialog.textPlaceholder) as HTMLTextAreaElement;
  const titleField = () => screen.getByPlaceholderText(dialog.titlePlaceholder) as HTMLInputElement;

  it("in edit mode reads the record once and fills the form", async () => {
    await renderDialog(dialog.edit(handlers()), () => dialog.stored);
    expect(commands()).toEqual([[dialog.getCommand, { id: storedId }]]);
    expect(screen.getByText(dialog.headings[0])).toBeTruthy();
    expect(titleField().value).toBe(dialog.stored.title);
    expect(textField().value).toBe("Stored text");
    expect(screen.getByText(dialog.pictureLine[0])).toBeTruthy();
    expect(screen.getByRole("button", { name: "Save Changes" })).toBeTruthy();
  });

  it("saves an edit with trimmed fields, an emptied text as null and a removed picture as null", async () => {
    const h = handlers();
    await renderDialog(dialog.edit(h), ({ cmd }) =>
      cmd === dialog.getCommand ? { ...dialog.stored, image_url: null } : dialog.stored,
    );
    fireEvent.change(titleField(), { target: { value: "  Renamed  " } });
    fireEvent.change(textField(), { target: { value: "   " } });
    await save("Save Changes");
    expect(commands()[1]).toEqual([
      dialog.updateCommand,
      { id: storedId, title: "Renamed", [dialog.textKey]: null, imageUrl: null },
    ]);
    expect(h.onSaved).toHaveBeenCalledTimes(1);
    expect(h.onClose).not.toHaveBeenCalled();
  });

  it("creates without a picture in one command", async () => {
    const h = handlers();
    await renderDialog(dialog.create(h), () => createdRecord);
    expect(commands()).toEqual([]);
    expect(screen.getByText(dialog.headings[1])).toBeTruthy();
    expect(screen.getByText(dialog.pictureLine[1])).toBeTruthy();
    fireEvent.change(titleField(), { target: { value: " First " } });
    fireEvent.change(textField(), { target: { value: " Some text " } });
    await save(dialog.createLabel);
    expect(commands()).toEqual([
      [dialog.createCommand, { ...dialog.createKeys, title: "First", [dialog.textKey]: "Some text", imageUrl: null }],
    ]);
    expect(h.onSaved).toHaveBeenCalledTimes(1);
  });

  it("creates with a picture, then sends the picture alone to the new record", async () => {
    await renderDialog(dialog.create(handlers()), () => createdRecord);
    fireEvent.change(titleField(), { target: { value: "First" } });
    fireEvent.click(screen.getByText(dialog.pictureLine[1]));
    await save(dialog.createLabel);
    expect(commands()).toEqual([
      [
        dialog.createCommand,
        { ...dialog.createKeys, title: "First", [dialog.textKey]: null, imageUrl: "asset://localhost/new.png" },
      ],
      [dialog.updateCommand, { id: "new-1", imageUrl: "asset://localhost/new.png" }],
    ]);
  });

  it("after a failed picture update, saving again updates the created record instead of creating a second", async () => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    const h = handlers();
    let pictureFails = true;
    await renderDialog(dialog.create(h), ({ cmd }) => {
      if (cmd === dialog.updateCommand && pictureFails) return Promise.reject("database is locked");
      return createdRecord;
    });
    fireEvent.change(titleField(), { target: { value: "First" } });
    fireEvent.click(screen.getByText(dialog.pictureLine[1]));
    await save(dialog.createLabel);
    expect(screen.getByText(dialog.saveFailed)).toBeTruthy();
    expect(h.onSaved).not.toHaveBeenCalled();
    expect(titleField().value).toBe("First");

    pictureFails = false;
    await save(dialog.createLabel);
    expect(commands().map(([cmd]) => cmd)).toEqual([dialog.createCommand, dialog.updateCommand, dialog.updateCommand]);
    expect(commands()[2]).toEqual([
      dialog.updateCommand,
      { id: "new-1", title: "First", [dialog.textKey]: null, imageUrl: "asset://localhost/new.png" },
    ]);
    expect(h.onSaved).toHaveBeenCalledTimes(1);
  });

  it("a failed create shows the save failure, keeps the fields and does not report success", async () => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    const h = handlers();
    await renderDialog(dialog.create(h), () => Promise.reject("FOREIGN KEY constraint failed"));
    fireEvent.change(titleField(), { target: { value: "First" } });
    await save(dialog.createLabel);
    expect(screen.getByText(dialog.saveFailed)).toBeTruthy();
    expect(titleField().value).toBe("First");
    expect(h.onSaved).not.toHaveBeenCalled();
    expect((screen.getByRole("button", { name: dialog.createLabel }) as HTMLButtonElement).disabled).toBe(false);
  });

  it("cannot be submitted with a blank title, by button or by Enter", async () => {
    await renderDialog(dialog.create(handlers()), () => createdRecord);
    fireEvent.change(titleField(), { target: { value: "   " } });
    expect((screen.getByRole("button", { name: dialog.createLabel }) as HTMLButtonElement).disabled).toBe(true);
    await act(async () => {
      fireEvent.submit(titleField().closest("form")!);
    });
    expect(commands()).toEqual([]);
  });

  it("reads Saving... while the save runs", async () => {
    let finish: (value: unknown) => void = () => undefined;
    await renderDialog(dialog.create(handlers()), () => new Promise((resolve) => (finish = resolve)));
    fireEvent.change(titleField(), { target: { value: "First" } });
    await save(dialog.createLabel);
    expect((screen.getByRole("button", { name: "Saving..." }) as HTMLButtonElement).disabled).toBe(true);
    await act(async () => finish(createdRecord));
    expect(screen.getByRole("button", { name: dialog.createLabel })).toBeTruthy();
  });

  it("a failed read shows the load failure and leaves an empty, usable form", async () => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    await renderDialog(dialog.edit(handlers()), () =>
      Promise.reject("no rows returned by a query that expected to return at least one row"),
    );
    expect(screen.getByText(dialog.loadFailed)).toBeTruthy();
    expect(titleField().value).toBe("");
    expect(titleField().disabled).toBe(false);
  });

  it("shows only a spinner while reading", async () => {
    await renderDialog(dialog.edit(handlers()), () => new Promise(() => undefined));
    expect(screen.getByRole("status", { name: "Loading" })).toBeTruthy();
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it("closes from the overlay, × and Cancel, but not from a click inside the panel", async () => {
    const h = handlers();
    await renderDialog(dialog.create(h), () => createdRecord);
    fireEvent.click(screen.getByRole("dialog"));
    expect(h.onClose).not.toHaveBeenCalled();
    fireEvent.click(screen.getByRole("dialog").parentElement!);
    fireEvent.click(screen.getByRole("button", { name: "Close" }));
    fireEvent.click(screen.getByRole("button", { name: "Cancel" }));
    expect(h.onClose).toHaveBeenCalledTimes(3);
  });
});
