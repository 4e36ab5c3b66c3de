// The flow's zoom for the many cards and lines that draw by it. The flow's store calls every
// subscriber on every change, and a pan changes it on every pointer move: hundreds of cards and
// lines each with a selector of their own ran all of theirs on every move. Here one listener per
// flow watches the zoom, and a card or line hears of it only when the zoom itself changes.
import { useStoreApi } from "@xyflow/react";
import { useSyncExternalStore } from "react";

type FlowStore = ReturnType<typeof useStoreApi>;

interface ZoomFeed {
  zoom: () => number;
  subscribe: (listener: () => void) => () => void;
}

// Keyed by the store's own subscribe function: the object useStoreApi answers is a new one for
// every component that asks, so keyed by it each card would have a feed, and a listener, of its own.
const feeds = new WeakMap<FlowStore["subscribe"], ZoomFeed>();

/** The one zoom feed of the flow behind `store`, whichever component's handle on the store it is. */
export function zoomFeed(store: FlowStore): ZoomFeed {
  const known = feeds.get(store.subscribe);
  if (known) return known;
  const listeners = new Set<() => void>();
  let zoom = store.getState().transform[2];
  let stop: (() => void) | null = null;
  const feed: ZoomFeed = {
    // Unwatched (a first render), the store is read directly.
    zoom: () => (stop ? zoom : store.getState().transform[2]),
    subscribe: (listener) => {
      listeners.add(listener);
      if (!stop) {
        zoom = store.getState().transform[2];
        stop = store.subscribe((state) => {
          const next = state.transform[2];
          if (next === zoom) return;
          zoom = next;
          for (const heard of [...listeners]) heard();
        });
      }
      return () => {
        listeners.delete(listener);
        if (listeners.size === 0 && stop) {
          stop();
          stop = null;
        }
      };
    },
  };
  feeds.set(store.subscribe, feed);
  return feed;
}

/** `pick` of the flow's zoom; the caller is drawn again only when what `pick` answers changes. */
export function useZoomPick<T>(pick: (zoom: number) => T): T {
  const feed = zoomFeed(useStoreApi());
  return useSyncExternalStore(feed.subscribe, () => pick(feed.zoom()));
}
