import { act, fireEvent, render, screen } from "@testing-library/react";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { resetBridge } from "../../test/recordingBridge";
import { PlaceModal } from "./PlaceModal";
import { PROJECT, aPlace, answerCommands, choosePicture, commandCalls, failWith, lastStoredPicture } from "./testKit";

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

async function click(name: string | RegExp) {
  await act(async () => {
    fireEvent.click(screen.getByRole("button", { name }));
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
});

describe("PlaceModal, stored place", () => {
  it("fills every stored field", async () => {
    answerCommands({ get_place: () => HARBOUR });
    renderDialog("pl-1");
    await screen.findByLabelText("Name *");
    expect(field("Name *").value).toBe("Harbour");
    expect(field("Description").value).toBe("Where the boats come in");
    expect(field("Atmosphere").value).toBe("salty, loud");
    expect((screen.getByAltText("Upload preview") as HTMLImageElement).src).toBe("asset://localhost/old.png");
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
});
