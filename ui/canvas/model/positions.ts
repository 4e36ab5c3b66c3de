// The position list a layout save sends, the handle pair of a side, and the short-lived copy of
// the last list sent kept in local storage (`canvas-pos:<projectId>`, 24 hours), so a layout not yet
// stored survives a restart. Pure apart from local storage.
import type { FullCanvasData, PositionInput } from "../../api/records";
import { CARD_KINDS, isTemporaryId, splitNodeId, type CanvasNode } from "./types";

export const DEFAULT_SAVED_WIDTH = 220;
export const DEFAULT_SAVED_HEIGHT = 100;
export const CACHE_LIFETIME_MS = 86_400_000;

export type Side = "right" | "left" | "bottom" | "top";

export interface SavedPosition {
  entity_type: string;
  entity_id: string;
  x: number;
  y: number;
  width: number;
  height: number;
  collapsed: boolean;
}

function sizeValue(value: unknown): number | null {
  const number = typeof value === "string" ? Number.parseFloat(value) : value;
  return typeof number === "number" && Number.isFinite(number) && number > 0 ? number : null;
}

function coordinate(value: unknown): number {
  return typeof value === "number" && Number.isFinite(value) ? value : 0;
}

function side(node: CanvasNode, own: "width" | "height"): number | null {
  return sizeValue(node[own]) ?? sizeValue(node.measured?.[own]) ?? sizeValue(node.style?.[own]);
}

/**
 * One entry per card of a stored kind, in node order. Cards whose record is still temporary are
 * left out: their place goes with the first save after the stored id is known.
 */
export function toPositionInputs(nodes: readonly CanvasNode[]): SavedPosition[] {
  const list: SavedPosition[] = [];
  for (const node of nodes) {
    const { kind, id } = splitNodeId(node.id);
    if (!(CARD_KINDS as readonly string[]).includes(kind) || !id || isTemporaryId(id)) continue;
    list.push({
      entity_type: kind,
      entity_id: id,
      x: coordinate(node.position?.x),
      y: coordinate(node.position?.y),
      width: side(node, "width") ?? DEFAULT_SAVED_WIDTH,
      height: side(node, "height") ?? DEFAULT_SAVED_HEIGHT,
      collapsed: false,
    });
  }
  return list;
}

/**
 * Whether storing `list` would leave the rows `stored` already holds as they are (order aside): the
 * same cards, each at the same place, size and collapse state. The stored rows may be those of the
 * whole-project read. A list naming a card twice never does.
 */
export function storesSamePlaces(list: readonly SavedPosition[], stored: readonly SavedPosition[]): boolean {
  if (list.length !== stored.length) return false;
  const byKey = new Map<string, SavedPosition>();
  for (const entry of stored) byKey.set(`${entry.entity_type}:${entry.entity_id}`, entry);
  if (byKey.size !== stored.length) return false;
  const seen = new Set<string>();
  for (const entry of list) {
    const key = `${entry.entity_type}:${entry.entity_id}`;
    const row = byKey.get(key);
    if (!row || seen.has(key)) return false;
    seen.add(key);
    const same =
      row.x === entry.x &&
      row.y === entry.y &&
      row.width === entry.width &&
      row.height === entry.height &&
      row.collapsed === entry.collapsed;
    if (!same) return false;
  }
  return true;
}

export interface HandlePair {
  from_id: string;
  to_id: string;
  source_handle: string | null;
  target_handle: string | null;
}

const SIDE_HANDLES: Record<Side, [string | null, string | null]> = {
  right: [null, null],
  left: ["left-source", "right-target"],
  bottom: ["bottom", "top"],
  top: ["top-source", "bottom-target"],
};

export function sideHandles(fromId: string, toId: string, sideName: Side): HandlePair {
  const [sourceHandle, targetHandle] = SIDE_HANDLES[sideName] ?? SIDE_HANDLES.right;
  return { from_id: fromId, to_id: toId, source_handle: sourceHandle, target_handle: targetHandle };
}

export function cacheKey(projectId: string): string {
  return `canvas-pos:${projectId}`;
}

function storage(): Storage | null {
  try {
    return typeof window !== "undefined" ? window.localStorage : null;
  } catch {
    return null;
  }
}

/** Keeps the list just sent, so a restart before the native side stored it still shows it. */
export function saveCachedPositionList(
  projectId: string,
  positions: readonly PositionInput[],
  now: number = Date.now(),
): void {
  try {
    storage()?.setItem(cacheKey(projectId), JSON.stringify({ positions, ts: now }));
  } catch {
    // A full or refused storage only loses the short-lived copy.
  }
}

export function clearCachedPositions(projectId: string): void {
  try {
    storage()?.removeItem(cacheKey(projectId));
  } catch {
    // Nothing to do: the entry expires on its own.
  }
}

/** A cached entry keeps a saved position's place and size. */
type CachedEntry = Omit<SavedPosition, "collapsed">;

function finite(value: unknown): value is number {
  return typeof value === "number" && Number.isFinite(value);
}

/** The cached entries, or null when the text is not a cache record at all. Bad entries are skipped. */
function readCache(text: string): { ts: number; entries: CachedEntry[] } | null {
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch {
    return null;
  }
  if (typeof parsed !== "object" || parsed === null || Array.isArray(parsed)) return null;
  const record = parsed as { positions?: unknown; ts?: unknown };
  if (!finite(record.ts) || !Array.isArray(record.positions)) return null;
  const entries: CachedEntry[] = [];
  for (const item of record.positions) {
    if (typeof item !== "object" || item === null) continue;
    const entry = item as Record<string, unknown>;
    if (typeof entry.entity_type !== "string" || typeof entry.entity_id !== "string") continue;
    if (!finite(entry.x) || !finite(entry.y) || !finite(entry.width) || !finite(entry.height)) continue;
    entries.push({
      entity_type: entry.entity_type,
      entity_id: entry.entity_id,
      x: entry.x,
      y: entry.y,
      width: entry.width,
      height: entry.height,
    });
  }
  return { ts: record.ts, entries };
}

/**
 * Stored positions that have a cached entry take its place and size; no rows are added. An entry
 * older than 24 hours, or one that is not a cache record, is removed.
 */
export function applyCachedPositions(
  data: FullCanvasData,
  projectId: string,
  now: number = Date.now(),
): FullCanvasData {
  const store = storage();
  let text: string | null = null;
  try {
    text = store?.getItem(cacheKey(projectId)) ?? null;
  } catch {
    return data;
  }
  if (text === null) return data;
  const cache = readCache(text);
  if (!cache || now - cache.ts > CACHE_LIFETIME_MS) {
    clearCachedPositions(projectId);
    return data;
  }
  const byKey = new Map(cache.entries.map((entry) => [`${entry.entity_type}:${entry.entity_id}`, entry]));
  if (byKey.size === 0) return data;
  return {
    ...data,
    positions: data.positions.map((position) => {
      const entry = byKey.get(`${position.entity_type}:${position.entity_id}`);
      return entry ? { ...position, x: entry.x, y: entry.y, width: entry.width, height: entry.height } : position;
    }),
  };
}
