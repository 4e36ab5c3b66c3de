// The clipboard's and undo history's pure parts: what a copy keeps, where a paste puts the copies,
// what a deletion must remember to be undone, and the bounded history itself.
import type { CanvasConnection, Frame, FullCanvasData, Note, Scene } from "../../api/records";
import type { Box } from "../model/records";
import { splitNodeId, type CanvasNode } from "../model/types";
import { sceneRestoreFacts, type SceneRestoreFacts } from "./restoredScene";

export const PASTE_OFFSET = 40;
export const UNDO_LIMIT = 30;
const FALLBACK_SIZE = { width: 200, height: 100 };

export type ClipKind = "scene" | "note" | "frame";

export interface ClipItem {
  type: ClipKind;
  entityId: string;
  entity: Scene | Note | Frame;
  relativePosition: { x: number; y: number };
  absolutePosition: { x: number; y: number };
  width: number;
  height: number;
  /** A scene's links as they were when copied, so a cut scene's copy keeps them too. */
  characterIds: string[];
  placeIds: string[];
}

function size(node: CanvasNode, side: "width" | "height"): number {
  const value = node[side] ?? node.measured?.[side] ?? node.style?.[side];
  const number = typeof value === "string" ? Number.parseFloat(value) : value;
  return typeof number === "number" && Number.isFinite(number) && number > 0 ? number : FALLBACK_SIZE[side];
}

export function boxOf(node: CanvasNode): Box {
  return { x: node.position.x, y: node.position.y, width: size(node, "width"), height: size(node, "height") };
}

function recordOf(data: FullCanvasData, kind: ClipKind, id: string): Scene | Note | Frame | undefined {
  if (kind === "scene") return data.scenes.find((item) => item.id === id);
  if (kind === "note") return data.notes.find((item) => item.id === id);
  return data.frames.find((item) => item.id === id);
}

function linkIds(
  links: readonly { scene_id: string; character_id?: string; place_id?: string }[],
  sceneId: string,
  key: "character_id" | "place_id",
): string[] {
  return links.flatMap((link) => (link.scene_id === sceneId && link[key] ? [link[key] as string] : []));
}

/** The copied items of the selected scene, note and frame cards, or null when there is none. */
export function copyItems(
  selection: readonly string[],
  nodes: readonly CanvasNode[],
  data: FullCanvasData,
): ClipItem[] | null {
  const chosen = new Set(selection);
  const cards = nodes.filter(
    (node) => chosen.has(node.id) && ["scene", "note", "frame"].includes(splitNodeId(node.id).kind),
  );
  if (cards.length === 0) return null;
  const left = Math.min(...cards.map((node) => node.position.x));
  const top = Math.min(...cards.map((node) => node.position.y));
  const items: ClipItem[] = [];
  for (const node of cards) {
    const { kind, id } = splitNodeId(node.id);
    const record = recordOf(data, kind as ClipKind, id);
    if (!record) continue;
    const box = boxOf(node);
    items.push({
      type: kind as ClipKind,
      entityId: id,
      entity: structuredClone(record),
      relativePosition: { x: box.x - left, y: box.y - top },
      absolutePosition: { x: box.x, y: box.y },
      width: box.width,
      height: box.height,
      characterIds: kind === "scene" ? linkIds(data.scene_characters, id, "character_id") : [],
      placeIds: kind === "scene" ? linkIds(data.scene_places, id, "place_id") : [],
    });
  }
  return items.length > 0 ? items : null;
}

/**
 * The pasted group's top-left corner for the `count`-th paste since the copy: at the last click on
 * empty canvas (the first paste exactly there), else the copied group's corner moved by 40 per paste.
 */
export function pasteCorner(
  items: readonly ClipItem[],
  count: number,
  paneClick: { x: number; y: number } | null,
  nodes: readonly CanvasNode[],
): { x: number; y: number } {
  const offset = PASTE_OFFSET * count;
  if (paneClick) return { x: paneClick.x + offset - PASTE_OFFSET, y: paneClick.y + offset - PASTE_OFFSET };
  const first = items[0];
  const card = nodes.find((node) => node.id === `${first.type}:${first.entityId}`);
  const at = card ? card.position : first.absolutePosition;
  return { x: at.x - first.relativePosition.x + offset, y: at.y - first.relativePosition.y + offset };
}

/** What undoing a deletion needs: the deleted records with their places, links and lines. */
export interface DeletedCards {
  notes: { note: Note; box: Box }[];
  frames: { frame: Frame; box: Box }[];
  scenes: {
    scene: Scene;
    box: Box | null;
    collapsed: boolean;
    characterIds: string[];
    placeIds: string[];
    restore: SceneRestoreFacts | null;
  }[];
  /** Character and place cards taken off the canvas (their records stay). */
  cards: { kind: "character" | "place"; id: string; box: Box }[];
  connections: CanvasConnection[];
}

export function deletedCards(
  nodeIds: readonly string[],
  data: FullCanvasData,
  nodes: readonly CanvasNode[],
): DeletedCards {
  const liveBox = (nodeId: string): Box | null => {
    const node = nodes.find((item) => item.id === nodeId);
    if (node) return boxOf(node);
    const { kind, id } = splitNodeId(nodeId);
    const stored = data.positions.find((item) => item.entity_type === kind && item.entity_id === id);
    return stored ? { x: stored.x, y: stored.y, width: stored.width, height: stored.height } : null;
  };
  const result: DeletedCards = { notes: [], frames: [], scenes: [], cards: [], connections: [] };
  const gone = new Set<string>();
  for (const nodeId of nodeIds) {
    const { kind, id } = splitNodeId(nodeId);
    const box = liveBox(nodeId);
    if (kind === "note") {
      const note = data.notes.find((item) => item.id === id);
      if (note && box) result.notes.push({ note: structuredClone(note), box });
    } else if (kind === "frame") {
      const frame = data.frames.find((item) => item.id === id);
      if (frame && box) result.frames.push({ frame: structuredClone(frame), box });
    } else if (kind === "scene") {
      const scene = data.scenes.find((item) => item.id === id);
      if (!scene) continue;
      const stored = data.positions.find((item) => item.entity_type === "scene" && item.entity_id === id);
      result.scenes.push({
        scene: structuredClone(scene),
        box,
        collapsed: stored?.collapsed ?? false,
        characterIds: linkIds(data.scene_characters, id, "character_id"),
        placeIds: linkIds(data.scene_places, id, "place_id"),
        restore: sceneRestoreFacts(data, id),
      });
    } else if ((kind === "character" || kind === "place") && box) {
      result.cards.push({ kind, id, box });
    } else continue;
    gone.add(`${kind}:${id}`);
  }
  result.connections = data.connections
    .filter((item) => gone.has(`${item.from_type}:${item.from_id}`) || gone.has(`${item.to_type}:${item.to_id}`))
    .map((item) => ({ ...item }));
  return result;
}

export interface PasteRecord {
  type: ClipKind;
  /** The id the canvas knows the copy by now: temporary until its create answers. */
  id: string;
  undone: boolean;
}

export type UndoEntry =
  | { action: "delete"; deleted: DeletedCards }
  | { action: "paste"; records: PasteRecord[] }
  | { action: "move"; boxes: Map<string, Box> };

/** The history with `entry` added; beyond the limit the oldest goes. */
export function pushEntry<T>(stack: readonly T[], entry: T, limit: number = UNDO_LIMIT): T[] {
  const next = [...stack, entry];
  return next.length > limit ? next.slice(next.length - limit) : next;
}

/** Whether a key press belongs to a text field rather than the canvas. */
export function typingTarget(target: EventTarget | null): boolean {
  const element = target as HTMLElement | null;
  if (!element || typeof element.closest !== "function") return false;
  return Boolean(
    element.closest("input, textarea, select, [contenteditable=''], [contenteditable='true'], .ProseMirror"),
  );
}
