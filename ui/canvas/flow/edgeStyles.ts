// How each kind of connection is drawn.

export interface EdgeStyle {
  stroke: string;
  width: number;
  opacity: number;
}

export const EDGE_STYLES: Readonly<Record<string, EdgeStyle>> = Object.freeze({
  scene_to_scene: { stroke: "#7B5EA7", width: 1.5, opacity: 0.7 },
  character_to_scene: { stroke: "#D4A05A", width: 1, opacity: 0.5 },
  place_to_scene: { stroke: "#4A9E6E", width: 1, opacity: 0.45 },
  default: { stroke: "#8B7355", width: 1, opacity: 0.4 },
});

export function edgeStyleFor(connectionType: unknown): EdgeStyle {
  return typeof connectionType === "string" && Object.prototype.hasOwnProperty.call(EDGE_STYLES, connectionType)
    ? EDGE_STYLES[connectionType]
    : EDGE_STYLES.default;
}

export interface DrawnEdge {
  stroke: string;
  width: number;
  opacity: number;
  dash: string | undefined;
}

export function drawnEdge(
  data: { connectionType?: unknown; edgeColor?: unknown; drivesLayout?: unknown } | undefined,
  edgeScale: number,
  hovered: boolean,
): DrawnEdge {
  const style = edgeStyleFor(data?.connectionType);
  const width = style.width * edgeScale;
  return {
    stroke: typeof data?.edgeColor === "string" && data.edgeColor ? data.edgeColor : style.stroke,
    width: hovered ? Math.max(2.5 * width, 3) : width,
    opacity: hovered ? Math.min(style.opacity + 0.3, 1) : style.opacity,
    dash: data?.drivesLayout === true ? undefined : "6 4",
  };
}

/** Below this zoom a standard card is a bare box and a dash would be under a pixel long. */
export const FAR_EDGE_ZOOM = 0.25;

/**
 * The line as drawn far out: a dash under a pixel long costs as much to draw as a long one, so a
 * dashed line is drawn whole at the share of its length the dashes cover ("6 4": six tenths).
 */
export function farEdge(drawn: DrawnEdge): DrawnEdge {
  if (drawn.dash === undefined) return drawn;
  return { ...drawn, dash: undefined, opacity: drawn.opacity * 0.6 };
}

/**
 * A line's end as drawn, to a thousandth of a flow unit: measuring the cards moves the ends by
 * rounding errors of the page's layout, and those should not draw every line again.
 */
export const drawnEnd = (value: number) => Math.round(value * 1000) / 1000;

const ENDS = new Set(["sourceX", "sourceY", "targetX", "targetY"]);

/** Whether a line given `next` draws as it did given `previous`: the same props, the ends as drawn. */
export function drawsSame<P extends object>(previous: P, next: P): boolean {
  const before = previous as Record<string, unknown>;
  const after = next as Record<string, unknown>;
  const keys = Object.keys(after);
  if (keys.length !== Object.keys(before).length) return false;
  return keys.every((key) => {
    if (!Object.prototype.hasOwnProperty.call(before, key)) return false;
    if (ENDS.has(key)) return drawnEnd(before[key] as number) === drawnEnd(after[key] as number);
    return Object.is(before[key], after[key]);
  });
}
