// What the character and place dialogs share, one table of cases for both: the read of the edited
// record and its retry, late replies, the name rule, one save at a time, the picture step, the
// delete that arms before it runs, and closing. What only one dialog has stays in its own file.
import { act, fireEvent, render, screen } from "@testing-library/react";
import type { ReactElement } from "react";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { resetBridge } from "../../test/recordingBridge";
import { CharacterModal } from "./CharacterModal";
import { PlaceModal } from "./PlaceModal";
import {
  PROJECT,
  aCharacter,
  aPlace,
  answerCommands,
  choosePicture,
  commandCalls,
  deferred,
  failWith,
  lastStoredPicture,
} from "./testKit";

vi.mock("../../api/bridge", async () => (await import("../../test/recordingBridge")).bridgeModule);

interface Handlers {
  onClose: () => void;
  onSaved: () => void;
}

interface DialogCase {
  name: string;
  open: (id: string | null, handlers: Handlers) => ReactElement;
  id: string;
  /** The command that reads the edited record itself, and the other reads it makes beside it. */
  readCommand: string;
  reads: Record<string, () => unknown>;
  /** The calls opening the edited record makes, in order. */
  readCalls: { cmd: string; sent: Record<string, unknown> }[];
  storedName: string;
  editTitle: string;
  /** A second stored record, for switching the dialog to while the first read is still out. */
  other: { id: string; record: unknown; name: string };
  createButton: string;
  createCommand: string;
  created: unknown;
  /** The full update a second save sends after the picture step of a create failed. */
  updateAfterPicture: (picture: string) => Record<string, unknown>;
  updateCommand: string;
  deleteCommand: string;
  loadFailed: string;
  saveFailed: string;
  deleteFailed: string;
}

const CASES: DialogCase[] = [
  {
    name: "CharacterModal",
    open: (id, h) => <CharacterModal projectId={PROJECT} characterId={id} characters={[]} {...h} />,
    id: "ch-1",
    readCommand: "get_character",
    reads: { get_character: () => aCharacter({ id: "ch-1", name: "Mira" }), list_character_relationships: () => [] },
    readCalls: [
      { cmd: "get_character", sent: { id: "ch-1" } },
      { cmd: "list_character_relationships", sent: { characterId: "ch-1" } },
    ],
    storedName: "Mira",
    editTitle: "Edit Character",
    other: { id: "ch-2", record: aCharacter({ id: "ch-2", name: "Tomas" }), name: "Tomas" },
    createButton: "Create Character",
    createCommand: "create_character",
    created: aCharacter({ id: "ch-new", name: "Oren" }),
    updateAfterPicture: (picture) => ({
      id: "ch-new",
      name: "Oren",
      role: "Supporting",
      description: null,
      appearance: null,
      traits: [],
      backstory: null,
      avatarUrl: picture,
    }),
    updateCommand: "update_character",
    deleteCommand: "delete_character",
    loadFailed: "Failed to load character data",
    saveFailed: "Failed to save character",
    deleteFailed: "Failed to delete character",
  },
  {
    name: "PlaceModal",
    open: (id, h) => <PlaceModal projectId={PROJECT} placeId={id} {...h} />,
    id: "pl-1",
    readCommand: "get_place",
    reads: { get_place: () => aPlace({ id: "pl-1", name: "Harbour" }) },
    readCalls: [{ cmd: "get_place", sent: { id: "pl-1" } }],
    storedName: "Harbour",
    editTitle: "Edit Place",
    other: { id: "pl-2", record: aPlace({ id: "pl-2", name: "Moor" }), name: "Moor" },
    createButton: "Create Place",
    createCommand: "create_place",
    created: aPlace({ id: "pl-new", name: "Oren" }),
    updateAfterPicture: (picture) => ({
      id: "pl-new",
      name: "Oren",
      description: null,
      atmosphere: null,
      imageUrl: picture,
    }),
    updateCommand: "update_place",
    deleteCommand: "delete_place",
    loadFailed: "Failed to load place data",
    saveFailed: "Failed to save place",
    deleteFailed: "Failed to delete place",
  },
];

function openDialog(dialog: DialogCase, id: string | null) {
  const handlers = { onClose: vi.fn(), onSaved: vi.fn() };
  const view = render(dialog.open(id, handlers));
  return { ...handlers, rerender: (next: string | null) => view.rerender(dialog.open(next, handlers)) };
}

const nameField = () => screen.getByLabelText("Name *") as HTMLInputElement;
const calls = (cmd: string) => commandCalls().filter((call) => call.cmd === cmd);

async function click(name: string) {
  await act(async () => {
    fireEvent.click(screen.getByRole("button", { name }));
  });
}

async function submit() {
  await act(async () => {
    fireEvent.submit(nameField().closest("form")!);
  });
}

beforeEach(() => resetBridge());

describe.each(CASES)("$name", (dialog) => {
  it("reads the edited record once and fills the form", async () => {
    answerCommands(dialog.reads);
    openDialog(dialog, dialog.id);
    expect(((await screen.findByLabelText("Name *")) as HTMLInputElement).value).toBe(dialog.storedName);
    for (const command of Object.keys(dialog.reads)) expect(calls(command)).toHaveLength(1);
  });

  it("after a failed read shows its text and reads again on Retry", async () => {
    let failing = true;
    const reads = Object.fromEntries(
      Object.entries(dialog.reads).map(([command, answer]) => [
        command,
        () => (failing ? Promise.reject("database is locked") : answer()),
      ]),
    );
    answerCommands(reads);
    openDialog(dialog, dialog.id);
    expect(await screen.findByText(dialog.loadFailed)).toBeTruthy();
    failing = false;
    await click("Retry");
    expect(nameField().value).toBe(dialog.storedName);
    expect(screen.queryByText(dialog.loadFailed)).toBeNull();
  });

  it("creates once however often Create is pressed while the first save runs", async () => {
    const answer = deferred<unknown>();
    answerCommands({ [dialog.createCommand]: () => answer.promise });
    const { onSaved } = openDialog(dialog, null);
    fireEvent.change(nameField(), { target: { value: "Oren" } });
    const form = nameField().closest("form")!;
    await act(async () => {
      fireEvent.submit(form);
      fireEvent.submit(form);
    });
    await act(async () => answer.resolve(dialog.created));
    expect(calls(dialog.createCommand)).toHaveLength(1);
    expect(onSaved).toHaveBeenCalledTimes(1);
  });

  it("shows its save text when the save fails, and a second save after a create updates that record", async () => {
    let created = false;
    answerCommands({
      [dialog.createCommand]: () => {
        created = true;
        return dialog.created;
      },
      [dialog.updateCommand]: () => {
        throw "disk full";
      },
    });
    const { onSaved } = openDialog(dialog, null);
    fireEvent.change(nameField(), { target: { value: "Oren" } });
    await act(async () => {
      fireEvent.submit(nameField().closest("form")!);
    });
    expect(created).toBe(true);
    expect(onSaved).toHaveBeenCalledTimes(1);
    expect(screen.queryByText(dialog.saveFailed)).toBeNull();
    // The record exists now: saving again from the same dialog must not create a second one.
    await act(async () => {
      fireEvent.submit(nameField().closest("form")!);
    });
    expect(calls(dialog.createCommand)).toHaveLength(1);
    expect(calls(dialog.updateCommand)).toHaveLength(1);
    expect(screen.getByText(dialog.saveFailed)).toBeTruthy();
    expect(onSaved).toHaveBeenCalledTimes(1);
  });

  it("deletes only on the second click, and stays armed after a failed delete", async () => {
    let deletes = 0;
    answerCommands({
      ...dialog.reads,
      [dialog.deleteCommand]: () => {
        if (deletes++ === 0) throw "database is locked";
        return null;
      },
    });
    const { onSaved } = openDialog(dialog, dialog.id);
    await screen.findByLabelText("Name *");
    await click("Delete");
    expect(calls(dialog.deleteCommand)).toEqual([]);
    await click("Confirm Delete");
    expect(screen.getByText(dialog.deleteFailed)).toBeTruthy();
    expect(onSaved).not.toHaveBeenCalled();
    await click("Confirm Delete");
    expect(calls(dialog.deleteCommand)).toEqual([
      { cmd: dialog.deleteCommand, sent: { id: dialog.id } },
      { cmd: dialog.deleteCommand, sent: { id: dialog.id } },
    ]);
    expect(onSaved).toHaveBeenCalledTimes(1);
    expect((screen.getByRole("button", { name: "Deleting..." }) as HTMLButtonElement).disabled).toBe(true);
  });

  it("shows only a spinner while loading, which a click does not close, then the stored record", async () => {
    const reply = deferred<unknown>();
    answerCommands({ ...dialog.reads, [dialog.readCommand]: () => reply.promise });
    const { onClose } = openDialog(dialog, dialog.id);
    expect(screen.getByTestId("dialog-loading")).toBeTruthy();
    expect(screen.queryByRole("dialog")).toBeNull();
    fireEvent.mouseDown(screen.getByTestId("dialog-loading"));
    fireEvent.click(screen.getByTestId("dialog-loading"));
    expect(onClose).not.toHaveBeenCalled();
    expect(commandCalls()).toEqual(dialog.readCalls);

    await act(async () => reply.resolve(dialog.reads[dialog.readCommand]()));
    expect(screen.getByText(dialog.editTitle)).toBeTruthy();
    expect(nameField().value).toBe(dialog.storedName);
  });

  it("drops a late reply about the record it was showing before", async () => {
    const first = deferred<unknown>();
    answerCommands({
      ...dialog.reads,
      [dialog.readCommand]: (sent) => (sent.id === dialog.id ? first.promise : dialog.other.record),
    });
    const { rerender } = openDialog(dialog, dialog.id);
    rerender(dialog.other.id);
    expect(await screen.findByDisplayValue(dialog.other.name)).toBeTruthy();
    await act(async () => first.resolve(dialog.reads[dialog.readCommand]()));
    expect(nameField().value).toBe(dialog.other.name);
  });

  it.each([
    ["empty", ""],
    ["only spaces", "   "],
  ])("a name that is %s keeps the submit disabled and Enter does nothing", async (_label, name) => {
    answerCommands({});
    openDialog(dialog, null);
    fireEvent.change(nameField(), { target: { value: name } });
    expect((screen.getByRole("button", { name: dialog.createButton }) as HTMLButtonElement).disabled).toBe(true);
    await submit();
    expect(commandCalls()).toEqual([]);
  });

  it("shows its own text when the create fails and keeps what was typed", async () => {
    answerCommands({ [dialog.createCommand]: failWith("FOREIGN KEY constraint failed") });
    const { onSaved } = openDialog(dialog, null);
    fireEvent.change(nameField(), { target: { value: "Oren" } });
    await click(dialog.createButton);
    expect(screen.getByText(dialog.saveFailed)).toBeTruthy();
    expect(screen.queryByText(/FOREIGN KEY/)).toBeNull();
    expect(nameField().value).toBe("Oren");
    expect(onSaved).not.toHaveBeenCalled();
  });

  it("after the picture step of a create fails, a second save updates the created record", async () => {
    let pictureUpdates = 0;
    answerCommands({
      [dialog.createCommand]: () => dialog.created,
      [dialog.updateCommand]: (sent) => {
        if (Object.keys(sent).length === 2 && pictureUpdates++ === 0) throw "database is locked";
        return dialog.created;
      },
    });
    const { onSaved } = openDialog(dialog, null);
    await choosePicture();
    const picture = lastStoredPicture();
    fireEvent.change(nameField(), { target: { value: "Oren" } });
    await click(dialog.createButton);
    expect(screen.getByText(dialog.saveFailed)).toBeTruthy();
    expect(screen.queryByText("database is locked")).toBeNull();
    expect(onSaved).not.toHaveBeenCalled();

    await click(dialog.createButton);
    expect(calls(dialog.createCommand)).toHaveLength(1);
    expect(commandCalls().at(-1)).toEqual({ cmd: dialog.updateCommand, sent: dialog.updateAfterPicture(picture) });
    expect(screen.queryByText(dialog.saveFailed)).toBeNull();
    expect(onSaved).toHaveBeenCalledTimes(1);
  });

  it("closes from the overlay and the cross, not on a click inside the panel or one that began inside it", async () => {
    answerCommands(dialog.reads);
    const { onClose } = openDialog(dialog, dialog.id);
    await screen.findByLabelText("Name *");
    fireEvent.mouseDown(nameField());
    fireEvent.click(nameField());
    fireEvent.mouseDown(nameField());
    fireEvent.click(screen.getByTestId("dialog-overlay"));
    expect(onClose).not.toHaveBeenCalled();

    const overlay = screen.getByTestId("dialog-overlay");
    await act(async () => {
      fireEvent.mouseDown(overlay);
      fireEvent.click(overlay);
    });
    expect(onClose).toHaveBeenCalledTimes(1);
    await click("Close dialog");
    expect(onClose).toHaveBeenCalledTimes(2);
    expect(commandCalls()).toEqual(dialog.readCalls);
  });
});
