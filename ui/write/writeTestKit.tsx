// Test helpers for the Write tab: a small in-memory workspace answering the bridge's commands the way
// the native side does, and the tab rendered inside a workspace context.
import { act, render } from "@testing-library/react";
import type { Editor } from "@tiptap/core";
import { vi } from "vitest";
import type {
  Book,
  Chapter,
  Character,
  FullCanvasData,
  Perspective,
  Place,
  RevisionDetail,
  Scene,
  SceneLink,
} from "../api/records";
import { ProjectStoreContext, createProjectStore } from "../shared/projectStore";
import { ModeContext, type ModeContextValue } from "../shared/ModeContext";
import { respondWith, type BridgeCall } from "../test/recordingBridge";
import { sceneRecord } from "../test/projectData";
import { WriteTab } from "./WriteTab";
import { countHtmlWords } from "./wordRule";

export interface Workspace {
  books: Book[];
  chapters: Chapter[];
  scenes: Scene[];
  characters: Character[];
  places: Place[];
  sceneCharacters: SceneLink[];
  scenePlaces: SceneLink[];
  perspectives: (Perspective & { content: string | null })[];
  revisions: RevisionDetail[];
  dailyGoal: { word_count: number | null; today_added: number; today_removed: number };
  /** Commands that fail with this text instead of answering. */
  failing: Map<string, string>;
}

export function book(id: string, title: string, sequence = 0): Book {
  return { id, project_id: "p1", title, description: null, sequence, image_url: null, created_at: "", updated_at: "" };
}

export function chapter(id: string, bookId: string, title: string, sequence = 0): Chapter {
  return {
    id,
    book_id: bookId,
    title,
    summary: null,
    sequence,
    image_url: null,
    book_title: null,
    created_at: "",
    updated_at: "",
  };
}

export function scene(id: string, chapterId: string, fields: Partial<Scene> = {}): Scene {
  const stamp = "2025-03-05T10:00:00.000000Z";
  return sceneRecord({
    id,
    chapter_id: chapterId,
    title: `Title ${id}`,
    created_at: stamp,
    updated_at: stamp,
    ...fields,
  });
}

export function character(id: string, name: string, role: string | null = null): Character {
  return {
    id,
    project_id: "p1",
    name,
    role,
    description: null,
    appearance: null,
    traits: [],
    backstory: null,
    avatar_url: null,
    created_at: "",
    updated_at: "",
  };
}

export function place(id: string, name: string, atmosphere: string | null = null): Place {
  return { id, project_id: "p1", name, description: null, atmosphere, image_url: null, created_at: "", updated_at: "" };
}

export function perspective(
  id: string,
  sceneId: string,
  fields: Partial<Perspective> & { content?: string | null } = {},
) {
  return {
    id,
    scene_id: sceneId,
    book_id: "b2",
    chapter_id: "c9",
    title: null,
    ai_summary: null,
    pov_character_id: null,
    time_of_day: null,
    mood: null,
    status: "draft",
    sequence: 0,
    word_count: 0,
    book_title: "Book Two",
    chapter_title: "Far Chapter",
    created_at: "",
    updated_at: "",
    content: null,
    ...fields,
  };
}

/** A manual revision of scene s1 labelled "First draft", titled "Arrival (old)", with two words. */
export function revision(fields: Partial<RevisionDetail> = {}): RevisionDetail {
  return {
    id: "r1",
    scene_id: "s1",
    perspective_id: null,
    title: "Arrival (old)",
    content: "<p>Earlier words.</p>",
    word_count: 2,
    revision_type: "manual",
    label: "First draft",
    created_at: new Date().toISOString(),
    ...fields,
  };
}

export function workspace(fields: Partial<Workspace> = {}): Workspace {
  return {
    books: [book("b1", "Book One")],
    chapters: [chapter("c1", "b1", "Chapter One")],
    scenes: [],
    characters: [],
    places: [],
    sceneCharacters: [],
    scenePlaces: [],
    perspectives: [],
    revisions: [],
    dailyGoal: { word_count: null, today_added: 0, today_removed: 0 },
    failing: new Map(),
    ...fields,
  };
}

function joined(store: Workspace, record: Scene): Scene {
  const ownChapter = store.chapters.find((c) => c.id === record.chapter_id);
  const ownBook = store.books.find((b) => b.id === ownChapter?.book_id);
  return {
    ...record,
    chapter_title: ownChapter?.title ?? null,
    book_title: ownBook?.title ?? null,
    book_id: ownBook?.id ?? null,
  };
}

const FIELD_COLUMNS: Record<string, string> = {
  title: "title",
  content: "content",
  status: "status",
  mood: "mood",
  timeOfDay: "time_of_day",
  povCharacterId: "pov_character_id",
  aiSummary: "ai_summary",
  imageUrl: "image_url",
};

function applyFields(target: Record<string, unknown>, sent: Record<string, unknown>) {
  for (const [key, value] of Object.entries(sent)) {
    if (key !== "id" && FIELD_COLUMNS[key]) target[FIELD_COLUMNS[key]] = value;
  }
}

/** Answers every command of the Write tab from the workspace, changing it as the native side would. */
export function answerFrom(store: Workspace) {
  respondWith(storeResponder(store));
}

export function storeResponder(store: Workspace): (call: BridgeCall) => unknown {
  return (call: BridgeCall) => {
    const failure = store.failing.get(call.cmd);
    if (failure !== undefined) throw failure;
    const sent = (call.sent ?? {}) as Record<string, string>;
    switch (call.cmd) {
      case "list_project_scenes":
        return store.scenes.map((record) => joined(store, record));
      case "get_scene": {
        const found = store.scenes.find((record) => record.id === sent.sceneId);
        if (!found) throw "no rows returned by a query that expected to return at least one row";
        const linkedCharacters = store.characters.filter((c) =>
          store.sceneCharacters.some((l) => l.scene_id === found.id && l.character_id === c.id),
        );
        const linkedPlaces = store.places.filter((p) =>
          store.scenePlaces.some((l) => l.scene_id === found.id && l.place_id === p.id),
        );
        return {
          ...joined(store, found),
          characters: linkedCharacters.map(({ id, name, role }) => ({ id, name, role })),
          places: linkedPlaces.map(({ id, name }) => ({ id, name })),
        };
      }
      case "list_scenes":
        return store.scenes
          .filter((record) => record.chapter_id === sent.chapterId)
          .map((record) => joined(store, record));
      case "list_characters":
        return store.characters;
      case "list_places":
        return store.places;
      case "list_perspectives":
        return store.perspectives
          .filter((p) => p.scene_id === sent.sceneId)
          .map(({ content: _content, ...rest }) => rest);
      case "get_perspective": {
        const found = store.perspectives.find((p) => p.id === sent.perspectiveId);
        if (!found) throw "no rows returned by a query that expected to return at least one row";
        return { ...found, characters: [], places: [] };
      }
      case "update_scene": {
        const found = store.scenes.find((record) => record.id === sent.id);
        if (found) applyFields(found as unknown as Record<string, unknown>, call.sent ?? {});
        return null;
      }
      case "update_perspective": {
        const found = store.perspectives.find((p) => p.id === sent.id);
        if (found) applyFields(found as unknown as Record<string, unknown>, call.sent ?? {});
        return found ?? null;
      }
      case "get_writing_stats":
        return {
          goals: { daily: store.dailyGoal, monthly: { word_count: null, month: "", month_added: 0, month_removed: 0 } },
        };
      case "assign_character_to_scene":
        store.sceneCharacters.push({ scene_id: sent.sceneId, character_id: sent.characterId });
        return null;
      case "unassign_character_from_scene":
        store.sceneCharacters = store.sceneCharacters.filter(
          (l) => !(l.scene_id === sent.sceneId && l.character_id === sent.characterId),
        );
        return null;
      case "assign_place_to_scene":
        store.scenePlaces.push({ scene_id: sent.sceneId, place_id: sent.placeId });
        return null;
      case "list_revisions":
        return store.revisions
          .filter((r) => r.scene_id === sent.sceneId && r.perspective_id === (sent.perspectiveId ?? null))
          .map(({ id, revision_type, label, word_count, created_at }) => ({
            id,
            revision_type,
            label,
            word_count,
            created_at,
          }));
      case "get_revision": {
        const found = store.revisions.find((r) => r.id === sent.revisionId);
        if (!found) throw "no rows returned by a query that expected to return at least one row";
        return found;
      }
      case "create_manual_revision": {
        const own = store.scenes.find((record) => record.id === sent.sceneId)!;
        const revision: RevisionDetail = {
          id: `rev-${store.revisions.length + 1}`,
          scene_id: own.id,
          perspective_id: sent.perspectiveId ?? null,
          title: own.title,
          content: own.content,
          word_count: own.word_count,
          revision_type: "manual",
          label: sent.label ?? null,
          created_at: new Date().toISOString(),
        };
        store.revisions.unshift(revision);
        return revision;
      }
      case "restore_revision": {
        const revision = store.revisions.find((r) => r.id === sent.revisionId)!;
        // The text the revision was taken of: the scene's own or one of its perspectives.
        const target: { title: string | null; content: string | null; word_count: number; updated_at: string } =
          revision.perspective_id
            ? store.perspectives.find((p) => p.id === revision.perspective_id)!
            : store.scenes.find((record) => record.id === sent.sceneId)!;
        store.revisions.unshift({
          ...revision,
          id: `rev-${store.revisions.length + 1}`,
          title: target.title ?? "",
          content: target.content,
          word_count: target.word_count,
          revision_type: "restore_point",
          label: "Before restore",
          created_at: new Date().toISOString(),
        });
        target.title = revision.title ?? "";
        target.content = revision.content ?? "";
        target.word_count = countHtmlWords(target.content);
        target.updated_at = "2025-03-06T09:00:00.000000Z";
        return {
          scene: {
            id: sent.sceneId,
            title: target.title,
            content: target.content,
            word_count: target.word_count,
            updated_at: target.updated_at,
          },
          restore_point_id: store.revisions[0].id,
        };
      }
      default:
        return null;
    }
  };
}

export function canvasDataOf(store: Workspace): FullCanvasData {
  return {
    books: store.books,
    chapters: store.chapters,
    scenes: store.scenes.map((record) => joined(store, record)),
    characters: store.characters,
    places: store.places,
    notes: [],
    frames: [],
    positions: [],
    connections: [],
    scene_characters: store.sceneCharacters,
    scene_places: store.scenePlaces,
    perspectives: store.perspectives,
    perspective_characters: [],
    perspective_places: [],
  };
}

/** The mode context plus the data set the project store starts with. */
export type WriteTabContext = ModeContextValue & { canvasData: FullCanvasData };

export function modeContext(store: Workspace, fields: Partial<WriteTabContext> = {}): WriteTabContext {
  return {
    activeMode: "write",
    setActiveMode: vi.fn(),
    projectId: "p1",
    projectTitle: "Project",
    canvasData: canvasDataOf(store),
    pendingSceneId: null,
    setPendingSceneId: vi.fn(),
    ...fields,
  };
}

export function renderWriteTab(context: WriteTabContext) {
  const projectStore = createProjectStore(context.canvasData);
  const tree = (value: WriteTabContext) => (
    <ProjectStoreContext.Provider value={projectStore}>
      <ModeContext.Provider value={value}>
        <WriteTab />
      </ModeContext.Provider>
    </ProjectStoreContext.Provider>
  );
  const view = render(tree(context));
  const rerender = (next: WriteTabContext) => {
    act(() => projectStore.setState(next.canvasData));
    view.rerender(tree(next));
  };
  return { ...view, rerender, projectStore };
}

// The test DOM measures nothing; the floating toolbar and scrolling only need these to exist.
if (typeof Range !== "undefined" && !Range.prototype.getClientRects) {
  Range.prototype.getClientRects = () => [] as unknown as DOMRectList;
  Range.prototype.getBoundingClientRect = () => new DOMRect();
}
if (typeof document !== "undefined" && !document.elementFromPoint) {
  document.elementFromPoint = () => null;
}

/** The editor behind the page's editable area. */
export function editorIn(container: HTMLElement): Editor {
  const dom = container.querySelector(".ProseMirror") as (HTMLElement & { editor?: Editor }) | null;
  if (!dom?.editor) throw new Error("no editor on the page");
  return dom.editor;
}
