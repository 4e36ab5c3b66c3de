import type { FullCanvasData, Scene } from "../api/records";

/** A project's whole data with nothing in it; tests spread what they need over it. */
export function emptyProjectData(): FullCanvasData {
  return {
    books: [],
    chapters: [],
    scenes: [],
    characters: [],
    places: [],
    notes: [],
    frames: [],
    positions: [],
    connections: [],
    scene_characters: [],
    scene_places: [],
    perspectives: [],
    perspective_characters: [],
    perspective_places: [],
  };
}

/** A scene record with empty fields; tests give its id, its chapter and whatever else they check. */
export function sceneRecord(fields: Pick<Scene, "id" | "chapter_id"> & Partial<Scene>): Scene {
  return {
    title: "",
    content: null,
    sequence: 0,
    pov_character_id: null,
    time_of_day: null,
    mood: null,
    word_count: 0,
    status: "draft",
    image_url: null,
    ai_summary: null,
    chapter_title: null,
    book_title: null,
    book_id: null,
    created_at: "2026-01-01T00:00:00.000000Z",
    updated_at: "2026-01-01T00:00:00.000000Z",
    ...fields,
  };
}
