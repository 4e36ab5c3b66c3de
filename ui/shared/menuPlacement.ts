// Where a menu or popover stands so that all of it lies inside the window: it keeps the place it was
// laid out in when that fits, flips to the anchor's other side when that fits, else shifts inward,
// and when it is taller (or wider) than the window it starts at the margin and scrolls.

export const EDGE_MARGIN = 8;

export interface Box {
  left: number;
  top: number;
  width: number;
  height: number;
}

export interface AxisPlacement {
  start: number;
  /** The largest size that fits, when the natural size does not; the box then scrolls. */
  max: number | null;
}

/**
 * One axis. `natural` is where the box starts as laid out, `anchorStart`/`anchorEnd` the span it hangs
 * from (a pointer is a span of zero); `flip` lets it move to the anchor's other side, keeping its gap.
 */
export function placeOnAxis(
  natural: number,
  size: number,
  anchorStart: number,
  anchorEnd: number,
  flip: boolean,
  limit: number,
): AxisPlacement {
  const room = limit - 2 * EDGE_MARGIN;
  if (size > room) return { start: EDGE_MARGIN, max: Math.max(0, room) };
  const fits = (start: number) => start >= EDGE_MARGIN && start + size <= limit - EDGE_MARGIN;
  if (fits(natural)) return { start: natural, max: null };
  if (flip) {
    const after = natural >= anchorEnd;
    const flipped = after ? anchorStart - (natural - anchorEnd) - size : anchorEnd + (anchorStart - (natural + size));
    if (fits(flipped)) return { start: flipped, max: null };
  }
  return { start: Math.min(Math.max(natural, EDGE_MARGIN), limit - EDGE_MARGIN - size), max: null };
}

export interface MenuPlacement {
  left: number;
  top: number;
  maxWidth: number | null;
  maxHeight: number | null;
}

/** Both axes of a box laid out at `natural`, hanging from `anchor`, in a window of `viewport`. */
export function placeMenu(
  natural: Box,
  anchor: Box,
  flip: { x: boolean; y: boolean },
  viewport: { width: number; height: number },
): MenuPlacement {
  const x = placeOnAxis(natural.left, natural.width, anchor.left, anchor.left + anchor.width, flip.x, viewport.width);
  const y = placeOnAxis(natural.top, natural.height, anchor.top, anchor.top + anchor.height, flip.y, viewport.height);
  return { left: x.start, top: y.start, maxWidth: x.max, maxHeight: y.max };
}
