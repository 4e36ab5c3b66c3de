// Named changes of the canvas's copy of the whole-project data, made before (or without) the
// native side's answer. Each returns new data and leaves its input unchanged. Temporary records
// carry ids that begin "temp-"; the position and connection lists sent never name them.
import type {
  CanvasConnection,
  CanvasPosition,
  Chapter,
  Frame,
  FullCanvasData,
  Note,
  Perspective,
  Scene,
} from "../../api/records";
import type { HandlePair, SavedPosition } from "./positions";

export interface Box {
  x: number;
  y: number;
  width: number;
  height: number;
}

function positionRow(entityType: string, entityId: string, box: Box): CanvasPosition {
  return {
    id: `temp-pos-${entityId}`,
    project_id: "",
    entity_type: entityType,
    entity_id: entityId,
    x: box.x,
    y: box.y,
    width: box.width,
    height: box.height,
    collapsed: false,
    view_mode: "default",
  };
}

/** The data itself when no row's place or size changes, so its readers are not told of a change. */
export function mergeLivePositions(data: FullCanvasData, live: readonly SavedPosition[]): FullCanvasData {
  const byKey = new Map(live.map((entry) => [`${entry.entity_type}:${entry.entity_id}`, entry]));
  let changed = false;
  const positions = data.positions.map((position) => {
    const entry = byKey.get(`${position.entity_type}:${position.entity_id}`);
    if (!entry) return position;
    const { x, y, width, height } = entry;
    if (position.x === x && position.y === y && position.width === width && position.height === height) return position;
    changed = true;
    return { ...position, x, y, width, height };
  });
  return changed ? { ...data, positions } : data;
}

/**
 * The rows after storing `list`, the places of every card on the canvas: each listed card's row
 * takes its place and size, and a listed card without a row (placed by the auto-layout, or just
 * dropped) gets one. Other rows stay. The data itself when nothing changes.
 */
export function withListedPlaces(data: FullCanvasData, list: readonly SavedPosition[]): FullCanvasData {
  const merged = mergeLivePositions(data, list);
  const rows = new Set(merged.positions.map((position) => `${position.entity_type}:${position.entity_id}`));
  const added = list
    .filter((entry) => !rows.has(`${entry.entity_type}:${entry.entity_id}`))
    .map((entry) => positionRow(entry.entity_type, entry.entity_id, entry));
  return added.length === 0 ? merged : { ...merged, positions: [...merged.positions, ...added] };
}

function copiedLinks(data: FullCanvasData, sourceSceneId: string, newSceneId: string) {
  return {
    scene_characters: [
      ...data.scene_characters,
      ...data.scene_characters
        .filter((link) => link.scene_id === sourceSceneId)
        .map((link) => ({ ...link, scene_id: newSceneId })),
    ],
    scene_places: [
      ...data.scene_places,
      ...data.scene_places
        .filter((link) => link.scene_id === sourceSceneId)
        .map((link) => ({ ...link, scene_id: newSceneId })),
    ],
  };
}

export function addLinkedScene(
  data: FullCanvasData,
  scene: Scene,
  box: Box,
  handles: HandlePair,
  sourceSceneId?: string | null,
): FullCanvasData {
  const connection: CanvasConnection = {
    id: `temp-conn-${scene.id}`,
    project_id: "",
    from_type: "scene",
    from_id: handles.from_id,
    to_type: "scene",
    to_id: handles.to_id,
    connection_type: "scene_to_scene",
    label: null,
    source_handle: handles.source_handle ?? null,
    target_handle: handles.target_handle ?? null,
  };
  return {
    ...data,
    scenes: [...data.scenes, scene],
    positions: [...data.positions, positionRow("scene", scene.id, box)],
    connections: [...data.connections, connection],
    ...(sourceSceneId ? copiedLinks(data, sourceSceneId, scene.id) : {}),
  };
}

function swapPosition(positions: CanvasPosition[], kind: string, from: string, to: string): CanvasPosition[] {
  return positions.map((position) =>
    position.entity_type === kind && position.entity_id === from
      ? { ...position, entity_id: to, id: position.id === `temp-pos-${from}` ? `temp-pos-${to}` : position.id }
      : position,
  );
}

export function replaceSceneId(data: FullCanvasData, temporaryId: string, storedId: string): FullCanvasData {
  const swap = (id: string) => (id === temporaryId ? storedId : id);
  return {
    ...data,
    scenes: data.scenes.map((scene) => (scene.id === temporaryId ? { ...scene, id: storedId } : scene)),
    positions: swapPosition(data.positions, "scene", temporaryId, storedId),
    connections: data.connections.map((connection) => ({
      ...connection,
      id: connection.id === `temp-conn-${temporaryId}` ? `temp-conn-${storedId}` : connection.id,
      from_id: connection.from_type === "scene" ? swap(connection.from_id) : connection.from_id,
      to_id: connection.to_type === "scene" ? swap(connection.to_id) : connection.to_id,
    })),
    scene_characters: data.scene_characters.map((link) => ({ ...link, scene_id: swap(link.scene_id) })),
    scene_places: data.scene_places.map((link) => ({ ...link, scene_id: swap(link.scene_id) })),
  };
}

export function addNoteRecord(data: FullCanvasData, note: Note, box: Box): FullCanvasData {
  return { ...data, notes: [...data.notes, note], positions: [...data.positions, positionRow("note", note.id, box)] };
}

export function replaceNoteId(data: FullCanvasData, temporaryId: string, storedId: string): FullCanvasData {
  return {
    ...data,
    notes: data.notes.map((note) => (note.id === temporaryId ? { ...note, id: storedId } : note)),
    positions: swapPosition(data.positions, "note", temporaryId, storedId),
  };
}

export function addFrameRecord(data: FullCanvasData, frame: Frame, box: Box): FullCanvasData {
  return {
    ...data,
    frames: [...data.frames, frame],
    positions: [...data.positions, positionRow("frame", frame.id, box)],
  };
}

export function replaceFrameId(data: FullCanvasData, temporaryId: string, storedId: string): FullCanvasData {
  return {
    ...data,
    frames: data.frames.map((frame) => (frame.id === temporaryId ? { ...frame, id: storedId } : frame)),
    positions: swapPosition(data.positions, "frame", temporaryId, storedId),
  };
}

export function patchScene(data: FullCanvasData, sceneId: string, fields: Partial<Scene>): FullCanvasData {
  return {
    ...data,
    scenes: data.scenes.map((scene) => (scene.id === sceneId ? { ...scene, ...fields, id: scene.id } : scene)),
  };
}

export function toggleSceneCharacter(
  data: FullCanvasData,
  sceneId: string,
  characterId: string,
  add: boolean,
): FullCanvasData {
  return {
    ...data,
    scene_characters: add
      ? [...data.scene_characters, { scene_id: sceneId, character_id: characterId }]
      : data.scene_characters.filter((link) => !(link.scene_id === sceneId && link.character_id === characterId)),
  };
}

export function toggleScenePlace(data: FullCanvasData, sceneId: string, placeId: string, add: boolean): FullCanvasData {
  return {
    ...data,
    scene_places: add
      ? [...data.scene_places, { scene_id: sceneId, place_id: placeId }]
      : data.scene_places.filter((link) => !(link.scene_id === sceneId && link.place_id === placeId)),
  };
}

export function removeSceneRecords(data: FullCanvasData, sceneId: string): FullCanvasData {
  const perspectiveIds = new Set(
    data.perspectives.filter((perspective) => perspective.scene_id === sceneId).map((p) => p.id),
  );
  return {
    ...data,
    scenes: data.scenes.filter((scene) => scene.id !== sceneId),
    scene_characters: data.scene_characters.filter((link) => link.scene_id !== sceneId),
    scene_places: data.scene_places.filter((link) => link.scene_id !== sceneId),
    connections: data.connections.filter(
      (connection) =>
        !(connection.from_type === "scene" && connection.from_id === sceneId) &&
        !(connection.to_type === "scene" && connection.to_id === sceneId),
    ),
    positions: data.positions.filter(
      (position) => !(position.entity_type === "scene" && position.entity_id === sceneId),
    ),
    perspectives: data.perspectives.filter((perspective) => !perspectiveIds.has(perspective.id)),
    perspective_characters: data.perspective_characters.filter((link) => !perspectiveIds.has(link.perspective_id)),
    perspective_places: data.perspective_places.filter((link) => !perspectiveIds.has(link.perspective_id)),
  };
}

export function removeChapterRecords(data: FullCanvasData, chapterId: string): FullCanvasData {
  let next = data;
  for (const scene of data.scenes) {
    if (scene.chapter_id === chapterId) next = removeSceneRecords(next, scene.id);
  }
  return {
    ...next,
    chapters: next.chapters.filter((chapter) => chapter.id !== chapterId),
    positions: next.positions.filter(
      (position) => !(position.entity_type === "chapter" && position.entity_id === chapterId),
    ),
  };
}

export function removeBookRecords(data: FullCanvasData, bookId: string): FullCanvasData {
  let next = data;
  for (const chapter of data.chapters) {
    if (chapter.book_id === bookId) next = removeChapterRecords(next, chapter.id);
  }
  return {
    ...next,
    books: next.books.filter((book) => book.id !== bookId),
    positions: next.positions.filter((position) => !(position.entity_type === "book" && position.entity_id === bookId)),
  };
}

export function moveSceneToChapter(data: FullCanvasData, sceneId: string, chapterId: string): FullCanvasData {
  const chapter = data.chapters.find((item) => item.id === chapterId);
  if (!chapter)
    return {
      ...data,
      scenes: data.scenes.map((scene) => (scene.id === sceneId ? { ...scene, chapter_id: chapterId } : scene)),
    };
  const book = data.books.find((item) => item.id === chapter.book_id);
  return {
    ...data,
    scenes: data.scenes.map((scene) =>
      scene.id === sceneId
        ? {
            ...scene,
            chapter_id: chapterId,
            book_id: chapter.book_id,
            chapter_title: chapter.title,
            book_title: book ? book.title : scene.book_title,
          }
        : scene,
    ),
  };
}

export function moveChapterToBook(data: FullCanvasData, chapterId: string, bookId: string): FullCanvasData {
  const book = data.books.find((item) => item.id === bookId);
  const bookTitle = book ? book.title : null;
  return {
    ...data,
    chapters: data.chapters.map((chapter) =>
      chapter.id === chapterId ? { ...chapter, book_id: bookId, book_title: bookTitle ?? chapter.book_title } : chapter,
    ),
    scenes: data.scenes.map((scene) =>
      scene.chapter_id === chapterId ? { ...scene, book_id: bookId, book_title: bookTitle ?? scene.book_title } : scene,
    ),
  };
}

/** Drops a note with its card position. */
export function removeNoteRecord(data: FullCanvasData, noteId: string): FullCanvasData {
  return {
    ...data,
    notes: data.notes.filter((note) => note.id !== noteId),
    positions: data.positions.filter((position) => !(position.entity_type === "note" && position.entity_id === noteId)),
  };
}

export function removeFrameRecord(data: FullCanvasData, frameId: string): FullCanvasData {
  return {
    ...data,
    frames: data.frames.filter((frame) => frame.id !== frameId),
    positions: data.positions.filter(
      (position) => !(position.entity_type === "frame" && position.entity_id === frameId),
    ),
  };
}

/** Takes a card off the canvas; the record itself stays. */
export function removeCardPosition(data: FullCanvasData, kind: string, entityId: string): FullCanvasData {
  return {
    ...data,
    positions: data.positions.filter((position) => !(position.entity_type === kind && position.entity_id === entityId)),
  };
}

export function patchNote(data: FullCanvasData, noteId: string, fields: Partial<Note>): FullCanvasData {
  return {
    ...data,
    notes: data.notes.map((note) => (note.id === noteId ? { ...note, ...fields, id: note.id } : note)),
  };
}

export function patchFrame(data: FullCanvasData, frameId: string, fields: Partial<Frame>): FullCanvasData {
  return {
    ...data,
    frames: data.frames.map((frame) => (frame.id === frameId ? { ...frame, ...fields, id: frame.id } : frame)),
  };
}

export function patchPerspective(
  data: FullCanvasData,
  perspectiveId: string,
  fields: Partial<Perspective>,
): FullCanvasData {
  return {
    ...data,
    perspectives: data.perspectives.map((item) =>
      item.id === perspectiveId ? { ...item, ...fields, id: item.id } : item,
    ),
  };
}

export function togglePerspectiveLink(
  data: FullCanvasData,
  perspectiveId: string,
  kind: "character" | "place",
  entityId: string,
  add: boolean,
): FullCanvasData {
  const key = kind === "character" ? "perspective_characters" : "perspective_places";
  const field = kind === "character" ? "character_id" : "place_id";
  const rest = data[key].filter((link) => !(link.perspective_id === perspectiveId && link[field] === entityId));
  return { ...data, [key]: add ? [...rest, { perspective_id: perspectiveId, [field]: entityId }] : rest };
}

/** The `sequence` a record appended to a chapter gets: one past the largest there, as the native side numbers it. */
export function endOfChapter(data: FullCanvasData, chapterId: string, exceptSceneId?: string): number {
  let largest = 0;
  for (const scene of data.scenes) {
    if (scene.chapter_id === chapterId && scene.id !== exceptSceneId && scene.sequence > largest)
      largest = scene.sequence;
  }
  return largest + 1;
}

export function endOfBook(data: FullCanvasData, bookId: string, exceptChapterId?: string): number {
  let largest = 0;
  for (const chapter of data.chapters) {
    if (chapter.book_id === bookId && chapter.id !== exceptChapterId && chapter.sequence > largest)
      largest = chapter.sequence;
  }
  return largest + 1;
}

export function patchChapter(data: FullCanvasData, chapterId: string, fields: Partial<Chapter>): FullCanvasData {
  return {
    ...data,
    chapters: data.chapters.map((item) => (item.id === chapterId ? { ...item, ...fields, id: item.id } : item)),
  };
}
