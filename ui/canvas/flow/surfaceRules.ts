// The flow surface's own rules, kept apart from the component so they can be tested alone: the
// sizes and connection points assumed for cards not yet measured, how rebuilt cards keep their live
// place, which cards a dragged frame carries, and where alignment guides are drawn. Pure.
import { cardDetail } from "../cards/cardDetail";
import { anchorHandleBoxes, sceneHandleBoxes } from "../cards/handleBoxes";
import { ANCHOR_SIZE, CARD_HEIGHT, CARD_WIDTH, NOTE_DEFAULT } from "../model/nodes";
import type { CanvasNode } from "../model/types";

export const GUIDE_THRESHOLD = 5;
const DEFAULT_SIZE = { width: 200, height: 100 };
const FRAME_SIZE = { width: 600, height: 400 };
// What a card not yet drawn is counted as by a fit, when nothing of its size is stored: the size
// its kind is drawn at (character and place cards grow with their text; their usual height).
const ASSUMED_SIZES: Record<string, { width: number; height: number }> = {
  scene: { width: CARD_WIDTH, height: CARD_HEIGHT },
  note: { width: NOTE_DEFAULT.width, height: NOTE_DEFAULT.height },
  frame: FRAME_SIZE,
  anchor: { width: ANCHOR_SIZE, height: ANCHOR_SIZE },
};

function positive(value: unknown): number | null {
  const number = typeof value === "string" ? Number.parseFloat(value) : value;
  return typeof number === "number" && Number.isFinite(number) && number > 0 ? number : null;
}

/** Measured size, else styled size, else the kind's default. */
export function cardSize(
  node: CanvasNode,
  fallback = node.id.startsWith("frame:") ? FRAME_SIZE : DEFAULT_SIZE,
): { width: number; height: number } {
  return {
    width: positive(node.measured?.width) ?? positive(node.width) ?? positive(node.style?.width) ?? fallback.width,
    height: positive(node.measured?.height) ?? positive(node.height) ?? positive(node.style?.height) ?? fallback.height,
  };
}

export interface Box {
  x: number;
  y: number;
  width: number;
  height: number;
}

/**
 * The box around every card, each counted by its measured size, else its stored or styled size,
 * else the size its kind is drawn at: cards never drawn (out of view since opening, or just added)
 * count as much as those on screen. Null without cards.
 */
export function cardsBounds(nodes: readonly CanvasNode[]): Box | null {
  let left = Infinity;
  let top = Infinity;
  let right = -Infinity;
  let bottom = -Infinity;
  for (const node of nodes) {
    const { x, y } = node.position;
    if (!Number.isFinite(x) || !Number.isFinite(y)) continue;
    const size = cardSize(node, ASSUMED_SIZES[node.type ?? ""] ?? DEFAULT_SIZE);
    left = Math.min(left, x);
    top = Math.min(top, y);
    right = Math.max(right, x + size.width);
    bottom = Math.max(bottom, y + size.height);
  }
  if (left === Infinity) return null;
  return { x: left, y: top, width: right - left, height: bottom - top };
}

/**
 * The cards with the size their style gives them as the size to assume until measured, so the
 * surface can show, cull and fit them before it has measured any; a scene card or anchor also with
 * its connection points, so the surface draws only the cards in view from the first frame and their
 * lines before measuring them. Measured cards, and cards whose height follows their content, stay
 * as they are.
 */
export function withKnownSizes<N extends CanvasNode>(nodes: readonly N[]): N[] {
  return nodes.map((node) => {
    if (node.measured?.width !== undefined || node.initialWidth !== undefined) return node;
    const width = node.style?.width;
    const height = node.style?.height;
    if (typeof width !== "number" || typeof height !== "number" || width <= 0 || height <= 0) return node;
    const handles =
      node.type === "scene"
        ? sceneHandleBoxes(width, height)
        : node.type === "anchor"
          ? anchorHandleBoxes(width, height)
          : null;
    return handles
      ? { ...node, initialWidth: width, initialHeight: height, handles }
      : { ...node, initialWidth: width, initialHeight: height };
  });
}

/**
 * The cards with assumed points that a view at `zoom` (and the author's font scale) draws as
 * sketches, and the anchors, marked as
 * measured at their assumed size: the page lays those out exactly as assumed, so measuring them
 * changes no size and the flow hands no card back to be drawn again. That holds also for those out
 * of view, which a pan brings in by the row: each row measured as changed would rebuild every card's
 * internals. A card drawn whole may outgrow its stored height, so the flow still measures those; a
 * card that lays out otherwise than assumed (drawn whole later, say) is measured anyway when drawn.
 */
export function withAssumedMeasures<N extends CanvasNode>(nodes: readonly N[], zoom: number, fontScale: number): N[] {
  return nodes.map((node) => {
    const width = node.initialWidth;
    const height = node.initialHeight;
    if (!node.handles || node.measured !== undefined || width === undefined || height === undefined) return node;
    if (node.type !== "anchor" && cardDetail(width, fontScale, zoom) === "full") return node;
    return { ...node, measured: { width, height } };
  });
}

/**
 * The cards after the flow read those in `measuredIds` from the page: the connection points
 * assumed for them go, so the points the flow found stand from then on, also after a resize and
 * after a sketch grows into the whole card inside an unchanged node.
 */
export function forgetAssumedHandles<N extends CanvasNode>(nodes: readonly N[], measuredIds: ReadonlySet<string>): N[] {
  if (measuredIds.size === 0) return nodes as N[];
  return nodes.map((node) => {
    if (!node.handles || !measuredIds.has(node.id)) return node;
    const { handles: _assumed, ...rest } = node;
    return rest as N;
  });
}

/** A card as the flow holds it, as far as measuring it goes. */
export interface HeldCard {
  hidden?: boolean;
  initialWidth?: number;
  initialHeight?: number;
  measured?: { width?: number; height?: number };
  internals: { handleBounds?: { source: readonly unknown[] | null; target: readonly unknown[] | null } };
}

/** The flow's request to measure a card, with the size the card's element has on the page. */
export interface MeasureRequest {
  id: string;
  width: number;
  height: number;
}

function settled(card: HeldCard | undefined, request: MeasureRequest): boolean {
  if (!card || card.hidden || card.initialWidth === undefined || card.initialHeight === undefined) return false;
  const points = card.internals.handleBounds;
  return (
    card.measured?.width === card.initialWidth &&
    card.measured.height === card.initialHeight &&
    request.width === card.initialWidth &&
    request.height === card.initialHeight &&
    Boolean(points?.source?.length || points?.target?.length)
  );
}

/**
 * The ids of the requests the flow must carry out. A card's first request is skipped when the card
 * is taken as measured at its held size, its points are placed and its element has that size on the
 * page: reading it would find the same size and points, and only draw every card's wrapper again.
 * Every later request for a card (a resize, a card grown to its content, a sketch drawn whole
 * inside its unchanged node) is carried out.
 */
export function requestsToMeasure(
  requests: readonly MeasureRequest[],
  cards: ReadonlyMap<string, HeldCard>,
  asked: ReadonlySet<string>,
): string[] {
  return requests
    .filter((request) => asked.has(request.id) || !settled(cards.get(request.id), request))
    .map((request) => request.id);
}

/** Whether every card has a size before it is measured, so a fit from those sizes is the measured fit. */
export function allSizesKnown(nodes: readonly CanvasNode[]): boolean {
  return nodes.length > 0 && nodes.every((node) => node.initialWidth !== undefined && node.initialHeight !== undefined);
}

/**
 * The new node list after the view handed new cards: a card already on screen keeps its live
 * place, size and measurement, everything else comes from the view; cards it no longer has go.
 */
export function mergeRebuiltNodes<N extends CanvasNode>(live: readonly N[], incoming: readonly N[]): N[] {
  const byId = new Map(live.map((node) => [node.id, node]));
  return incoming.map((node) => {
    const current = byId.get(node.id);
    if (!current) return node;
    const merged: N = { ...node, position: current.position, selected: current.selected };
    if (current.width !== undefined) merged.width = current.width;
    if (current.height !== undefined) merged.height = current.height;
    if (current.measured !== undefined) merged.measured = current.measured;
    // A card the author resized keeps that size in its style too, so the component does not snap back.
    if (current.style && node.style) {
      merged.style = { ...node.style };
      if (current.style.width !== undefined) merged.style.width = current.style.width;
      if (current.style.height !== undefined) merged.style.height = current.style.height;
    }
    return merged;
  });
}

export interface PositionChange {
  type: "position";
  id: string;
  position?: { x: number; y: number };
  dragging?: boolean;
}

export type SurfaceChange = PositionChange | { type: string; id?: string; [key: string]: unknown };

function centreInside(node: CanvasNode, frame: CanvasNode): boolean {
  const size = cardSize(node);
  const frameSize = cardSize(frame, FRAME_SIZE);
  const cx = node.position.x + size.width / 2;
  const cy = node.position.y + size.height / 2;
  return (
    cx >= frame.position.x &&
    cx <= frame.position.x + frameSize.width &&
    cy >= frame.position.y &&
    cy <= frame.position.y + frameSize.height
  );
}

/**
 * Adds the moves of the cards a dragged frame carries. The carried set is fixed at the frame's
 * first move of a drag, from where the cards and the frame stood before that move, and forgotten
 * when a change of the frame is not part of a drag.
 */
export function carryWithFrames(
  changes: readonly SurfaceChange[],
  nodes: readonly CanvasNode[],
  carried: Map<string, Set<string>>,
): SurfaceChange[] {
  const byId = new Map(nodes.map((node) => [node.id, node]));
  const movedByAuthor = new Set(
    changes
      .filter(
        (change): change is PositionChange =>
          change.type === "position" && Boolean((change as PositionChange).position),
      )
      .map((change) => change.id),
  );
  const added: SurfaceChange[] = [];
  for (const change of changes) {
    if (change.type !== "position" || typeof change.id !== "string" || !change.id.startsWith("frame:")) continue;
    const move = change as PositionChange;
    if (!move.dragging) {
      carried.delete(move.id);
      continue;
    }
    const frame = byId.get(move.id);
    if (!frame || !move.position) continue;
    const dx = move.position.x - frame.position.x;
    const dy = move.position.y - frame.position.y;
    if (dx === 0 && dy === 0) continue;
    let set = carried.get(move.id);
    if (!set) {
      set = new Set(nodes.filter((node) => node.id !== frame.id && centreInside(node, frame)).map((node) => node.id));
      carried.set(move.id, set);
    }
    for (const id of set) {
      if (movedByAuthor.has(id)) continue;
      const node = byId.get(id);
      if (!node) continue;
      added.push({
        type: "position",
        id,
        position: { x: node.position.x + dx, y: node.position.y + dy },
        dragging: true,
      });
      movedByAuthor.add(id);
    }
  }
  return added.length > 0 ? [...changes, ...added] : [...changes];
}

export interface HorizontalGuide {
  y: number;
  x1: number;
  x2: number;
}

export interface VerticalGuide {
  x: number;
  y1: number;
  y2: number;
}

export interface Guides {
  horizontal: HorizontalGuide[];
  vertical: VerticalGuide[];
}

interface Edges {
  left: number;
  right: number;
  top: number;
  bottom: number;
  midX: number;
  midY: number;
}

function edgesOf(x: number, y: number, size: { width: number; height: number }): Edges {
  return {
    left: x,
    right: x + size.width,
    top: y,
    bottom: y + size.height,
    midX: x + size.width / 2,
    midY: y + size.height / 2,
  };
}

/** Lines where the dragged card lines up (within 5 units) with another card's edge or middle. */
export function alignmentGuides(dragged: CanvasNode, others: readonly CanvasNode[]): Guides {
  const a = edgesOf(dragged.position.x, dragged.position.y, {
    width: positive(dragged.measured?.width) ?? DEFAULT_SIZE.width,
    height: positive(dragged.measured?.height) ?? DEFAULT_SIZE.height,
  });
  const horizontal = new Map<number, HorizontalGuide>();
  const vertical = new Map<number, VerticalGuide>();
  for (const other of others) {
    if (other.id === dragged.id) continue;
    const size = {
      width: positive(other.measured?.width) ?? positive(other.style?.width) ?? DEFAULT_SIZE.width,
      height: positive(other.measured?.height) ?? positive(other.style?.height) ?? DEFAULT_SIZE.height,
    };
    const b = edgesOf(other.position.x, other.position.y, size);
    const rows: [number, number][] = [
      [a.top, b.top],
      [a.top, b.bottom],
      [a.midY, b.midY],
      [a.bottom, b.top],
      [a.bottom, b.bottom],
    ];
    for (const [mine, theirs] of rows) {
      if (Math.abs(mine - theirs) >= GUIDE_THRESHOLD) continue;
      const key = Math.round(theirs * 10) / 10;
      if (!horizontal.has(key))
        horizontal.set(key, { y: key, x1: Math.min(a.left, b.left), x2: Math.max(a.right, b.right) });
    }
    const columns: [number, number][] = [
      [a.left, b.left],
      [a.left, b.right],
      [a.midX, b.midX],
      [a.right, b.left],
      [a.right, b.right],
    ];
    for (const [mine, theirs] of columns) {
      if (Math.abs(mine - theirs) >= GUIDE_THRESHOLD) continue;
      const key = Math.round(theirs * 10) / 10;
      if (!vertical.has(key))
        vertical.set(key, { x: key, y1: Math.min(a.top, b.top), y2: Math.max(a.bottom, b.bottom) });
    }
  }
  return { horizontal: [...horizontal.values()], vertical: [...vertical.values()] };
}

/**
 * The margin a fit leaves around the cards: its share of the view on three sides, and on the left
 * room for the tool bar that floats over the canvas (12 px in, 48 px wide), so no card fits under it.
 */
export const FIT_VIEW_PADDING = { top: 0.15, right: 0.15, bottom: 0.15, left: "84px" } as const;
