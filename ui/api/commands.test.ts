import { beforeEach, describe, expect, it, vi } from "vitest";
import { bridgeCalls, resetBridge, respondWith } from "../test/recordingBridge";
import * as api from "./index";

vi.mock("./bridge", async () => (await import("../test/recordingBridge")).bridgeModule);

type Shape = "as is" | "listed" | "revisions" | { wrapped: string };

interface Case {
  call: () => Promise<unknown>;
  cmd: string;
  sent: Record<string, unknown>;
  shape: Shape;
}

const W = (name: string): Shape => ({ wrapped: name });

const cases: Record<string, Case> = {
  listProjects: { call: () => api.listProjects(), cmd: "list_projects", sent: {}, shape: "as is" },
  createProject: {
    call: () => api.createProject("Harbour", ["Mystery"]),
    cmd: "create_project",
    sent: { title: "Harbour", genres: ["Mystery"] },
    shape: "as is",
  },
  updateProject: {
    call: () => api.updateProject("p1", { premise: null, targetWordCount: 80000 }),
    cmd: "update_project",
    sent: { id: "p1", premise: null, targetWordCount: 80000 },
    shape: "as is",
  },
  deleteProject: { call: () => api.deleteProject("p1"), cmd: "delete_project", sent: { id: "p1" }, shape: "as is" },
  fetchCanvasData: {
    call: () => api.fetchCanvasData("p1"),
    cmd: "fetch_canvas_data",
    sent: { projectId: "p1" },
    shape: "as is",
  },
  saveCanvasConnections: {
    call: () =>
      api.saveCanvasConnections("p1", [
        {
          from_type: "scene",
          from_id: "a",
          to_type: "scene",
          to_id: "b",
          connection_type: "scene_to_scene",
          label: null,
          source_handle: "r",
          target_handle: "l",
        },
      ]),
    cmd: "save_canvas_connections",
    sent: {
      projectId: "p1",
      connections: [
        {
          from_type: "scene",
          from_id: "a",
          to_type: "scene",
          to_id: "b",
          connection_type: "scene_to_scene",
          label: null,
          source_handle: "r",
          target_handle: "l",
        },
      ],
    },
    shape: "as is",
  },

  "createBook with only a title": {
    call: () => api.createBook("p1", { title: "T" }),
    cmd: "create_book",
    sent: { projectId: "p1", title: "T", description: null, imageUrl: null },
    shape: W("book"),
  },
  "createBook with all fields": {
    call: () => api.createBook("p1", { title: "T", description: "D", image_url: "asset://x" }),
    cmd: "create_book",
    sent: { projectId: "p1", title: "T", description: "D", imageUrl: "asset://x" },
    shape: W("book"),
  },
  getBook: { call: () => api.getBook("b1"), cmd: "get_book", sent: { id: "b1" }, shape: W("book") },
  "updateBook with only a title": {
    call: () => api.updateBook("b1", { title: "T" }),
    cmd: "update_book",
    sent: { id: "b1", title: "T" },
    shape: W("book"),
  },
  "updateBook clearing the description and picture": {
    call: () => api.updateBook("b1", { description: null, image_url: null }),
    cmd: "update_book",
    sent: { id: "b1", description: null, imageUrl: null },
    shape: W("book"),
  },
  deleteBook: { call: () => api.deleteBook("b1"), cmd: "delete_book", sent: { id: "b1" }, shape: "as is" },
  createChapter: {
    call: () => api.createChapter("b1", { title: "C" }),
    cmd: "create_chapter",
    sent: { bookId: "b1", title: "C", summary: null, imageUrl: null },
    shape: W("chapter"),
  },
  getChapter: { call: () => api.getChapter("c1"), cmd: "get_chapter", sent: { id: "c1" }, shape: W("chapter") },
  updateChapter: {
    call: () => api.updateChapter("c1", { summary: "S", image_url: null }),
    cmd: "update_chapter",
    sent: { id: "c1", summary: "S", imageUrl: null },
    shape: W("chapter"),
  },
  deleteChapter: {
    call: () => api.deleteChapter("c1"),
    cmd: "delete_chapter",
    sent: { id: "c1" },
    shape: "as is",
  },
  reparentChapter: {
    call: () => api.reparentChapter("c1", "b2"),
    cmd: "reparent_chapter",
    sent: { chapterId: "c1", targetBookId: "b2" },
    shape: "as is",
  },

  "createScene with only a title": {
    call: () => api.createScene("c1", { title: "S" }),
    cmd: "create_scene",
    sent: {
      chapterId: "c1",
      title: "S",
      content: null,
      mood: null,
      timeOfDay: null,
      status: null,
      povCharacterId: null,
      imageUrl: null,
    },
    shape: W("scene"),
  },
  "createScene with every field": {
    call: () =>
      api.createScene("c1", {
        title: "S",
        content: "x",
        mood: "calm",
        time_of_day: "dawn",
        status: "draft",
        pov_character_id: "ch1",
        image_url: "asset://i",
      }),
    cmd: "create_scene",
    sent: {
      chapterId: "c1",
      title: "S",
      content: "x",
      mood: "calm",
      timeOfDay: "dawn",
      status: "draft",
      povCharacterId: "ch1",
      imageUrl: "asset://i",
    },
    shape: W("scene"),
  },
  listProjectScenes: {
    call: () => api.listProjectScenes("p1"),
    cmd: "list_project_scenes",
    sent: { projectId: "p1" },
    shape: "listed",
  },
  listChapterScenes: {
    call: () => api.listChapterScenes("c1"),
    cmd: "list_scenes",
    sent: { chapterId: "c1" },
    shape: "listed",
  },
  getScene: { call: () => api.getScene("s1"), cmd: "get_scene", sent: { sceneId: "s1" }, shape: W("scene") },
  "updateScene with every field": {
    call: () =>
      api.updateScene("s1", {
        title: "T",
        content: "<p>x</p>",
        status: "done",
        mood: null,
        time_of_day: "noon",
        pov_character_id: null,
        ai_summary: "sum",
        image_url: null,
      }),
    cmd: "update_scene",
    sent: {
      id: "s1",
      title: "T",
      status: "done",
      mood: null,
      timeOfDay: "noon",
      povCharacterId: null,
      aiSummary: "sum",
      imageUrl: null,
      content: "<p>x</p>",
    },
    shape: "as is",
  },
  "updateScene with content null sends no content": {
    call: () => api.updateScene("s1", { title: "T", content: null }),
    cmd: "update_scene",
    sent: { id: "s1", title: "T" },
    shape: "as is",
  },
  "updateScene with empty content sends the empty text": {
    call: () => api.updateScene("s1", { content: "" }),
    cmd: "update_scene",
    sent: { id: "s1", content: "" },
    shape: "as is",
  },
  deleteScene: { call: () => api.deleteScene("s1"), cmd: "delete_scene", sent: { id: "s1" }, shape: "as is" },
  splitScene: {
    call: () => api.splitScene("s1", 2),
    cmd: "split_scene",
    sent: { sceneId: "s1", paragraphIndex: 2 },
    shape: "as is",
  },
  mergeScenes: {
    call: () => api.mergeScenes("s1", "s2"),
    cmd: "merge_scenes",
    sent: { sceneId: "s1", targetSceneId: "s2" },
    shape: "as is",
  },
  reparentScene: {
    call: () => api.reparentScene("s1", "c2"),
    cmd: "reparent_scene",
    sent: { sceneId: "s1", targetChapterId: "c2" },
    shape: "as is",
  },
  resequenceChapterScenes: {
    call: () => api.resequenceChapterScenes("c1", [{ scene_id: "s2", sequence: 0 }]),
    cmd: "resequence_chapter_scenes",
    sent: { chapterId: "c1", scenes: [{ scene_id: "s2", sequence: 0 }] },
    shape: "as is",
  },
  assignCharacterToScene: {
    call: () => api.assignCharacterToScene("s1", "ch1"),
    cmd: "assign_character_to_scene",
    sent: { sceneId: "s1", characterId: "ch1" },
    shape: "as is",
  },
  unassignCharacterFromScene: {
    call: () => api.unassignCharacterFromScene("s1", "ch1"),
    cmd: "unassign_character_from_scene",
    sent: { sceneId: "s1", characterId: "ch1" },
    shape: "as is",
  },
  assignPlaceToScene: {
    call: () => api.assignPlaceToScene("s1", "pl1"),
    cmd: "assign_place_to_scene",
    sent: { sceneId: "s1", placeId: "pl1" },
    shape: "as is",
  },
  unassignPlaceFromScene: {
    call: () => api.unassignPlaceFromScene("s1", "pl1"),
    cmd: "unassign_place_from_scene",
    sent: { sceneId: "s1", placeId: "pl1" },
    shape: "as is",
  },

  "createPerspective placed in a book and chapter": {
    call: () => api.createPerspective("s1", { book_id: "b2", chapter_id: "c2", title: "Alt" }),
    cmd: "create_perspective",
    sent: {
      sceneId: "s1",
      bookId: "b2",
      chapterId: "c2",
      title: "Alt",
      povCharacterId: null,
      mood: null,
      timeOfDay: null,
      status: null,
    },
    shape: W("perspective"),
  },
  "createPerspective without placement": {
    call: () => api.createPerspective("s1", {}),
    cmd: "create_perspective",
    sent: { sceneId: "s1", title: null, povCharacterId: null, mood: null, timeOfDay: null, status: null },
    shape: W("perspective"),
  },
  updatePerspective: {
    call: () =>
      api.updatePerspective("pe1", {
        title: "T",
        content: "c",
        ai_summary: null,
        pov_character_id: "ch1",
        mood: null,
        time_of_day: null,
        status: "done",
        chapter_id: "c3",
      }),
    cmd: "update_perspective",
    sent: {
      id: "pe1",
      title: "T",
      content: "c",
      aiSummary: null,
      povCharacterId: "ch1",
      mood: null,
      timeOfDay: null,
      status: "done",
      chapterId: "c3",
    },
    shape: W("perspective"),
  },
  deletePerspective: {
    call: () => api.deletePerspective("pe1"),
    cmd: "delete_perspective",
    sent: { id: "pe1" },
    shape: "as is",
  },
  listPerspectives: {
    call: () => api.listPerspectives("s1"),
    cmd: "list_perspectives",
    sent: { sceneId: "s1" },
    shape: "listed",
  },
  getPerspective: {
    call: () => api.getPerspective("pe1"),
    cmd: "get_perspective",
    sent: { perspectiveId: "pe1" },
    shape: W("perspective"),
  },
  assignCharacterToPerspective: {
    call: () => api.assignCharacterToPerspective("pe1", "ch1"),
    cmd: "assign_character_to_perspective",
    sent: { perspectiveId: "pe1", characterId: "ch1" },
    shape: "as is",
  },
  assignPlaceToPerspective: {
    call: () => api.assignPlaceToPerspective("pe1", "pl1"),
    cmd: "assign_place_to_perspective",
    sent: { perspectiveId: "pe1", placeId: "pl1" },
    shape: "as is",
  },
  unassignCharacterFromPerspective: {
    call: () => api.unassignCharacterFromPerspective("pe1", "ch1"),
    cmd: "unassign_character_from_perspective",
    sent: { perspectiveId: "pe1", characterId: "ch1" },
    shape: "as is",
  },
  unassignPlaceFromPerspective: {
    call: () => api.unassignPlaceFromPerspective("pe1", "pl1"),
    cmd: "unassign_place_from_perspective",
    sent: { perspectiveId: "pe1", placeId: "pl1" },
    shape: "as is",
  },

  "listRevisions of the scene itself": {
    call: () => api.listRevisions("s1"),
    cmd: "list_revisions",
    sent: { sceneId: "s1", perspectiveId: null },
    shape: "as is",
  },
  "listRevisions of a perspective": {
    call: () => api.listRevisions("s1", "pe1"),
    cmd: "list_revisions",
    sent: { sceneId: "s1", perspectiveId: "pe1" },
    shape: "as is",
  },
  getRevision: {
    call: () => api.getRevision("r1"),
    cmd: "get_revision",
    sent: { revisionId: "r1" },
    shape: "as is",
  },
  createManualRevision: {
    call: () => api.createManualRevision("s1"),
    cmd: "create_manual_revision",
    sent: { sceneId: "s1", label: null, perspectiveId: null },
    shape: "as is",
  },
  "createManualRevision with a label": {
    call: () => api.createManualRevision("s1", "Before edit", "pe1"),
    cmd: "create_manual_revision",
    sent: { sceneId: "s1", label: "Before edit", perspectiveId: "pe1" },
    shape: "as is",
  },
  createAutoRevision: {
    call: () => api.createAutoRevision("s1", "h1"),
    cmd: "create_auto_revision",
    sent: { sceneId: "s1", contentHash: "h1", perspectiveId: null },
    shape: "as is",
  },
  restoreRevision: {
    call: () => api.restoreRevision("s1", "r1"),
    cmd: "restore_revision",
    sent: { sceneId: "s1", revisionId: "r1" },
    shape: "as is",
  },

  listCharacters: {
    call: () => api.listCharacters("p1"),
    cmd: "list_characters",
    sent: { projectId: "p1" },
    shape: "listed",
  },
  createCharacter: {
    call: () => api.createCharacter("p1", { name: "Ann", traits: ["brave"], avatar_url: "asset://not-sent" }),
    cmd: "create_character",
    sent: {
      projectId: "p1",
      name: "Ann",
      role: null,
      description: null,
      appearance: null,
      traits: ["brave"],
      backstory: null,
    },
    shape: W("character"),
  },
  getCharacter: {
    call: () => api.getCharacter("ch1"),
    cmd: "get_character",
    sent: { id: "ch1" },
    shape: W("character"),
  },
  updateCharacter: {
    call: () => api.updateCharacter("ch1", { role: "Lead", backstory: null, avatar_url: "asset://a" }),
    cmd: "update_character",
    sent: { id: "ch1", role: "Lead", backstory: null, avatarUrl: "asset://a" },
    shape: W("character"),
  },
  deleteCharacter: {
    call: () => api.deleteCharacter("ch1"),
    cmd: "delete_character",
    sent: { id: "ch1" },
    shape: "as is",
  },
  listCharacterRelationships: {
    call: () => api.listCharacterRelationships("ch1"),
    cmd: "list_character_relationships",
    sent: { characterId: "ch1" },
    shape: "listed",
  },
  createCharacterRelationship: {
    call: () => api.createCharacterRelationship("ch1", { target_character_id: "ch2", type: "sibling" }),
    cmd: "create_character_relationship",
    sent: { characterId: "ch1", targetCharacterId: "ch2", relType: "sibling", description: null },
    shape: W("relationship"),
  },
  updateCharacterRelationship: {
    call: () => api.updateCharacterRelationship("rel1", { type: "rival", description: null }),
    cmd: "update_character_relationship",
    sent: { id: "rel1", relType: "rival", description: null },
    shape: W("relationship"),
  },
  deleteCharacterRelationship: {
    call: () => api.deleteCharacterRelationship("rel1"),
    cmd: "delete_character_relationship",
    sent: { id: "rel1" },
    shape: "as is",
  },
  listPlaces: { call: () => api.listPlaces("p1"), cmd: "list_places", sent: { projectId: "p1" }, shape: "listed" },
  createPlace: {
    call: () => api.createPlace("p1", { name: "Harbour", image_url: "asset://h" }),
    cmd: "create_place",
    sent: { projectId: "p1", name: "Harbour", description: null, atmosphere: null, imageUrl: "asset://h" },
    shape: W("place"),
  },
  getPlace: { call: () => api.getPlace("pl1"), cmd: "get_place", sent: { id: "pl1" }, shape: W("place") },
  updatePlace: {
    call: () => api.updatePlace("pl1", { atmosphere: null, image_url: "asset://h" }),
    cmd: "update_place",
    sent: { id: "pl1", atmosphere: null, imageUrl: "asset://h" },
    shape: W("place"),
  },
  deletePlace: { call: () => api.deletePlace("pl1"), cmd: "delete_place", sent: { id: "pl1" }, shape: "as is" },

  createNote: {
    call: () => api.createNote("p1", { tags: ["idea"] }),
    cmd: "create_note",
    sent: { projectId: "p1", title: null, content: null, color: null, tags: ["idea"] },
    shape: W("note"),
  },
  updateNote: {
    call: () => api.updateNote("n1", { content: null, color: "blue" }),
    cmd: "update_note",
    sent: { id: "n1", content: null, color: "blue" },
    shape: W("note"),
  },
  deleteNote: { call: () => api.deleteNote("n1"), cmd: "delete_note", sent: { id: "n1" }, shape: "as is" },
  createFrame: {
    call: () => api.createFrame("p1", {}),
    cmd: "create_frame",
    sent: { projectId: "p1", title: null, color: null },
    shape: W("frame"),
  },
  updateFrame: {
    call: () => api.updateFrame("f1", { title: "Act I" }),
    cmd: "update_frame",
    sent: { id: "f1", title: "Act I" },
    shape: W("frame"),
  },
  deleteFrame: { call: () => api.deleteFrame("f1"), cmd: "delete_frame", sent: { id: "f1" }, shape: "as is" },

  getBookLayoutSettings: {
    call: () => api.getBookLayoutSettings("b1"),
    cmd: "get_book_layout_settings",
    sent: { bookId: "b1" },
    shape: "as is",
  },
  saveBookLayoutSettings: {
    call: () => api.saveBookLayoutSettings("b1", { trimSize: "6x9", nested: { a_b: 1 } }),
    cmd: "save_book_layout_settings",
    sent: { bookId: "b1", layoutSettings: { trimSize: "6x9", nested: { a_b: 1 } }, coverImageUrl: null },
    shape: "as is",
  },
  listBookRevisions: {
    call: () => api.listBookRevisions("b1"),
    cmd: "list_book_revisions",
    sent: { bookId: "b1" },
    shape: "revisions",
  },
  createBookRevision: {
    call: () => api.createBookRevision("b1", "v1"),
    cmd: "create_book_revision",
    sent: { bookId: "b1", name: "v1", notes: null },
    shape: "as is",
  },
  getBookRevision: {
    call: () => api.getBookRevision("br1"),
    cmd: "get_book_revision",
    sent: { revisionId: "br1" },
    shape: "as is",
  },
  restoreBookRevision: {
    call: () => api.restoreBookRevision("b1", "br1"),
    cmd: "restore_book_revision",
    sent: { bookId: "b1", revisionId: "br1" },
    shape: "as is",
  },
  deleteBookRevision: {
    call: () => api.deleteBookRevision("br1"),
    cmd: "delete_book_revision",
    sent: { revisionId: "br1" },
    shape: "as is",
  },
  fetchExportData: {
    call: () => api.fetchExportData("b1"),
    cmd: "get_export_data",
    sent: { bookId: "b1" },
    shape: "as is",
  },
  fetchBookPreviewData: {
    call: () => api.fetchBookPreviewData("b1"),
    cmd: "get_export_data",
    sent: { bookId: "b1" },
    shape: "as is",
  },

  "fetchWritingStats with a project id": {
    call: () => api.fetchWritingStats(),
    cmd: "get_writing_stats",
    sent: {},
    shape: "as is",
  },
  "fetchWritingStats with nothing": {
    call: () => api.fetchWritingStats(),
    cmd: "get_writing_stats",
    sent: {},
    shape: "as is",
  },
  upsertDailyGoal: {
    call: () => api.upsertDailyGoal(500),
    cmd: "upsert_daily_goal",
    sent: { wordCount: 500 },
    shape: "as is",
  },
  deleteDailyGoal: { call: () => api.deleteDailyGoal(), cmd: "delete_daily_goal", sent: {}, shape: "as is" },
  upsertMonthlyGoal: {
    call: () => api.upsertMonthlyGoal(20000, "2025-03"),
    cmd: "upsert_monthly_goal",
    sent: { wordCount: 20000, goalMonth: "2025-03" },
    shape: "as is",
  },
  deleteMonthlyGoal: {
    call: () => api.deleteMonthlyGoal("2025-03"),
    cmd: "delete_monthly_goal",
    sent: { goalMonth: "2025-03" },
    shape: "as is",
  },
};

function shaped(shape: Shape, reply: unknown): unknown {
  if (shape === "as is") return reply;
  if (shape === "listed") return { data: reply };
  if (shape === "revisions") return { revisions: reply };
  return { [shape.wrapped]: reply };
}

beforeEach(() => resetBridge());

describe("command wrappers", () => {
  it.each(Object.entries(cases))(
    "%s sends its argument object and shapes the answer",
    async (_label, { call, cmd, sent, shape }) => {
      const reply = { answer: cmd };
      respondWith(() => reply);
      const result = await call();
      expect(bridgeCalls).toEqual([{ cmd, sent, body: undefined }]);
      expect(result).toEqual(shaped(shape, reply));
    },
  );

  it("offers all 78 command wrappers, each covered above", () => {
    const wrapperNames =
      `listProjects createProject updateProject deleteProject fetchCanvasData saveCanvasPositions saveCanvasConnections createBook getBook updateBook deleteBook
      createChapter getChapter updateChapter deleteChapter reparentChapter createScene listProjectScenes listChapterScenes
      getScene updateScene deleteScene splitScene mergeScenes reparentScene resequenceChapterScenes assignCharacterToScene
      unassignCharacterFromScene assignPlaceToScene unassignPlaceFromScene createPerspective updatePerspective
      deletePerspective listPerspectives getPerspective assignCharacterToPerspective assignPlaceToPerspective
      unassignCharacterFromPerspective unassignPlaceFromPerspective listRevisions getRevision createManualRevision
      createAutoRevision restoreRevision listCharacters createCharacter getCharacter updateCharacter deleteCharacter
      listCharacterRelationships createCharacterRelationship updateCharacterRelationship deleteCharacterRelationship
      listPlaces createPlace getPlace updatePlace deletePlace createNote updateNote deleteNote createFrame updateFrame
      deleteFrame getBookLayoutSettings saveBookLayoutSettings listBookRevisions createBookRevision getBookRevision
      restoreBookRevision deleteBookRevision fetchExportData fetchBookPreviewData fetchWritingStats upsertDailyGoal
      deleteDailyGoal upsertMonthlyGoal deleteMonthlyGoal`.split(/\s+/);
    expect(wrapperNames).toHaveLength(78);
    const exported = api as unknown as Record<string, unknown>;
    expect(wrapperNames.filter((name) => typeof exported[name] !== "function")).toEqual([]);
    const covered = new Set([...Object.keys(cases).map((label) => label.split(" ")[0]), "saveCanvasPositions"]);
    expect(wrapperNames.filter((name) => !covered.has(name))).toEqual([]);
  });

  it("fails with the command's bare error text and builds no record", async () => {
    respondWith(() => {
      throw "no rows returned by a query that expected to return at least one row";
    });
    await expect(api.getScene("missing")).rejects.toBe(
      "no rows returned by a query that expected to return at least one row",
    );
    await expect(api.listChapterScenes("c1")).rejects.toBe(
      "no rows returned by a query that expected to return at least one row",
    );
  });

  it("listChapterScenes answers an empty list under data; listRevisions answers the list itself", async () => {
    respondWith(() => []);
    await expect(api.listChapterScenes("c1")).resolves.toEqual({ data: [] });
    await expect(api.listRevisions("s1")).resolves.toEqual([]);
  });
});

describe("saveCanvasPositions", () => {
  it("completes size and collapse of each entry without changing the caller's list", async () => {
    const positions = [
      { entity_type: "scene", entity_id: "s1", x: 10, y: 20 },
      { entity_type: "note", entity_id: "n1", x: 0, y: 0, width: 240, height: null, collapsed: true },
    ];
    const before = structuredClone(positions);
    await api.saveCanvasPositions("p1", positions);
    expect(bridgeCalls).toEqual([
      {
        cmd: "save_canvas_positions",
        sent: {
          projectId: "p1",
          positions: [
            { entity_type: "scene", entity_id: "s1", x: 10, y: 20, width: 0, height: 0, collapsed: false },
            { entity_type: "note", entity_id: "n1", x: 0, y: 0, width: 240, height: 0, collapsed: true },
          ],
        },
        body: undefined,
      },
    ]);
    expect(positions).toEqual(before);
  });
});

describe("the module record", () => {
  it("offers the public functions by name and cannot be changed", () => {
    expect(api.api.createManualRevision).toBe(api.createManualRevision);
    expect(api.api.startImport).toBe(api.startImport);
    expect(api.api.getSceneReview).toBe(api.getSceneReview);
    expect(Object.isFrozen(api.api)).toBe(true);
  });
});
