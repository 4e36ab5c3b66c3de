// The geometry of a scene card's start buttons: the neighbour a button would join, which side of a
// card a point falls on, and the handles of a line drawn from one side to another. Pure.
import type { Side } from "../model/positions";
import { splitNodeId, type CanvasNode } from "../model/types";

export const START_GAP = 12;
export const START_DEFAULT_SIZE = { width: 240, height: 200 };
export const DRAG_THRESHOLD_PX = 5;

function numberOr(...values: unknown[]): number {
  for (const value of values) {
    const number = typeof value === "string" ? Number.parseFloat(value) : value;
    if (typeof number === "number" && Number.isFinite(number) && number > 0) return number;
  }
  return 0;
}

export interface Box {
  x: number;
  y: number;
  width: number;
  height: number;
}

/** Width from the style first, height from the measured size first, as the buttons see a card. */
export function neighbourBox(node: CanvasNode): Box {
  return {
    x: node.position.x,
    y: node.position.y,
    width: numberOr(node.style?.width, node.measured?.width) || START_DEFAULT_SIZE.width,
    height: numberOr(node.measured?.height, node.style?.height) || START_DEFAULT_SIZE.height,
  };
}

/** Measured size first, as the drag sees a card. */
export function measuredBox(node: CanvasNode): Box {
  return {
    x: node.position.x,
    y: node.position.y,
    width: numberOr(node.measured?.width, node.style?.width) || START_DEFAULT_SIZE.width,
    height: numberOr(node.measured?.height, node.style?.height) || START_DEFAULT_SIZE.height,
  };
}

export interface Neighbour {
  entityId: string;
  title: string;
  relX: number;
  relY: number;
  width: number;
  height: number;
}

export function findNeighbourScene(side: Side, card: CanvasNode, nodes: readonly CanvasNode[]): Neighbour | null {
  const box = neighbourBox(card);
  const probe = { ...box };
  if (side === "right") probe.x = box.x + box.width + START_GAP;
  else if (side === "left") probe.x = box.x - box.width - START_GAP;
  else if (side === "bottom") probe.y = box.y + box.height + START_GAP;
  else probe.y = box.y - box.height - START_GAP;

  let best: { node: CanvasNode; other: Box; distance: number } | null = null;
  for (const node of nodes) {
    if (node.id === card.id || node.type !== "scene") continue;
    const other = neighbourBox(node);
    const overlaps =
      probe.x < other.x + other.width &&
      probe.x + probe.width > other.x &&
      probe.y < other.y + other.height &&
      probe.y + probe.height > other.y;
    if (!overlaps) continue;
    const distance =
      side === "right"
        ? other.x - box.x
        : side === "left"
          ? box.x - (other.x + other.width)
          : side === "bottom"
            ? other.y - box.y
            : box.y - (other.y + other.height);
    if (distance <= 0) continue;
    if (!best || distance < best.distance) best = { node, other, distance };
  }
  if (!best) return null;
  const entity = (best.node.data as { entity?: { title?: unknown } }).entity;
  const title = typeof entity?.title === "string" && entity.title !== "" ? entity.title : "Scene";
  return {
    entityId: splitNodeId(best.node.id).id,
    title,
    relX: best.other.x - box.x,
    relY: best.other.y - box.y,
    width: best.other.width,
    height: best.other.height,
  };
}

/** The middle of a card's side, in canvas units. */
export function sidePoint(box: Box, side: Side): { x: number; y: number } {
  if (side === "right") return { x: box.x + box.width, y: box.y + box.height / 2 };
  if (side === "left") return { x: box.x, y: box.y + box.height / 2 };
  if (side === "bottom") return { x: box.x + box.width / 2, y: box.y + box.height };
  return { x: box.x + box.width / 2, y: box.y };
}

/** The side of a card a point falls on, by its offset from the centre relative to the card's size. */
export function sideOfPoint(box: Box, point: { x: number; y: number }): Side {
  const dx = (point.x - (box.x + box.width / 2)) / box.width;
  const dy = (point.y - (box.y + box.height / 2)) / box.height;
  if (Math.abs(dx) > Math.abs(dy)) return dx > 0 ? "right" : "left";
  return dy > 0 ? "bottom" : "top";
}

const isOutgoing = (side: Side) => side === "right" || side === "bottom";

export interface DraggedConnection {
  source: string;
  target: string;
  sourceHandle: string | null;
  targetHandle: string | null;
}

/** The line a start-button drag from `draggedSide` of one card to `hitSide` of another makes. */
export function startDragConnection(dragged: string, draggedSide: Side, hit: string, hitSide: Side): DraggedConnection {
  const draggedOut = isOutgoing(draggedSide);
  const hitOut = isOutgoing(hitSide);
  if (draggedOut && !hitOut) {
    return {
      source: dragged,
      target: hit,
      sourceHandle: draggedSide === "bottom" ? "bottom" : null,
      targetHandle: hitSide === "top" ? "top" : null,
    };
  }
  if (!draggedOut && hitOut) {
    return {
      source: hit,
      target: dragged,
      sourceHandle: hitSide === "bottom" ? "bottom" : null,
      targetHandle: draggedSide === "top" ? "top" : null,
    };
  }
  if (draggedOut && hitOut) {
    return {
      source: dragged,
      target: hit,
      sourceHandle: draggedSide === "bottom" ? "bottom" : null,
      targetHandle: draggedSide === "bottom" || hitSide === "bottom" ? "top" : null,
    };
  }
  return {
    source: hit,
    target: dragged,
    sourceHandle: draggedSide === "top" || hitSide === "top" ? "bottom" : null,
    targetHandle: draggedSide === "top" ? "top" : null,
  };
}

/** The first scene card other than `exceptId` whose box holds the point. */
export function sceneAt(
  point: { x: number; y: number },
  nodes: readonly CanvasNode[],
  exceptId: string,
): CanvasNode | null {
  for (const node of nodes) {
    if (node.id === exceptId || node.type !== "scene") continue;
    const box = measuredBox(node);
    if (point.x >= box.x && point.x <= box.x + box.width && point.y >= box.y && point.y <= box.y + box.height)
      return node;
  }
  return null;
}
