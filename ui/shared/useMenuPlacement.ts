// Keeps a menu or popover inside the window after every render and on window resizes. The box is
// moved with the `translate` property and bounded with max sizes, so it keeps its own layout classes
// and transforms; offsets are divided by the box's scale, so it also works inside the zoomed canvas.
import { useEffect, useLayoutEffect, useRef, type RefObject } from "react";
import { placeMenu, type Box } from "./menuPlacement";

export interface MenuPlacementOptions {
  /** The pointer the menu opened at; else the box hangs from its parent element. */
  point?: { x: number; y: number } | null;
  flipX?: boolean;
  flipY?: boolean;
}

function toBox(rect: DOMRect): Box {
  return { left: rect.left, top: rect.top, width: rect.width, height: rect.height };
}

export function keepInWindow(element: HTMLElement, options: MenuPlacementOptions): void {
  const style = element.style;
  style.translate = "";
  if (element.dataset.menuBounded !== undefined) {
    style.maxHeight = "";
    style.maxWidth = "";
    style.overflowX = "";
    style.overflowY = "";
    delete element.dataset.menuBounded;
  }
  const natural = element.getBoundingClientRect();
  if (natural.width === 0 && natural.height === 0) return;
  const scale = element.offsetWidth > 0 ? natural.width / element.offsetWidth : 1;
  const parent = element.parentElement;
  const anchor: Box = options.point
    ? { left: options.point.x, top: options.point.y, width: 0, height: 0 }
    : parent
      ? toBox(parent.getBoundingClientRect())
      : toBox(natural);
  const placed = placeMenu(
    toBox(natural),
    anchor,
    { x: options.flipX ?? false, y: options.flipY ?? true },
    { width: window.innerWidth, height: window.innerHeight },
  );
  const dx = (placed.left - natural.left) / (scale || 1);
  const dy = (placed.top - natural.top) / (scale || 1);
  if (dx !== 0 || dy !== 0) style.translate = `${dx}px ${dy}px`;
  if (placed.maxHeight !== null || placed.maxWidth !== null) element.dataset.menuBounded = "";
  if (placed.maxHeight !== null) {
    style.maxHeight = `${placed.maxHeight / (scale || 1)}px`;
    style.overflowY = "auto";
  }
  if (placed.maxWidth !== null) {
    style.maxWidth = `${placed.maxWidth / (scale || 1)}px`;
    style.overflowX = "auto";
  }
}

export function useMenuPlacement(box: RefObject<HTMLElement | null>, options: MenuPlacementOptions = {}): void {
  const latest = useRef(options);
  latest.current = options;
  useLayoutEffect(() => {
    if (box.current) keepInWindow(box.current, latest.current);
  });
  useEffect(() => {
    const onResize = () => {
      if (box.current) keepInWindow(box.current, latest.current);
    };
    window.addEventListener("resize", onResize);
    return () => window.removeEventListener("resize", onResize);
  }, [box]);
}
