// Whether the pointer or keyboard focus is at a card, so that what shows only on hover or focus
// exists only there: thousands of cards at rest lay out and paint none of it. A device without
// hover has it from the start, for good.
import { useEffect, useState, type RefObject } from "react";

/** false while away; "now" once reached after the first render; "start" when there from the first render. */
export type Reach = false | "now" | "start";

/** How long a card keeps its hover things after the pointer and focus have left: past their fade. */
export const LINGER_MS = 300;

/**
 * The attribute the flow surface carries while its view pans or zooms. Cards passing under a still
 * or dragging pointer then build nothing; the pointer's next move or release over a card does.
 */
export const VIEWPORT_MOVING = "data-viewport-moving";

function withoutHover(): boolean {
  return typeof window.matchMedia === "function" && window.matchMedia("(hover: none)").matches;
}

/** Watches the flow node around `card` (the element keyboard focus lands on), or the card alone. */
export function useCardReach(card: RefObject<HTMLElement | null>): Reach {
  const [reach, setReach] = useState<Reach>(() => (withoutHover() ? "start" : false));
  const always = reach === "start";
  useEffect(() => {
    const element = card.current;
    if (always || !element) return;
    const target = element.closest(".react-flow__node") ?? element;
    let timer: ReturnType<typeof setTimeout> | null = null;
    let here = false;
    const stop = () => {
      if (timer !== null) clearTimeout(timer);
      timer = null;
    };
    const arrive = () => {
      stop();
      here = true;
      setReach((now) => now || "now");
    };
    const pointerCame = () => {
      if (!here && !target.closest(`[${VIEWPORT_MOVING}]`)) arrive();
    };
    const leave = (stays: boolean) => {
      if (stays) return;
      here = false;
      stop();
      timer = setTimeout(() => {
        timer = null;
        setReach(false);
      }, LINGER_MS);
    };
    const pointerLeft = () => leave(target.contains(document.activeElement));
    const focusLeft = (event: Event) => {
      const next = (event as FocusEvent).relatedTarget;
      leave((next instanceof Node && target.contains(next)) || target.matches(":hover"));
    };
    const listeners: [string, (event: Event) => void][] = [
      ["pointerenter", pointerCame],
      ["pointermove", pointerCame],
      ["pointerup", pointerCame],
      ["focusin", arrive],
      ["pointerleave", pointerLeft],
      ["focusout", focusLeft],
    ];
    for (const [type, listener] of listeners) target.addEventListener(type, listener);
    return () => {
      stop();
      for (const [type, listener] of listeners) target.removeEventListener(type, listener);
    };
  }, [card, always]);
  return reach;
}
