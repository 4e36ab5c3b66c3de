// On mounting, the flow reads every card it draws and each of the card's points from the page, and
// then draws every card's wrapper again. A card already standing at its held size, with its points
// placed, would read back just as it was given, so that first reading of it is skipped; every other
// reading goes ahead, with the card's inert points laid out for it. This swaps the store's
// updateNodeInternals and clears its queued fit: internals of the flow component's pinned version.
//
// The flow's size observer asks for those readings from inside the page's delivery of size reports,
// and the store update draws at once: a card drawn then (one renamed from its temporary id, one the
// flow had waiting) is observed inside that same delivery, which the page reports as "ResizeObserver
// loop completed with undelivered notifications". The asks of one frame are therefore read and
// applied together at the start of the next.
import { useStoreApi, type ReactFlowState } from "@xyflow/react";
import { useLayoutEffect, useState, type MutableRefObject, type ReactNode } from "react";
import { MEASURING_ATTRIBUTE } from "../cards/handleBoxes";
import { requestsToMeasure } from "./surfaceRules";

type Measure = ReactFlowState["updateNodeInternals"];
type MeasureUpdates = Parameters<Measure>[0];

/**
 * Draws its children once the flow's store skips the needless first readings. `onRead` hears the
 * ids of the cards read from the page, after each reading.
 */
export function SettledMeasures({
  children,
  onRead,
}: {
  children: ReactNode;
  onRead?: MutableRefObject<((ids: ReadonlySet<string>) => void) | null>;
}) {
  const store = useStoreApi();
  const [ready, setReady] = useState(false);
  // Before the flow is drawn: its node observer keeps the function it finds on its first render.
  useLayoutEffect(() => {
    const measure = store.getState().updateNodeInternals;
    const asked = new Set<string>();
    let firstPass = true;
    const readNow = (updates: MeasureUpdates) => {
      const { nodeLookup, fitViewQueued } = store.getState();
      // A card without a size on the page is in a hidden pane (the author is on another tab): the
      // flow would read nothing from it, and it was not read.
      const requests = [...updates.values()]
        .map(({ id, nodeElement }) => ({ id, width: nodeElement.offsetWidth, height: nodeElement.offsetHeight }))
        .filter((request) => (request.width > 0 && request.height > 0) || nodeLookup.get(request.id)?.hidden);
      if (requests.length === 0) return;
      const wanted = new Set(requestsToMeasure(requests, nodeLookup, asked));
      for (const request of requests) asked.add(request.id);
      const first = firstPass;
      firstPass = false;
      if (wanted.size === 0) {
        // Every card stands where the fitted first view put it: a second fit would only redraw.
        if (first && fitViewQueued) store.setState({ fitViewQueued: false, fitViewOptions: undefined });
        return;
      }
      const kept = wanted.size === updates.size ? updates : new Map([...updates].filter(([id]) => wanted.has(id)));
      const elements = [...kept.values()].map((update) => update.nodeElement);
      for (const element of elements) element.setAttribute(MEASURING_ATTRIBUTE, "");
      try {
        measure(kept);
      } finally {
        for (const element of elements) element.removeAttribute(MEASURING_ATTRIBUTE);
      }
      onRead?.current?.(wanted);
    };
    // The store's own reading takes no options (its fit is queued in its state), so none are kept.
    const waiting: MeasureUpdates = new Map();
    let frame: number | null = null;
    const readWaiting = () => {
      frame = null;
      const updates = new Map(waiting);
      waiting.clear();
      readNow(updates);
    };
    // A later ask for a card replaces an earlier one: it holds the card's element as drawn now.
    const inNextFrame: Measure = (updates) => {
      for (const [id, update] of updates) waiting.set(id, update);
      frame ??= requestAnimationFrame(readWaiting);
    };
    store.setState({ updateNodeInternals: inNextFrame });
    setReady(true);
    return () => {
      if (frame !== null) cancelAnimationFrame(frame);
      store.setState({ updateNodeInternals: measure });
    };
  }, [store, onRead]);
  return ready ? children : null;
}
