// Where an applied template's cards go: the origin right of everything on the canvas, the frames and
// notes from there, and each frame's scene band below its notes. Pure.
import type { SavedPosition } from "../model/positions";
import { NOTE_HEIGHT, type StoryTemplate, type TemplateFrame } from "./storyTemplates";

export const SCENE_CARD = { width: 240, height: 200 } as const;
export const ORIGIN_GAP = 120;
export const FIRST_ORIGIN = { x: 50, y: 50 } as const;
// A stored width of 0 means the card's own default size.
const ZERO_WIDTH_COUNTS_AS = 240;
const BAND_GAP = 40;

/** The template's top-left corner: 120 right of the rightmost card, or (50, 50) on an empty canvas. */
export function templateOrigin(existing: readonly SavedPosition[]): { x: number; y: number } {
  let right = -Infinity;
  for (const entry of existing) {
    const edge = entry.x + (entry.width === 0 ? ZERO_WIDTH_COUNTS_AS : entry.width);
    if (Number.isFinite(edge) && edge > right) right = edge;
  }
  return { x: right > 0 ? right + ORIGIN_GAP : FIRST_ORIGIN.x, y: FIRST_ORIGIN.y };
}

/** How far below the frame's top its scene band begins: 40 below its lowest note. */
export function sceneBandOffset(frame: TemplateFrame): number {
  let lowest = 0;
  for (const note of frame.notes) lowest = Math.max(lowest, note.offsetY + NOTE_HEIGHT);
  return lowest + BAND_GAP;
}

/** The stored places of the template's frames and notes: each frame, then its notes. Ids in the same order. */
export function frameAndNotePositions(
  template: StoryTemplate,
  origin: { x: number; y: number },
  frameIds: readonly string[],
  noteIds: readonly string[],
): SavedPosition[] {
  const list: SavedPosition[] = [];
  let noteIndex = 0;
  template.frames.forEach((frame, index) => {
    const x = origin.x + frame.offsetX;
    const y = origin.y + frame.offsetY;
    list.push({
      entity_type: "frame",
      entity_id: frameIds[index],
      x,
      y,
      width: frame.width,
      height: frame.height,
      collapsed: false,
    });
    for (const note of frame.notes) {
      list.push({
        entity_type: "note",
        entity_id: noteIds[noteIndex++],
        collapsed: false,
        x: x + note.offsetX,
        y: y + note.offsetY,
        width: note.width,
        height: NOTE_HEIGHT,
      });
    }
  });
  return list;
}

/** The top-left corner of a scene card of the given frame. */
export function sceneCorner(
  frame: TemplateFrame,
  origin: { x: number; y: number },
  scene: { offsetX: number; offsetY: number },
) {
  return {
    x: origin.x + frame.offsetX + scene.offsetX,
    y: origin.y + frame.offsetY + sceneBandOffset(frame) + scene.offsetY,
  };
}
