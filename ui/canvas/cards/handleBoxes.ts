// Where a card's connection points lie: on a scene card a strip along each side, two points to a
// strip (one for each direction); on an anchor four points covering the dot. The cards draw them
// from these lists, and the surface hands the same boxes to the flow before a card is first
// measured, so lines to cards not yet drawn end where they will. Pure.

export type HandleSide = "left" | "right" | "top" | "bottom";

/** Set on a card's flow node while the flow reads its points from the page: the inert ones are laid out only then. */
export const MEASURING_ATTRIBUTE = "data-measuring";

/** How deep each side's strip reaches into the card (px). */
export const HANDLE_STRIP_PX = 14;

/**
 * The card's connection points. A line stored without handle ids is drawn from the first source
 * point to the first target point the flow finds, so the default pair comes first: such a line
 * leaves the right side and enters the left. The default pair is drawn over the points with ids for
 * the other direction (`over`), so a drag from a side starts the usual way round.
 */
export const SCENE_HANDLES: readonly {
  id: string | null;
  type: "source" | "target";
  position: HandleSide;
  over?: boolean;
}[] = [
  { id: null, type: "target", position: "left", over: true },
  { id: null, type: "source", position: "right", over: true },
  { id: "left-source", type: "source", position: "left" },
  { id: "right-target", type: "target", position: "right" },
  { id: "top-source", type: "source", position: "top" },
  { id: "bottom-target", type: "target", position: "bottom" },
  { id: "top", type: "target", position: "top" },
  { id: "bottom", type: "source", position: "bottom" },
];

export interface HandleBox {
  id: string | null;
  type: "source" | "target";
  position: HandleSide;
  x: number;
  y: number;
  width: number;
  height: number;
}

/** The smallest box a scene card draws; a smaller stored size is outgrown by the card. */
export const SCENE_MIN_SIZE = { width: 220, height: 120 };

/**
 * The points' boxes inside a card `width` x `height`, as the page lays them out (whole pixels for
 * the sizes, as it measures them); null for a size the card would outgrow.
 */
export function sceneHandleBoxes(width: number, height: number): HandleBox[] | null {
  if (!(width >= SCENE_MIN_SIZE.width && height >= SCENE_MIN_SIZE.height)) return null;
  const wide = Math.round(width);
  const high = Math.round(height);
  const box = (position: HandleSide) => {
    if (position === "left") return { x: 0, y: 0, width: HANDLE_STRIP_PX, height: high };
    if (position === "right") return { x: width - HANDLE_STRIP_PX, y: 0, width: HANDLE_STRIP_PX, height: high };
    if (position === "top") return { x: 0, y: 0, width: wide, height: HANDLE_STRIP_PX };
    return { x: 0, y: height - HANDLE_STRIP_PX, width: wide, height: HANDLE_STRIP_PX };
  };
  return SCENE_HANDLES.map(({ id, type, position }) => ({ id, type, position, ...box(position) }));
}

/** An anchor's points, all over its whole dot. */
export const ANCHOR_HANDLES: readonly { id: string | null; type: "source" | "target"; position: HandleSide }[] = [
  { id: null, type: "target", position: "left" },
  { id: null, type: "source", position: "right" },
  { id: "top", type: "target", position: "top" },
  { id: "bottom", type: "source", position: "bottom" },
];

/** The side of an anchor's dot and of each of its points (px). */
export const ANCHOR_DOT_PX = 12;

/** The points' boxes of an anchor `width` x `height`; null unless it is the dot's size. */
export function anchorHandleBoxes(width: number, height: number): HandleBox[] | null {
  if (width !== ANCHOR_DOT_PX || height !== ANCHOR_DOT_PX) return null;
  return ANCHOR_HANDLES.map((handle) => ({ ...handle, x: 0, y: 0, width: ANCHOR_DOT_PX, height: ANCHOR_DOT_PX }));
}
