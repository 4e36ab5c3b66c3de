import type { FullCanvasData } from "../api/records";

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
