import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { beforeEach, describe, expect, it, vi } from "vitest";
import type { Character } from "../../api/records";
import { resetBridge } from "../../test/recordingBridge";
import { CharacterModal } from "./CharacterModal";
import {
  PROJECT,
  aCharacter,
  aRelationship,
  answerCommands,
  choosePicture,
  commandCalls,
  failWith,
  lastStoredPicture,
} from "./testKit";

vi.mock("../../api/bridge", async () => (await import("../../test/recordingBridge")).bridgeModule);

const MIRA = aCharacter({
  id: "ch-mira",
  name: "Mira",
  role: "Protagonist",
  description: "A cartographer",
  appearance: "Ink on her fingers",
  traits: ["curious", "stubborn"],
  backstory: "Grew up at sea",
  avatar_url: "asset://localhost/mira.png",
});
const TOMAS = aCharacter({ id: "ch-tomas", name: "Tomas" });
const ODA = aCharacter({ id: "ch-oda", name: "Oda" });
const CAST: Character[] = [MIRA, TOMAS, ODA];

function renderDialog(characterId: string | null = null, characters: Character[] = CAST) {
  const onClose = vi.fn();
  const onSaved = vi.fn();
  const view = render(
    <CharacterModal
      projectId={PROJECT}
      characterId={characterId}
      characters={characters}
      onClose={onClose}
      onSaved={onSaved}
    />,
  );
  return { onClose, onSaved, view };
}

function answerStored(
  more: Record<string, (sent: Record<string, unknown>) => unknown> = {},
  relationships: unknown[] = [],
) {
  answerCommands({ get_character: () => MIRA, list_character_relationships: () => relationships, ...more });
}

const field = (label: string) => screen.getByLabelText(label) as HTMLInputElement;
const type = (label: string, text: string) => fireEvent.change(field(label), { target: { value: text } });
const button = (name: string | RegExp) => screen.getByRole("button", { name }) as HTMLButtonElement;

async function click(name: string | RegExp) {
  await act(async () => {
    fireEvent.click(button(name));
  });
}

function showTab(name: RegExp) {
  fireEvent.click(screen.getByRole("tab", { name }));
}

function chips(): string[] {
  return screen.queryAllByRole("listitem").map((item) => item.textContent ?? "");
}

async function addTrait(text: string, how: "enter" | "button") {
  type("Traits", text);
  await act(async () => {
    if (how === "enter") fireEvent.keyDown(field("Traits"), { key: "Enter" });
    else fireEvent.click(button("Add"));
  });
}

beforeEach(() => {
  resetBridge();
});

describe("CharacterModal, new character", () => {
  it("offers no relationships and no delete, and creates with empty texts left out", async () => {
    answerCommands({ create_character: () => aCharacter({ id: "ch-new", name: "Ilse" }) });
    const { onSaved } = renderDialog();
    expect(screen.getByText("New Character")).toBeTruthy();
    expect(screen.queryByRole("tab", { name: /Relationships/ })).toBeNull();
    expect(screen.queryByRole("button", { name: "Delete" })).toBeNull();
    expect(field("Role").value).toBe("Supporting");

    type("Name *", "  Ilse ");
    type("Appearance", "   ");
    type("Description", " Keeps the lighthouse ");
    showTab(/Personality/);
    await addTrait("patient", "enter");
    await click("Create Character");

    expect(commandCalls()).toEqual([
      {
        cmd: "create_character",
        sent: {
          projectId: PROJECT,
          name: "Ilse",
          role: "Supporting",
          description: "Keeps the lighthouse",
          appearance: null,
          traits: ["patient"],
          backstory: null,
        },
      },
    ]);
    expect(onSaved).toHaveBeenCalledTimes(1);
  });

  it("stores a portrait chosen before the first save by an update that carries it alone", async () => {
    answerCommands({
      create_character: () => aCharacter({ id: "ch-new", name: "Ilse" }),
      update_character: () => aCharacter({ id: "ch-new", name: "Ilse" }),
    });
    const { onSaved } = renderDialog();
    await choosePicture();
    const portrait = lastStoredPicture();
    type("Name *", "Ilse");
    await click("Create Character");

    const calls = commandCalls();
    expect(calls.map((call) => call.cmd)).toEqual(["create_character", "update_character"]);
    expect(calls[0].sent).not.toHaveProperty("avatarUrl");
    expect(calls[1].sent).toEqual({ id: "ch-new", avatarUrl: portrait });
    expect(onSaved).toHaveBeenCalledTimes(1);
  });
});

describe("CharacterModal traits", () => {
  it.each([
    {
      label: "a new trait is appended trimmed",
      typed: "  brave ",
      how: "enter",
      chips: ["curious", "stubborn", "brave"],
    },
    { label: "a listed trait is not repeated", typed: "curious", how: "button", chips: ["curious", "stubborn"] },
    {
      label: "other capitals make a new trait",
      typed: "Curious",
      how: "button",
      chips: ["curious", "stubborn", "Curious"],
    },
    { label: "a blank trait is ignored", typed: "   ", how: "enter", chips: ["curious", "stubborn"] },
  ] as const)("$label, and the field is emptied", async ({ typed, how, chips: expected }) => {
    answerStored();
    renderDialog("ch-mira");
    await screen.findByLabelText("Name *");
    showTab(/Personality/);
    await addTrait(typed, how);
    expect(chips()).toEqual(expected);
    expect(field("Traits").value).toBe("");
    expect(commandCalls().map((call) => call.cmd)).toEqual(["get_character", "list_character_relationships"]);
  });

  it("removes a trait by its cross and saves the list with the character, Enter never submitting", async () => {
    answerStored({ update_character: () => MIRA });
    const { onSaved } = renderDialog("ch-mira");
    await screen.findByLabelText("Name *");
    showTab(/Personality/);
    fireEvent.click(button("Remove curious"));
    await addTrait("loyal", "enter");
    expect(onSaved).not.toHaveBeenCalled();

    await click("Save Changes");
    expect(commandCalls().at(-1)?.sent).toMatchObject({ traits: ["stubborn", "loyal"] });
    expect(onSaved).toHaveBeenCalledTimes(1);
  });
});

describe("CharacterModal, stored character", () => {
  it("fills every stored field", async () => {
    answerStored();
    renderDialog("ch-mira");
    await screen.findByLabelText("Name *");
    expect(field("Name *").value).toBe("Mira");
    expect(field("Role").value).toBe("Protagonist");
    expect(field("Description").value).toBe("A cartographer");
    expect((screen.getByAltText("Upload preview") as HTMLImageElement).src).toBe("asset://localhost/mira.png");
  });

  it.each([
    {
      label: "emptied texts are sent as null, the rest trimmed",
      edit: { "Name *": " Mira Vale ", Appearance: "  ", Description: " Maps the coast " },
      sent: { name: "Mira Vale", description: "Maps the coast", appearance: null, backstory: "Grew up at sea" },
    },
    {
      label: "an unchanged character is sent whole",
      edit: {},
      sent: {
        name: "Mira",
        description: "A cartographer",
        appearance: "Ink on her fingers",
        backstory: "Grew up at sea",
      },
    },
  ])("saves every field from any tab: $label", async ({ edit, sent }) => {
    answerStored({ update_character: () => MIRA });
    const { onSaved } = renderDialog("ch-mira");
    await screen.findByLabelText("Name *");
    for (const [label, text] of Object.entries(edit)) type(label, text);
    showTab(/Personality/);
    await click("Save Changes");
    expect(commandCalls().at(-1)).toEqual({
      cmd: "update_character",
      sent: {
        id: "ch-mira",
        role: "Protagonist",
        traits: ["curious", "stubborn"],
        avatarUrl: "asset://localhost/mira.png",
        ...sent,
      },
    });
    expect(onSaved).toHaveBeenCalledTimes(1);
  });

  it.each([
    { stored: "Comic relief", shown: "Comic relief" },
    { stored: "", shown: "Supporting" },
    { stored: null, shown: "Supporting" },
  ])("a stored role of $stored is shown and sent back as $shown", async ({ stored, shown }) => {
    answerCommands({
      get_character: () => ({ ...TOMAS, role: stored }),
      list_character_relationships: () => [],
      update_character: () => TOMAS,
    });
    renderDialog("ch-tomas");
    await screen.findByLabelText("Name *");
    expect(field("Role").value).toBe(shown);
    await click("Save Changes");
    expect(commandCalls().at(-1)?.sent).toMatchObject({ role: shown, avatarUrl: null });
  });

  it.each([
    [
      "the character",
      { get_character: failWith("no rows returned by a query that expected to return at least one row") },
    ],
    ["its relationships", { list_character_relationships: failWith("database is locked") }],
  ])("after a failed load of %s offers no save, only a retry or a way out", async (_label, failing) => {
    answerStored(failing);
    const { onClose } = renderDialog("ch-mira");
    expect(await screen.findByText("Failed to load character data")).toBeTruthy();
    expect(screen.queryByLabelText("Name *")).toBeNull();
    expect(screen.queryByRole("button", { name: /Save Changes|Delete/ })).toBeNull();

    answerStored();
    await click("Retry");
    expect(field("Name *").value).toBe("Mira");
    expect(screen.queryByText("Failed to load character data")).toBeNull();

    await click("Close dialog");
    expect(onClose).toHaveBeenCalledTimes(1);
    expect(commandCalls().filter((call) => call.cmd === "update_character")).toEqual([]);
  });
});

describe("CharacterModal relationships", () => {
  const WITH_TOMAS = aRelationship({
    id: "rel-1",
    character_id: "ch-mira",
    target_character_id: "ch-tomas",
    type: "Rival",
    description: "Both want the map",
    character_name: "Mira",
    target_character_name: "Tomas",
  });

  function cards() {
    return screen.queryAllByTestId("relationship-card").map((card) => card.textContent);
  }

  it.each([
    { label: "the joined name", joined: "Tomas", target: "ch-tomas", shown: "Tomas" },
    { label: "the project's name when none is joined", joined: "", target: "ch-oda", shown: "Oda" },
    { label: "Unknown for a character not in the project", joined: "", target: "ch-gone", shown: "Unknown" },
  ])("a card names the other character by $label", async ({ joined, target, shown }) => {
    answerStored({}, [
      aRelationship({
        id: "rel-x",
        character_id: "ch-mira",
        target_character_id: target,
        target_character_name: joined,
      }),
    ]);
    renderDialog("ch-mira");
    await screen.findByLabelText("Name *");
    showTab(/Relationships/);
    expect(cards()).toEqual([`${shown}Ally`]);
  });

  it("adds a relationship at once, resets the form and counts it on the tab", async () => {
    answerStored(
      {
        create_character_relationship: (sent) =>
          aRelationship({
            id: "rel-2",
            character_id: "ch-mira",
            target_character_id: sent.targetCharacterId as string,
            type: sent.relType as string,
            description: sent.description as string | null,
            target_character_name: "Oda",
          }),
      },
      [WITH_TOMAS],
    );
    const { onSaved } = renderDialog("ch-mira");
    await screen.findByLabelText("Name *");
    expect(screen.getByTestId("relationship-count").textContent).toBe("1");
    showTab(/Relationships/);
    expect(cards()).toEqual(["TomasRivalBoth want the map"]);

    fireEvent.click(button("+ Add Relationship"));
    const choices = within(field("Character"))
      .getAllByRole("option")
      .map((option) => option.textContent);
    expect(choices).toEqual(["Select a character...", "Tomas", "Oda"]);
    expect(field("Relationship Type").value).toBe("Ally");
    expect(button("Add").disabled).toBe(true);

    fireEvent.change(field("Character"), { target: { value: "ch-oda" } });
    fireEvent.change(field("Relationship Type"), { target: { value: "Mentor" } });
    type("Description", "   ");
    await click("Add");

    expect(commandCalls().at(-1)).toEqual({
      cmd: "create_character_relationship",
      sent: { characterId: "ch-mira", targetCharacterId: "ch-oda", relType: "Mentor", description: null },
    });
    expect(cards()).toEqual(["TomasRivalBoth want the map", "OdaMentor"]);
    expect(screen.getByTestId("relationship-count").textContent).toBe("2");
    expect(screen.queryByLabelText("Character")).toBeNull();
    fireEvent.click(button("+ Add Relationship"));
    expect(field("Character").value).toBe("");
    expect(field("Relationship Type").value).toBe("Ally");
    expect(onSaved).not.toHaveBeenCalled();
  });

  it("keeps the form's values when adding fails, and when the form is cancelled", async () => {
    answerStored({ create_character_relationship: failWith("FOREIGN KEY constraint failed") });
    renderDialog("ch-mira");
    await screen.findByLabelText("Name *");
    showTab(/Relationships/);
    expect(screen.getByText("No relationships yet. Add connections between characters.")).toBeTruthy();

    fireEvent.click(button("+ Add Relationship"));
    fireEvent.change(field("Character"), { target: { value: "ch-tomas" } });
    type("Description", "Old friends");
    await click("Add");
    expect(screen.getByText("Failed to add relationship")).toBeTruthy();
    expect(field("Character").value).toBe("ch-tomas");
    expect(cards()).toEqual([]);

    fireEvent.click(
      within(screen.getByRole("group", { name: "Add relationship" })).getByRole("button", { name: "Cancel" }),
    );
    fireEvent.click(button("+ Add Relationship"));
    expect(field("Description").value).toBe("Old friends");
  });

  it("deletes a relationship at once, and keeps its card when that fails", async () => {
    let deletes = 0;
    answerStored(
      {
        delete_character_relationship: () => {
          if (deletes++ === 0) throw "database is locked";
          return null;
        },
      },
      [WITH_TOMAS],
    );
    const { onSaved } = renderDialog("ch-mira");
    await screen.findByLabelText("Name *");
    showTab(/Relationships/);

    await click("Delete relationship");
    expect(screen.getByText("Failed to delete relationship")).toBeTruthy();
    expect(cards()).toHaveLength(1);

    await click("Delete relationship");
    expect(commandCalls().at(-1)).toEqual({ cmd: "delete_character_relationship", sent: { id: "rel-1" } });
    expect(cards()).toEqual([]);
    expect(screen.queryByTestId("relationship-count")).toBeNull();
    expect(onSaved).not.toHaveBeenCalled();
  });
});
