// The dialog step the character and place dialogs share, one table of cases for both: the read of
// the edited record and its retry, one save at a time, and the delete that arms before it runs.
import { act, fireEvent, render, screen } from "@testing-library/react";
import type { ReactElement } from "react";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { resetBridge } from "../../test/recordingBridge";
import { CharacterModal } from "./CharacterModal";
import { PlaceModal } from "./PlaceModal";
import { PROJECT, aCharacter, aPlace, answerCommands, commandCalls, deferred } from "./testKit";

vi.mock("../../api/bridge", async () => (await import("../../test/recordingBridge")).bridgeModule);

interface Handlers {
  onClose: () => void;
  onSaved: () => void;
}

interface DialogCase {
  name: string;
  open: (id: string | null, handlers: Handlers) => ReactElement;
  id: string;
  /** What the edited record's reads answer, by command. */
  reads: Record<string, () => unknown>;
  storedName: string;
  createCommand: string;
  created: unknown;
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
    reads: { get_character: () => aCharacter({ id: "ch-1", name: "Mira" }), list_character_relationships: () => [] },
    storedName: "Mira",
    createCommand: "create_character",
    created: aCharacter({ id: "ch-new", name: "Oren" }),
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
    reads: { get_place: () => aPlace({ id: "pl-1", name: "Harbour" }) },
    storedName: "Harbour",
    createCommand: "create_place",
    created: aPlace({ id: "pl-new", name: "Oren" }),
    updateCommand: "update_place",
    deleteCommand: "delete_place",
    loadFailed: "Failed to load place data",
    saveFailed: "Failed to save place",
    deleteFailed: "Failed to delete place",
  },
];

function openDialog(dialog: DialogCase, id: string | null) {
  const handlers = { onClose: vi.fn(), onSaved: vi.fn() };
  render(dialog.open(id, handlers));
  return handlers;
}

const nameField = () => screen.getByLabelText("Name *") as HTMLInputElement;
const calls = (cmd: string) => commandCalls().filter((call) => call.cmd === cmd);

async function click(name: string) {
  await act(async () => {
    fireEvent.click(screen.getByRole("button", { name }));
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
});
