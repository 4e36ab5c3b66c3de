import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { bridgeCalls, resetBridge, respondWith } from "../test/recordingBridge";
import { SceneModal, type SceneModalProps } from "./SceneModal";
import { character, place, scene } from "./writeTestKit";

vi.mock("../api/bridge", async () => (await import("../test/recordingBridge")).bridgeModule);

async function settle() {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(0);
  });
}

const sent = () => bridgeCalls.map((call) => ({ cmd: call.cmd, ...call.sent }) as Record<string, unknown>);

const CHARACTERS = [character("ch1", "Ada", "Lead"), character("ch2", "Bram")];
const PLACES = [place("pl1", "Harbour")];

function renderModal(props: Partial<SceneModalProps> = {}) {
  const all: SceneModalProps = {
    projectId: "p1",
    bookId: "b1",
    chapterId: "c1",
    characters: CHARACTERS,
    places: PLACES,
    sceneCharacters: [],
    scenePlaces: [],
    onClose: vi.fn(),
    onSaved: vi.fn(),
    ...props,
  };
  render(<SceneModal {...all} />);
  return all;
}

beforeEach(() => {
  vi.useFakeTimers();
  resetBridge();
});

afterEach(() => vi.useRealTimers());

describe("SceneModal in create mode", () => {
  it("opens on Details with Draft, no point of view and no Context tab", () => {
    renderModal();
    expect(screen.getByText("New Scene")).toBeTruthy();
    expect((screen.getByLabelText("Status") as HTMLSelectElement).value).toBe("draft");
    expect((screen.getByLabelText("POV Character") as HTMLSelectElement).value).toBe("");
    expect(screen.queryByRole("tab", { name: "Context" })).toBeNull();
    expect((screen.getByText("Create Scene") as HTMLButtonElement).disabled).toBe(true);
  });

  it.each([
    ["typed text, trimmed", "  First lines.\n\nMore.  ", "First lines.\n\nMore."],
    ["a blank text, as null", "   ", null],
  ])("creates a scene with %s", async (_label, text, content) => {
    respondWith((call) => (call.cmd === "create_scene" ? scene("new", "c1") : null));
    const props = renderModal();
    fireEvent.change(screen.getByLabelText("Title *"), { target: { value: "  Storm  " } });
    fireEvent.change(screen.getByLabelText("Mood"), { target: { value: " grim " } });
    fireEvent.click(screen.getByRole("tab", { name: "Content" }));
    fireEvent.change(screen.getByLabelText("Content / Notes"), { target: { value: text } });
    fireEvent.click(screen.getByText("Create Scene"));
    await settle();
    expect(sent()).toEqual([
      {
        cmd: "create_scene",
        chapterId: "c1",
        title: "Storm",
        content,
        mood: "grim",
        timeOfDay: null,
        status: "draft",
        povCharacterId: null,
        imageUrl: null,
      },
    ]);
    expect(props.onSaved).toHaveBeenCalled();
  });

  it("sends the picture after the create, and saving again after that failed does not create a second scene", async () => {
    let pictureUpdates = 0;
    respondWith((call) => {
      if (call.cmd === "plugin:path|resolve_directory") return "/data";
      if (call.cmd === "plugin:path|join") return (call.sent?.paths as string[]).join("/");
      if (call.cmd === "create_scene") return scene("new", "c1");
      if (call.cmd === "update_scene" && Object.keys(call.sent ?? {}).length === 2 && pictureUpdates++ === 0) {
        throw "database is locked";
      }
      return null;
    });
    const props = renderModal({ projectId: "3f2b6c1e-8d4a-4b7e-9c3f-2a1b0c9d8e7f" });
    const chooser = document.querySelector('input[type="file"]') as HTMLInputElement;
    fireEvent.change(chooser, { target: { files: [new File(["png"], "cover.png", { type: "image/png" })] } });
    await settle();
    fireEvent.change(screen.getByLabelText("Title *"), { target: { value: "Storm" } });
    fireEvent.click(screen.getByText("Create Scene"));
    await settle();
    const scenesCalls = () => sent().filter((call) => String(call.cmd).endsWith("_scene"));
    const picture = scenesCalls()[0].imageUrl as string;
    expect(picture).toMatch(/^asset:\/\/localhost\/.+\.png$/);
    expect(scenesCalls()[1]).toEqual({ cmd: "update_scene", id: "new", imageUrl: picture });
    expect(screen.getByText("Failed to save scene")).toBeTruthy();
    expect(props.onSaved).not.toHaveBeenCalled();
    fireEvent.click(screen.getByText("Create Scene"));
    await settle();
    expect(scenesCalls().map((call) => call.cmd)).toEqual(["create_scene", "update_scene", "update_scene"]);
    expect(scenesCalls()[2]).toMatchObject({ id: "new", title: "Storm", imageUrl: picture });
    expect(scenesCalls()[2]).not.toHaveProperty("content");
    expect(props.onSaved).toHaveBeenCalledTimes(1);
  });
});

describe("SceneModal in edit mode", () => {
  const stored = scene("s1", "c1", {
    title: "Harbour Night",
    content: "<p>Stored text.</p>",
    mood: "calm",
    status: "",
    pov_character_id: "ch1",
    ai_summary: "Line one\n\nLine <two>",
  });

  function answerScene() {
    respondWith((call) => (call.cmd === "get_scene" ? { ...stored, characters: [], places: [] } : null));
  }

  it("reads the scene once, shows an empty status as Draft and saves without the text", async () => {
    answerScene();
    const props = renderModal({ sceneId: "s1" });
    await settle();
    expect(screen.getByText("Edit Scene")).toBeTruthy();
    expect((screen.getByLabelText("Status") as HTMLSelectElement).value).toBe("draft");
    fireEvent.change(screen.getByLabelText("Mood"), { target: { value: "" } });
    fireEvent.change(screen.getByLabelText("POV Character"), { target: { value: "" } });
    fireEvent.click(screen.getByText("Save Changes"));
    await settle();
    expect(sent()).toEqual([
      { cmd: "get_scene", sceneId: "s1" },
      {
        cmd: "update_scene",
        id: "s1",
        title: "Harbour Night",
        status: "draft",
        mood: null,
        timeOfDay: null,
        povCharacterId: null,
        imageUrl: null,
      },
    ]);
    expect(props.onSaved).toHaveBeenCalled();
  });

  it("shows the text read-only and a plain summary as paragraphs", async () => {
    answerScene();
    const { container } = render(
      <SceneModal
        projectId="p1"
        bookId="b1"
        chapterId="c1"
        sceneId="s1"
        characters={[]}
        places={[]}
        sceneCharacters={[]}
        scenePlaces={[]}
        onClose={vi.fn()}
        onSaved={vi.fn()}
      />,
    );
    await settle();
    fireEvent.click(screen.getByRole("tab", { name: "Content" }));
    expect((screen.getByLabelText("Content / Notes") as HTMLTextAreaElement).readOnly).toBe(true);
    expect(container.querySelector(".prose")?.innerHTML).toBe("<p>Line one</p><p><br></p><p>Line &lt;two&gt;</p>");
  });

  it("lists the linked characters and places, or says there are none", async () => {
    answerScene();
    renderModal({
      sceneId: "s1",
      sceneCharacters: [
        { scene_id: "s1", character_id: "ch1" },
        { scene_id: "other", character_id: "ch2" },
      ],
    });
    await settle();
    fireEvent.click(screen.getByRole("tab", { name: "Context" }));
    expect(screen.getByText("Ada (Lead)")).toBeTruthy();
    expect(screen.queryByText(/Bram/)).toBeNull();
    expect(screen.getByText("No places assigned. Use the canvas context menu to assign places.")).toBeTruthy();
  });

  it("reports a failed read and a failed save, and stays open", async () => {
    respondWith(() => {
      throw "database is locked";
    });
    const props = renderModal({ sceneId: "s1" });
    await settle();
    expect(screen.getByText("Failed to load scene data")).toBeTruthy();
    fireEvent.change(screen.getByLabelText("Title *"), { target: { value: "T" } });
    fireEvent.click(screen.getByText("Save Changes"));
    await settle();
    expect(screen.getByText("Failed to save scene")).toBeTruthy();
    expect(props.onSaved).not.toHaveBeenCalled();
  });

  it("closes from the overlay and the close button, not from a click inside", async () => {
    answerScene();
    const props = renderModal({ sceneId: "s1" });
    await settle();
    fireEvent.click(screen.getByRole("dialog"));
    expect(props.onClose).not.toHaveBeenCalled();
    fireEvent.click(screen.getByLabelText("Close"));
    expect(props.onClose).toHaveBeenCalledTimes(1);
  });
});
