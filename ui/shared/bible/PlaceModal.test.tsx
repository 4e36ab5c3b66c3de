import { act, fireEvent, render, screen } from "@testing-library/react";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { resetBridge } from "../../test/recordingBridge";
import { PlaceModal } from "./PlaceModal";
import {
  PROJECT,
  aPlace,
  answerCommands,
  choosePicture,
  commandCalls,
  deferred,
  failWith,
  lastStoredPicture,
} from "./testKit";

vi.mock("../../api/bridge", async () => (await import("../../test/recordingBridge")).bridgeModule);

const HARBOUR = aPlace({
  id: "pl-1",
  name: "Harbour",
  description: "Where the boats come in",
  atmosphere: "salty, loud",
  image_url: "asset://localhost/old.png",
});

function renderDialog(placeId: string | null = null) {
  const onClose = vi.fn();
  const onSaved = vi.fn();
  const view = render(<PlaceModal projectId={PROJECT} placeId={placeId} onClose={onClose} onSaved={onSaved} />);
  return { onClose, onSaved, view };
}

const field = (label: string) => screen.getByLabelText(label) as HTMLInputElement;
const type = (label: string, text: string) => fireEvent.change(field(label), { target: { value: text } });
const submitButton = (name: string | RegExp) => screen.getByRole("button", { name }) as HTMLButtonElement;

async function click(name: string | RegExp) {
  await act(async () => {
    fireEvent.click(screen.getByRole("button", { name }));
  });
}

async function clickOverlay() {
  const overlay = screen.getByTestId("dialog-overlay");
  await act(async () => {
    fireEvent.mouseDown(overlay);
    fireEvent.click(overlay);
  });
}

beforeEach(() => {
  resetBridge();
});

describe("PlaceModal, new place", () => {
  it("creates with empty fields left for the native side to store as null, in one call", async () => {
    answerCommands({ create_place: () => aPlace({ id: "pl-new", name: "Mill" }) });
    const { onSaved } = renderDialog();
    expect(screen.getByText("New Place")).toBeTruthy();
    expect(screen.queryByRole("button", { name: "Delete" })).toBeNull();

    type("Name *", "  Mill  ");
    type("Description", "   ");
    await click("Create Place");

    expect(commandCalls()).toEqual([
      {
        cmd: "create_place",
        sent: { projectId: PROJECT, name: "Mill", description: null, atmosphere: null, imageUrl: null },
      },
    ]);
    expect(onSaved).toHaveBeenCalledTimes(1);
  });

  it("sends a picture with the create and then once more alone", async () => {
    answerCommands({
      create_place: () => aPlace({ id: "pl-new", name: "Mill" }),
      update_place: () => aPlace({ id: "pl-new", name: "Mill" }),
    });
    const { onSaved } = renderDialog();
    await choosePicture();
    const picture = lastStoredPicture();
    type("Name *", "Mill");
    type("Atmosphere", " dusty ");
    await click("Create Place");

    expect(commandCalls()).toEqual([
      {
        cmd: "create_place",
        sent: { projectId: PROJECT, name: "Mill", description: null, atmosphere: "dusty", imageUrl: picture },
      },
      { cmd: "update_place", sent: { id: "pl-new", imageUrl: picture } },
    ]);
    expect(onSaved).toHaveBeenCalledTimes(1);
  });

  it("after the picture step fails, a second save updates the created place instead of creating another", async () => {
    let pictureUpdates = 0;
    answerCommands({
      create_place: () => aPlace({ id: "pl-new", name: "Mill" }),
      update_place: (sent) => {
        if (Object.keys(sent).length === 2 && pictureUpdates++ === 0) throw "database is locked";
        return aPlace({ id: "pl-new", name: "Mill" });
      },
    });
    const { onSaved } = renderDialog();
    await choosePicture();
    const picture = lastStoredPicture();
    type("Name *", "Mill");
    await click("Create Place");

    expect(screen.getByText("Failed to save place")).toBeTruthy();
    expect(screen.queryByText("database is locked")).toBeNull();
    expect(onSaved).not.toHaveBeenCalled();

    type("Description", "Grinds the town's grain");
    await click("Create Place");

    const calls = commandCalls();
    expect(calls.filter((call) => call.cmd === "create_place")).toHaveLength(1);
    expect(calls.at(-1)).toEqual({
      cmd: "update_place",
      sent: { id: "pl-new", name: "Mill", description: "Grinds the town's grain", atmosphere: null, imageUrl: picture },
    });
    expect(screen.queryByText("Failed to save place")).toBeNull();
    expect(onSaved).toHaveBeenCalledTimes(1);
  });

  it.each([
    ["empty", ""],
    ["only spaces", "   "],
  ])("a name that is %s keeps the submit disabled and Enter does nothing", async (_label, name) => {
    answerCommands({});
    renderDialog();
    type("Name *", name);
    expect(submitButton("Create Place").disabled).toBe(true);
    await act(async () => {
      fireEvent.submit(field("Name *").closest("form")!);
    });
    expect(commandCalls()).toEqual([]);
  });

  it("shows its own text when the create fails and keeps what was typed", async () => {
    answerCommands({ create_place: failWith("FOREIGN KEY constraint failed") });
    const { onSaved } = renderDialog();
    type("Name *", "Mill");
    await act(async () => {
      fireEvent.submit(field("Name *").closest("form")!);
    });
    expect(screen.getByText("Failed to save place")).toBeTruthy();
    expect(screen.queryByText(/FOREIGN KEY/)).toBeNull();
    expect(field("Name *").value).toBe("Mill");
    expect(onSaved).not.toHaveBeenCalled();
  });
});

describe("PlaceModal, stored place", () => {
  it("shows only a spinner while loading, then the stored fields", async () => {
    const reply = deferred<unknown>();
    answerCommands({ get_place: () => reply.promise });
    const { onClose } = renderDialog("pl-1");
    expect(screen.getByTestId("dialog-loading")).toBeTruthy();
    expect(screen.queryByRole("dialog")).toBeNull();
    fireEvent.mouseDown(screen.getByTestId("dialog-loading"));
    fireEvent.click(screen.getByTestId("dialog-loading"));
    expect(onClose).not.toHaveBeenCalled();

    await act(async () => reply.resolve(HARBOUR));
    expect(screen.getByText("Edit Place")).toBeTruthy();
    expect(field("Name *").value).toBe("Harbour");
    expect(field("Description").value).toBe("Where the boats come in");
    expect(field("Atmosphere").value).toBe("salty, loud");
    expect((screen.getByAltText("Upload preview") as HTMLImageElement).src).toBe("asset://localhost/old.png");
    expect(commandCalls()).toEqual([{ cmd: "get_place", sent: { id: "pl-1" } }]);
  });

  it.each([
    {
      label: "emptied texts are sent as null",
      edit: { Description: "  ", Atmosphere: "" },
      sent: { name: "Harbour", description: null, atmosphere: null, imageUrl: "asset://localhost/old.png" },
    },
    {
      label: "surrounding spaces are trimmed",
      edit: { "Name *": "  Old Harbour ", Description: " Quiet now ", Atmosphere: " grey " },
      sent: {
        name: "Old Harbour",
        description: "Quiet now",
        atmosphere: "grey",
        imageUrl: "asset://localhost/old.png",
      },
    },
  ])("saves every field: $label", async ({ edit, sent }) => {
    answerCommands({ get_place: () => HARBOUR, update_place: () => HARBOUR });
    const { onSaved } = renderDialog("pl-1");
    await screen.findByLabelText("Name *");
    for (const [label, text] of Object.entries(edit)) type(label, text);
    await click("Save Changes");
    expect(commandCalls().at(-1)).toEqual({ cmd: "update_place", sent: { id: "pl-1", ...sent } });
    expect(onSaved).toHaveBeenCalledTimes(1);
  });

  it("sends a null picture for a place that has none", async () => {
    answerCommands({ get_place: () => aPlace({ id: "pl-2", name: "Moor" }), update_place: () => null });
    renderDialog("pl-2");
    await screen.findByLabelText("Name *");
    await click("Save Changes");
    expect(commandCalls().at(-1)).toEqual({
      cmd: "update_place",
      sent: { id: "pl-2", name: "Moor", description: null, atmosphere: null, imageUrl: null },
    });
  });

  it("after a failed load offers no save, only a retry or a way out", async () => {
    let reads = 0;
    answerCommands({ get_place: () => (reads++ === 0 ? Promise.reject("pool timed out") : HARBOUR) });
    const { onClose } = renderDialog("pl-1");

    expect(await screen.findByText("Failed to load place data")).toBeTruthy();
    expect(screen.queryByLabelText("Name *")).toBeNull();
    expect(screen.queryByRole("button", { name: /Save Changes|Delete/ })).toBeNull();

    await click("Retry");
    expect(field("Name *").value).toBe("Harbour");
    expect(screen.queryByText("Failed to load place data")).toBeNull();
    expect(commandCalls().filter((call) => call.cmd === "update_place")).toEqual([]);

    await click("Cancel");
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it("closes from the failed-load view without writing", async () => {
    answerCommands({ get_place: failWith("no rows returned by a query that expected to return at least one row") });
    const { onClose } = renderDialog("pl-1");
    await screen.findByText("Failed to load place data");
    await click("Close");
    expect(onClose).toHaveBeenCalledTimes(1);
    expect(commandCalls()).toEqual([{ cmd: "get_place", sent: { id: "pl-1" } }]);
  });

  it("drops a late reply about the place it was showing before", async () => {
    const first = deferred<unknown>();
    answerCommands({
      get_place: (sent) => (sent.id === "pl-1" ? first.promise : aPlace({ id: "pl-2", name: "Moor" })),
    });
    const { view, onClose, onSaved } = renderDialog("pl-1");
    view.rerender(<PlaceModal projectId={PROJECT} placeId="pl-2" onClose={onClose} onSaved={onSaved} />);
    expect(await screen.findByDisplayValue("Moor")).toBeTruthy();

    await act(async () => first.resolve(HARBOUR));
    expect(field("Name *").value).toBe("Moor");
  });

  it("deletes in two clicks and keeps Confirm Delete after a failure", async () => {
    let deletes = 0;
    answerCommands({
      get_place: () => HARBOUR,
      delete_place: () => {
        if (deletes++ === 0) throw "database is locked";
        return null;
      },
    });
    const { onSaved } = renderDialog("pl-1");
    await screen.findByLabelText("Name *");

    await click("Delete");
    expect(commandCalls().filter((call) => call.cmd === "delete_place")).toEqual([]);
    await click("Confirm Delete");
    expect(screen.getByText("Failed to delete place")).toBeTruthy();
    expect(onSaved).not.toHaveBeenCalled();

    await click("Confirm Delete");
    expect(commandCalls().filter((call) => call.cmd === "delete_place")).toEqual([
      { cmd: "delete_place", sent: { id: "pl-1" } },
      { cmd: "delete_place", sent: { id: "pl-1" } },
    ]);
    expect(onSaved).toHaveBeenCalledTimes(1);
  });

  it("closes from the overlay and the cross, not on a click inside the panel or one that began inside it", async () => {
    answerCommands({ get_place: () => HARBOUR });
    const { onClose } = renderDialog("pl-1");
    await screen.findByLabelText("Name *");

    fireEvent.mouseDown(field("Name *"));
    fireEvent.click(field("Name *"));
    fireEvent.mouseDown(field("Name *"));
    fireEvent.click(screen.getByTestId("dialog-overlay"));
    expect(onClose).not.toHaveBeenCalled();

    await clickOverlay();
    expect(onClose).toHaveBeenCalledTimes(1);
    await click("Close dialog");
    expect(onClose).toHaveBeenCalledTimes(2);
    expect(commandCalls()).toEqual([{ cmd: "get_place", sent: { id: "pl-1" } }]);
  });
});
