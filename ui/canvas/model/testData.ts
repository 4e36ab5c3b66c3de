// Small whole-project fixtures for the canvas tests.
import type {
  Book,
  CanvasConnection,
  CanvasPosition,
  Chapter,
  Character,
  FullCanvasData,
  Frame,
  Note,
  Perspective,
  Place,
  Scene,
} from "../../api/records";
import { emptyProjectData, sceneRecord } from "../../test/projectData";

const STAMP = "2026-01-01T00:00:00.000000Z";

export const emptyData = emptyProjectData;

export function book(id: string, sequence: number, title = `Book ${id}`): Book {
  return {
    id,
    project_id: "p1",
    title,
    description: null,
    sequence,
    image_url: null,
    created_at: STAMP,
    updated_at: STAMP,
  };
}

export function chapter(id: string, bookId: string, sequence: number, title = `Chapter ${id}`): Chapter {
  return {
    id,
    book_id: bookId,
    title,
    summary: null,
    sequence,
    image_url: null,
    book_title: null,
    created_at: STAMP,
    updated_at: STAMP,
  };
}

export function scene(id: string, chapterId: string, sequence: number, extra: Partial<Scene> = {}): Scene {
  return sceneRecord({
    id,
    chapter_id: chapterId,
    title: `Scene ${id}`,
    sequence,
    created_at: STAMP,
    updated_at: STAMP,
    ...extra,
  });
}

export function character(id: string, name = `Name ${id}`, extra: Partial<Character> = {}): Character {
  return {
    id,
    project_id: "p1",
    name,
    role: null,
    description: null,
    appearance: null,
    traits: [],
    backstory: null,
    avatar_url: null,
    created_at: STAMP,
    updated_at: STAMP,
    ...extra,
  };
}

export function place(id: string, name = `Place ${id}`, extra: Partial<Place> = {}): Place {
  return {
    id,
    project_id: "p1",
    name,
    description: null,
    atmosphere: null,
    image_url: null,
    created_at: STAMP,
    updated_at: STAMP,
    ...extra,
  };
}

export function note(id: string, extra: Partial<Note> = {}): Note {
  return {
    id,
    project_id: "p1",
    title: "",
    content: "",
    tags: [],
    color: "yellow",
    created_at: STAMP,
    updated_at: STAMP,
    ...extra,
  };
}

export function frame(id: string, extra: Partial<Frame> = {}): Frame {
  return { id, project_id: "p1", title: "Untitled", color: "teal", created_at: STAMP, updated_at: STAMP, ...extra };
}

export function perspective(
  id: string,
  sceneId: string,
  bookId: string,
  chapterId: string,
  extra: Partial<Perspective> = {},
): Perspective {
  return {
    id,
    scene_id: sceneId,
    book_id: bookId,
    chapter_id: chapterId,
    title: null,
    ai_summary: null,
    pov_character_id: null,
    time_of_day: null,
    mood: null,
    status: "",
    sequence: 0,
    word_count: 0,
    book_title: "",
    chapter_title: "",
    created_at: STAMP,
    updated_at: STAMP,
    ...extra,
  };
}

export function position(
  entityType: string,
  entityId: string,
  x: number,
  y: number,
  width = 240,
  height = 200,
): CanvasPosition {
  return {
    id: `row-${entityType}-${entityId}`,
    project_id: "p1",
    entity_type: entityType,
    entity_id: entityId,
    x,
    y,
    width,
    height,
    collapsed: false,
    view_mode: "default",
  };
}

export function connection(
  id: string,
  fromType: string,
  fromId: string,
  toType: string,
  toId: string,
  extra: Partial<CanvasConnection> = {},
): CanvasConnection {
  return {
    id,
    project_id: "p1",
    from_type: fromType,
    from_id: fromId,
    to_type: toType,
    to_id: toId,
    connection_type: "scene_to_scene",
    label: null,
    source_handle: null,
    target_handle: null,
    ...extra,
  };
}

/** Books, chapters and scenes: `layout` maps book id → list of chapters, each a list of scene ids. */
export function manuscript(layout: Record<string, Record<string, string[]>>): FullCanvasData {
  const data = emptyData();
  Object.entries(layout).forEach(([bookId, chapters], bookIndex) => {
    data.books.push(book(bookId, bookIndex));
    Object.entries(chapters).forEach(([chapterId, scenes], chapterIndex) => {
      data.chapters.push(chapter(chapterId, bookId, chapterIndex));
      scenes.forEach((sceneId, sceneIndex) =>
        data.scenes.push(scene(sceneId, chapterId, sceneIndex, { book_id: bookId })),
      );
    });
  });
  return data;
}
