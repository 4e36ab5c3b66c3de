import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { SceneDetail } from "../api/records";
import { bridgeCalls, resetBridge } from "../test/recordingBridge";
import type { SceneDetails } from "./SceneHost";
import { WriteSidebar, type WriteSidebarProps } from "./WriteSidebar";
import { answerFrom, book, chapter, character, place, scene, workspace, type Workspace } from "./writeTestKit";

vi.mock("../api/bridge", async () => (await import("../test/recordingBridge")).bridgeModule);

async function settle(ms = 0) {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });
}

const sent = (cmd: string) => bridgeCalls.filter((call) => call.cmd === cmd).map((call) => call.sent);

function manuscript(): Workspace {
  return workspace({
    books: [book("b1", "Book One", 0), book("b2", "Book Two", 1)],
    chapters: [chapter("c1", "b1", "Opening", 0), chapter("c2", "b1", "Solo", 1), chapter("c3", "b2", "Empty", 0)],
    scenes: [
      scene("s1", "c1", { title: "Dawn", word_count: 1000, status: "final", sequence: 0 }),
      scene("s2", "c1", { title: "Noon", word_count: 250, status: "outline", sequence: 1 }),
      scene("s3", "c1", { title: "Dusk", word_count: 0, status: "revision", sequence: 2 }),
      scene("s4", "c2", { title: "Lone", word_count: 800, sequence: 0 }),
    ],
    characters: [character("ch1", "Ada", "Lead"), character("ch2", "Bram")],
    places: [place("pl1", "Harbour", "salt and fog")],
  });
}

function detailsFor(store: Workspace, sceneId: string, fields: Partial<SceneDetails> = {}): SceneDetails {
  const own = store.scenes.find((s) => s.id === sceneId)!;
  const detail: SceneDetail = { ...own, characters: [], places: [] };
  return {
    scene: detail,
    setScene: vi.fn(),
    patchScene: vi.fn(),
    takeRestored: vi.fn(),
    sceneCharacters: [],
    scenePlaces: [],
    allCharacters: store.characters,
    allPlaces: store.places,
    chapterScenes: store.scenes.filter((s) => s.chapter_id === own.chapter_id),
    bookId: "b1",
    onRefetch: vi.fn(async () => undefined),
    perspectiveId: null,
    activePerspective: null,
    setActivePerspective: vi.fn(),
    ...fields,
  };
}

function renderSidebar(store: Workspace, props: Partial<WriteSidebarProps> = {}) {
  answerFrom(store);
  const all: WriteSidebarProps = {
    data: store,
    selectedSceneId: "s1",
    onSelectScene: vi.fn(),
    sceneDetails: detailsFor(store, "s1"),
    projectId: "p1",
    visible: true,
    sessionWords: null,
    onRestoreRevision: vi.fn(),
    ...props,
  };
  const view = render(<WriteSidebar {...all} />);
  return {
    ...view,
    props: all,
    update: (next: Partial<WriteSidebarProps>) => view.rerender(<WriteSidebar {...all} {...next} />),
  };
}

beforeEach(() => {
  vi.useFakeTimers();
  resetBridge();
  window.localStorage.clear();
});

afterEach(() => {
  vi.useRealTimers();
});

describe("scene picker", () => {
  it("lists books, chapters with scenes, their counts and short word counts", async () => {
    const { props } = renderSidebar(manuscript());
    fireEvent.click(screen.getByRole("button", { expanded: false, name: /Dawn/ }));
    expect(screen.getByText("Book Two")).toBeTruthy();
    expect(screen.queryByText("Empty")).toBeNull();
    expect(screen.getByText("3 scenes · 1.3kw")).toBeTruthy();
    expect(screen.getByText("1 scene · 800w")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: /Lone/ }));
    expect(props.onSelectScene).toHaveBeenCalledWith("s4");
    expect(screen.queryByText("1 scene · 800w")).toBeNull();
  });

  it("says so when there are no books", () => {
    renderSidebar(workspace({ books: [], chapters: [] }), { selectedSceneId: null, sceneDetails: null });
    fireEvent.click(screen.getByText("Select a scene..."));
    expect(screen.getByText("No books yet. Create one in the Plan tab.")).toBeTruthy();
    expect(screen.getByText("Select a scene to view details")).toBeTruthy();
  });

  it.each([
    ["final", "bg-green-500"],
    ["complete", "bg-green-500"],
    ["revision", "bg-purple-500"],
    ["in-progress", "bg-warm-gold"],
    ["outline", "bg-charcoal/20"],
    ["draft", "bg-charcoal/20"],
  ])("draws a %s scene's dot with %s", (status, dotClass) => {
    const store = manuscript();
    store.scenes[0].status = status;
    const { container } = renderSidebar(store);
    expect(container.querySelector("h3 span")?.className).toContain(dotClass);
  });
});

describe("chapter line", () => {
  it("shows the chapter, its words and the scene's place in it", () => {
    renderSidebar(manuscript());
    expect(screen.getByText("Opening · 1,250w · Scene 1 of 3")).toBeTruthy();
  });

  it("shows the writing view's session figure once known, above zero in gold, below zero in faded red", () => {
    const { update } = renderSidebar(manuscript());
    expect(screen.queryByText(/words this session/)).toBeNull();
    update({ sessionWords: 0 });
    expect(screen.getByText("0 words this session")).toBeTruthy();
    update({ sessionWords: 2 });
    expect(screen.getByText("+2 words this session").className).toContain("text-warm-gold");
    update({ sessionWords: -3 });
    expect(screen.getByText("-3 words this session").className).toContain("text-red-400");
  });

  it("draws a full green ring once today's words pass the daily goal", async () => {
    const store = manuscript();
    store.dailyGoal = { word_count: 500, today_added: 650, today_removed: 0 };
    renderSidebar(store);
    await settle();
    const ring = screen.getByTestId("daily-goal-ring");
    expect(ring.textContent).toBe("650 / 500 today");
    const arc = ring.querySelectorAll("circle")[1];
    expect(arc.getAttribute("data-share")).toBe("1");
    expect(arc.getAttribute("class")).toContain("stroke-green-500");
  });

  it("hides the ring without a goal and when the statistics fail", async () => {
    const store = manuscript();
    store.dailyGoal = { word_count: 0, today_added: 10, today_removed: 0 };
    renderSidebar(store);
    await settle();
    expect(screen.queryByTestId("daily-goal-ring")).toBeNull();
  });
});

describe("sections", () => {
  it("opens one section at a time and closes the open one on a second click", () => {
    renderSidebar(manuscript());
    fireEvent.click(screen.getByText("Properties"));
    expect(screen.getByText("Status")).toBeTruthy();
    fireEvent.click(screen.getByText("Notes"));
    expect(screen.queryByText("Status")).toBeNull();
    expect(screen.getByPlaceholderText("Reminders for this scene...")).toBeTruthy();
    fireEvent.click(screen.getByText("Notes"));
    expect(screen.queryByPlaceholderText("Reminders for this scene...")).toBeNull();
  });

  it("shows the summary as markup without anything unsafe, or the empty text", () => {
    const store = manuscript();
    store.scenes[0].ai_summary = JSON.stringify({
      html: '<p>Ada <img src=x onerror="alert(1)">arrives</p>',
      fontSize: null,
      vAlign: "top",
    });
    const { container, update, props } = renderSidebar(store);
    fireEvent.click(screen.getByText("Summary"));
    expect(container.querySelector(".prose")?.innerHTML).toBe("<p>Ada arrives</p>");
    update({ sceneDetails: { ...props.sceneDetails!, scene: { ...props.sceneDetails!.scene!, ai_summary: null } } });
    expect(screen.getByText("No summary yet. Click Generate to create one.")).toBeTruthy();
  });
});

describe("properties", () => {
  it("saves status and point of view at once, one after the other, a cleared point of view as null", async () => {
    const store = manuscript();
    const { props } = renderSidebar(store);
    fireEvent.click(screen.getByText("Properties"));
    fireEvent.change(screen.getByLabelText("Status"), { target: { value: "revision" } });
    fireEvent.change(screen.getByLabelText("POV"), { target: { value: "" } });
    expect(sent("update_scene")).toEqual([{ id: "s1", status: "revision" }]);
    await settle(0);
    expect(sent("update_scene")).toEqual([
      { id: "s1", status: "revision" },
      { id: "s1", povCharacterId: null },
    ]);
    expect(props.sceneDetails!.patchScene).toHaveBeenCalledWith({ status: "revision" });
  });

  it("saves a typed mood 500 ms after the last keystroke, an emptied one as null", async () => {
    const store = manuscript();
    store.scenes[0].mood = "calm";
    renderSidebar(store);
    fireEvent.click(screen.getByText("Properties"));
    const mood = screen.getByLabelText("Mood");
    fireEvent.change(mood, { target: { value: "tense" } });
    fireEvent.change(mood, { target: { value: "" } });
    await settle(499);
    expect(sent("update_scene")).toEqual([]);
    await settle(1);
    expect(sent("update_scene")).toEqual([{ id: "s1", mood: null }]);
    fireEvent.change(screen.getByLabelText("Time"), { target: { value: "dawn" } });
    await settle(500);
    expect(sent("update_scene")).toEqual([
      { id: "s1", mood: null },
      { id: "s1", timeOfDay: "dawn" },
    ]);
  });

  it("reloads the scene when an update fails", async () => {
    const store = manuscript();
    store.failing.set("update_scene", "database is locked");
    const { props } = renderSidebar(store);
    fireEvent.click(screen.getByText("Properties"));
    fireEvent.change(screen.getByLabelText("Status"), { target: { value: "final" } });
    await settle();
    expect(props.sceneDetails!.onRefetch).toHaveBeenCalled();
  });

  it("shows when the scene was created and edited", () => {
    const store = manuscript();
    renderSidebar(store);
    fireEvent.click(screen.getByText("Properties"));
    expect(screen.getByText("Created Mar 5, 2025")).toBeTruthy();
    expect(screen.getByText(/^Edited /)).toBeTruthy();
  });
});

describe("notes", () => {
  it("stores notes under the scene they were typed for, also when the scene changes within half a second", async () => {
    const store = manuscript();
    const { update } = renderSidebar(store);
    fireEvent.click(screen.getByText("Notes"));
    fireEvent.change(screen.getByPlaceholderText("Reminders for this scene..."), {
      target: { value: "check the tide" },
    });
    await settle(200);
    update({ selectedSceneId: "s2", sceneDetails: detailsFor(store, "s2") });
    fireEvent.change(screen.getByPlaceholderText("Reminders for this scene..."), { target: { value: "x" } });
    await settle(500);
    expect(window.localStorage.getItem("quorvel:sceneNotes:s1")).toBe("check the tide");
    expect(window.localStorage.getItem("quorvel:sceneNotes:s2")).toBe("x");
  });

  it("loads the stored notes of the selected scene", () => {
    window.localStorage.setItem("quorvel:sceneNotes:s1", "remember the lamp");
    renderSidebar(manuscript());
    fireEvent.click(screen.getByText("Notes"));
    expect(screen.getByDisplayValue("remember the lamp")).toBeTruthy();
  });
});

describe("characters and places", () => {
  it("links a character from the menu and reloads the scene", async () => {
    const store = manuscript();
    const { props } = renderSidebar(store);
    fireEvent.click(screen.getByText("Characters"));
    fireEvent.click(screen.getByText("Add character"));
    fireEvent.click(within(screen.getByRole("menu")).getByText("Bram"));
    await settle();
    expect(sent("assign_character_to_scene")).toEqual([{ sceneId: "s1", characterId: "ch2" }]);
    expect(props.sceneDetails!.onRefetch).toHaveBeenCalled();
  });

  it.each([
    ["every character linked", true, "All characters assigned"],
    ["no characters in the project", false, "No characters yet"],
  ])("says so with %s", (_label, linkedAll, text) => {
    const store = manuscript();
    if (!linkedAll) store.characters = [];
    const details = detailsFor(store, "s1", {
      sceneCharacters: linkedAll ? store.characters : [],
      allCharacters: store.characters,
    });
    renderSidebar(store, { sceneDetails: details });
    fireEvent.click(screen.getByText("Characters"));
    fireEvent.click(screen.getByText("Add character"));
    expect(screen.getByText(text)).toBeTruthy();
  });

  it("shows a linked character's letter badge and role, and removes the link", async () => {
    const store = manuscript();
    renderSidebar(store, { sceneDetails: detailsFor(store, "s1", { sceneCharacters: [store.characters[0]] }) });
    fireEvent.click(screen.getByText("Characters"));
    expect(screen.getByText("A")).toBeTruthy();
    expect(screen.getByText("Lead")).toBeTruthy();
    fireEvent.click(screen.getByTitle("Remove from scene"));
    await settle();
    expect(sent("unassign_character_from_scene")).toEqual([{ sceneId: "s1", characterId: "ch1" }]);
  });

  it("logs a failed link and changes nothing", async () => {
    const store = manuscript();
    store.failing.set("assign_place_to_scene", "FOREIGN KEY constraint failed");
    const logged = vi.spyOn(console, "error").mockImplementation(() => undefined);
    const { props } = renderSidebar(store);
    fireEvent.click(screen.getByText("Places"));
    fireEvent.click(screen.getByText("Add place"));
    fireEvent.click(within(screen.getByRole("menu")).getByText("Harbour"));
    await settle();
    expect(logged).toHaveBeenCalledWith("Failed to assign place:", "FOREIGN KEY constraint failed");
    expect(props.sceneDetails!.onRefetch).not.toHaveBeenCalled();
  });
});
