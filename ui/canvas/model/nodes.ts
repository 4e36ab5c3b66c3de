// Cards of the canvas from the whole-project data: scenes (with the shown perspective laid over
// them, at their stored place or placed by the auto-layout), anchors, frames, notes, and the
// character and place cards that have a stored place. Pure: no React, no bridge.
import type { CanvasPosition, Character, FullCanvasData, Perspective, Place, Scene } from "../../api/records";
import { FALLBACK_COLOR, buildColorMap, orderBooksAndChapters, type ColorMap } from "./colors";
import type { CanvasNode, ScenePayload } from "./types";

export const CARD_WIDTH = 240;
export const CARD_HEIGHT = 200;
export const CARD_GAP = 24;
export const CHAPTER_GAP = 40;
export const ROW_GAP = 60;
export const LAYOUT_ORIGIN = { x: 50, y: 50 };
export const ANCHOR_SIZE = 12;
export const FRAME_DEFAULT = { x: 100, y: 100, width: 600, height: 400 };
export const NOTE_DEFAULT = { x: 200, y: 200, width: 180, height: 180 };
export const ENTITY_CARD_WIDTH = 200;
// Offsets of a chapter inside its book when only the book has a stored place.
const CHAPTER_OFFSET = { x: 16, y: 44 };

/** Map scene id → id of the perspective its card shows. */
export type ShownPerspectives = ReadonlyMap<string, string> | Record<string, string>;

function shownFor(shown: ShownPerspectives, sceneId: string): string | undefined {
  if (shown instanceof Map) return shown.get(sceneId);
  const record = shown as Record<string, string>;
  return Object.prototype.hasOwnProperty.call(record, sceneId) ? record[sceneId] : undefined;
}

function positionKey(kind: string, id: string): string {
  return `${kind}:${id}`;
}

function groupBy<T>(items: readonly T[], key: (item: T) => string | undefined): Map<string, T[]> {
  const groups = new Map<string, T[]>();
  for (const item of items) {
    const k = key(item);
    if (k === undefined) continue;
    const group = groups.get(k);
    if (group) group.push(item);
    else groups.set(k, [item]);
  }
  return groups;
}

function linkedRecords<T extends { id: string }>(ids: readonly string[] | undefined, byId: Map<string, T>): T[] {
  const records: T[] = [];
  for (const id of ids ?? []) {
    const record = byId.get(id);
    if (record) records.push(record);
  }
  return records;
}

/** The scene as its card shows it while a perspective is shown; id, text, order and count stay the scene's. */
export function overlayPerspective(scene: Scene, perspective: Perspective): Scene {
  return {
    ...scene,
    title: perspective.title ? perspective.title : scene.title,
    ai_summary: perspective.ai_summary ?? scene.ai_summary,
    pov_character_id: perspective.pov_character_id ?? scene.pov_character_id,
    time_of_day: perspective.time_of_day ?? scene.time_of_day,
    mood: perspective.mood ?? scene.mood,
    status: perspective.status ? perspective.status : scene.status,
    book_id: perspective.book_id,
    chapter_id: perspective.chapter_id,
    book_title: perspective.book_title ? perspective.book_title : scene.book_title,
    chapter_title: perspective.chapter_title ? perspective.chapter_title : scene.chapter_title,
  };
}

function sizeOr(value: number | undefined, fallback: number): number {
  return value ? value : fallback;
}

export function buildCanvasNodes(
  data: FullCanvasData,
  shown: ShownPerspectives = new Map(),
  colors?: ColorMap,
): CanvasNode[] {
  const colorMap = colors ?? buildColorMap(data);
  const positions = new Map<string, CanvasPosition>();
  let offsetMode = false;
  for (const position of data.positions) {
    positions.set(positionKey(position.entity_type, position.entity_id), position);
    if (position.entity_type === "book") offsetMode = true;
  }

  const charactersById = new Map(data.characters.map((character) => [character.id, character]));
  const placesById = new Map(data.places.map((place) => [place.id, place]));
  const sceneCharacterIds = groupBy(data.scene_characters, (link) => link.scene_id);
  const scenePlaceIds = groupBy(data.scene_places, (link) => link.scene_id);
  const perspectivesByScene = groupBy(data.perspectives, (perspective) => perspective.scene_id);
  const perspectiveCharacterIds = groupBy(data.perspective_characters, (link) => link.perspective_id);
  const perspectivePlaceIds = groupBy(data.perspective_places, (link) => link.perspective_id);
  const scenesByChapter = groupBy(data.scenes, (scene) => scene.chapter_id);
  for (const [chapterId, scenes] of scenesByChapter) {
    scenesByChapter.set(
      chapterId,
      [...scenes]
        .map((scene, order) => ({ scene, order }))
        .sort((a, b) => a.scene.sequence - b.scene.sequence || a.order - b.order)
        .map(({ scene }) => scene),
    );
  }
  const ids = (links: { character_id?: string; place_id?: string }[] | undefined, key: "character_id" | "place_id") =>
    (links ?? []).map((link) => link[key]).filter((id): id is string => typeof id === "string");

  const nodes: CanvasNode[] = [];
  const { books, chaptersByBook } = orderBooksAndChapters(data);
  let rowTop = LAYOUT_ORIGIN.y;
  for (const book of books) {
    let x = LAYOUT_ORIGIN.x;
    let bookHasUnplaced = false;
    const bookPosition = positions.get(positionKey("book", book.id));
    for (const chapter of chaptersByBook.get(book.id) ?? []) {
      let chapterHasUnplaced = false;
      const chapterPosition = positions.get(positionKey("chapter", chapter.id));
      for (const scene of scenesByChapter.get(chapter.id) ?? []) {
        const perspectives = perspectivesByScene.get(scene.id) ?? [];
        const shownId = shownFor(shown, scene.id);
        const perspective = shownId === undefined ? undefined : perspectives.find((item) => item.id === shownId);
        const entity = perspective ? overlayPerspective(scene, perspective) : scene;

        let characters: Character[] = linkedRecords(
          ids(sceneCharacterIds.get(scene.id), "character_id"),
          charactersById,
        );
        let places: Place[] = linkedRecords(ids(scenePlaceIds.get(scene.id), "place_id"), placesById);
        // A card showing a perspective shows, and its pickers toggle, the perspective's own links.
        if (perspective) {
          characters = linkedRecords(ids(perspectiveCharacterIds.get(perspective.id), "character_id"), charactersById);
          places = linkedRecords(ids(perspectivePlaceIds.get(perspective.id), "place_id"), placesById);
        }
        const colorEntry = colorMap.get(perspective ? `perspective:${perspective.id}` : scene.id);

        const stored = positions.get(positionKey("scene", scene.id));
        let position: { x: number; y: number };
        if (stored) {
          position = offsetMode
            ? {
                x: (bookPosition?.x ?? LAYOUT_ORIGIN.x) + (chapterPosition?.x ?? CHAPTER_OFFSET.x) + stored.x,
                y: (bookPosition?.y ?? LAYOUT_ORIGIN.y) + (chapterPosition?.y ?? CHAPTER_OFFSET.y) + stored.y,
              }
            : { x: stored.x, y: stored.y };
        } else {
          position = { x, y: rowTop };
          x += CARD_WIDTH + CARD_GAP;
          chapterHasUnplaced = true;
          bookHasUnplaced = true;
        }

        const payload: ScenePayload = {
          entityType: "scene",
          entity,
          characters,
          places,
          allCharacters: data.characters,
          allPlaces: data.places,
          allBooks: data.books,
          allChapters: data.chapters,
          bookColor: colorEntry?.bookColor ?? FALLBACK_COLOR,
          chapterColor: colorEntry?.chapterColor ?? FALLBACK_COLOR,
          bookTitle: colorEntry?.bookTitle ?? "Untitled",
          chapterTitle: colorEntry?.chapterTitle ?? "Untitled",
          perspectives,
          activePerspectiveId: perspective ? perspective.id : null,
        };
        const style: { width: number; height?: number } = { width: sizeOr(stored?.width, CARD_WIDTH) };
        if (stored?.height) style.height = stored.height;
        nodes.push({ id: `scene:${scene.id}`, type: "scene", position, data: payload, style });
      }
      if (chapterHasUnplaced) x += CHAPTER_GAP;
    }
    if (bookHasUnplaced) rowTop += CARD_HEIGHT + ROW_GAP;
  }

  for (const position of data.positions) {
    if (position.entity_type !== "anchor") continue;
    nodes.push({
      id: `anchor:${position.entity_id}`,
      type: "anchor",
      position: { x: position.x, y: position.y },
      data: { entityType: "anchor" },
      style: { width: ANCHOR_SIZE, height: ANCHOR_SIZE },
      draggable: true,
      selectable: true,
    });
  }

  for (const frame of data.frames) {
    const stored = positions.get(positionKey("frame", frame.id));
    nodes.push({
      id: `frame:${frame.id}`,
      type: "frame",
      position: stored ? { x: stored.x, y: stored.y } : { x: FRAME_DEFAULT.x, y: FRAME_DEFAULT.y },
      data: { entityType: "frame", entity: frame },
      style: {
        width: sizeOr(stored?.width, FRAME_DEFAULT.width),
        height: sizeOr(stored?.height, FRAME_DEFAULT.height),
      },
      zIndex: -1,
      draggable: true,
      selectable: true,
    });
  }

  for (const note of data.notes) {
    const stored = positions.get(positionKey("note", note.id));
    nodes.push({
      id: `note:${note.id}`,
      type: "note",
      position: stored ? { x: stored.x, y: stored.y } : { x: NOTE_DEFAULT.x, y: NOTE_DEFAULT.y },
      data: { entityType: "note", entity: note },
      style: { width: sizeOr(stored?.width, NOTE_DEFAULT.width), height: sizeOr(stored?.height, NOTE_DEFAULT.height) },
      draggable: true,
      selectable: true,
    });
  }

  const countBy = (links: { character_id?: string; place_id?: string }[], key: "character_id" | "place_id") => {
    const counts = new Map<string, number>();
    for (const link of links) {
      const id = link[key];
      if (typeof id === "string") counts.set(id, (counts.get(id) ?? 0) + 1);
    }
    return counts;
  };
  const characterScenes = countBy(data.scene_characters, "character_id");
  for (const character of data.characters) {
    const stored = positions.get(positionKey("character", character.id));
    if (!stored) continue;
    nodes.push({
      id: `character:${character.id}`,
      type: "character",
      position: { x: stored.x, y: stored.y },
      data: { entityType: "character", entity: character, sceneCount: characterScenes.get(character.id) ?? 0 },
      style: { width: sizeOr(stored.width, ENTITY_CARD_WIDTH) },
      draggable: true,
      selectable: true,
    });
  }
  const placeScenes = countBy(data.scene_places, "place_id");
  for (const place of data.places) {
    const stored = positions.get(positionKey("place", place.id));
    if (!stored) continue;
    nodes.push({
      id: `place:${place.id}`,
      type: "place",
      position: { x: stored.x, y: stored.y },
      data: { entityType: "place", entity: place, sceneCount: placeScenes.get(place.id) ?? 0 },
      style: { width: sizeOr(stored.width, ENTITY_CARD_WIDTH) },
      draggable: true,
      selectable: true,
    });
  }
  return nodes;
}
