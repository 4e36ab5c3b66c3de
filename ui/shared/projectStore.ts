// The open project's whole data set (books to connections), held outside React state so a view
// re-renders only when the part it selects changes: a canvas drag that moves a position does not
// touch the Write pane, which reads books, chapters and scenes. One store per open workspace.
import { createContext, useCallback, useContext, useRef, useSyncExternalStore } from "react";
import type { FullCanvasData } from "../api/records";

export type ProjectUpdate = FullCanvasData | ((current: FullCanvasData) => FullCanvasData);

export interface ProjectStore {
  getState: () => FullCanvasData;
  /** Replaces the data set; listeners run only when the new value is a different object. */
  setState: (update: ProjectUpdate) => void;
  subscribe: (listener: () => void) => () => void;
}

export function createProjectStore(initial: FullCanvasData): ProjectStore {
  let state = initial;
  const listeners = new Set<() => void>();
  return {
    getState: () => state,
    setState: (update) => {
      const next = typeof update === "function" ? update(state) : update;
      if (Object.is(next, state)) return;
      state = next;
      for (const listener of [...listeners]) listener();
    },
    subscribe: (listener) => {
      listeners.add(listener);
      return () => {
        listeners.delete(listener);
      };
    },
  };
}

export const ProjectStoreContext = createContext<ProjectStore | null>(null);

export function useProjectStore(): ProjectStore {
  const store = useContext(ProjectStoreContext);
  if (!store) throw new Error("useProjectStore must be used within ProjectStoreContext.Provider");
  return store;
}

/** Equal when both hold the same keys with identical values (one level deep). */
export function shallowEqual<T>(left: T, right: T): boolean {
  if (Object.is(left, right)) return true;
  if (typeof left !== "object" || typeof right !== "object" || left === null || right === null) return false;
  const leftKeys = Object.keys(left);
  if (leftKeys.length !== Object.keys(right).length) return false;
  return leftKeys.every(
    (key) =>
      Object.prototype.hasOwnProperty.call(right, key) &&
      Object.is((left as Record<string, unknown>)[key], (right as Record<string, unknown>)[key]),
  );
}

/**
 * The part of the data set `select` picks; the caller re-renders only when that part changes by
 * `equal` (identity by default, so a selector that builds a new object wants `shallowEqual`).
 */
export function useProjectData<T>(select: (data: FullCanvasData) => T, equal: (a: T, b: T) => boolean = Object.is): T {
  const store = useProjectStore();
  // The last pick, kept across renders so an unchanged part keeps its identity.
  const last = useRef<{ state: FullCanvasData; select: unknown; picked: T } | null>(null);
  const snapshot = useCallback(() => {
    const state = store.getState();
    const previous = last.current;
    if (previous && previous.state === state && previous.select === select) return previous.picked;
    const fresh = select(state);
    const picked = previous && equal(previous.picked, fresh) ? previous.picked : fresh;
    last.current = { state, select, picked };
    return picked;
  }, [store, select, equal]);
  return useSyncExternalStore(store.subscribe, snapshot, snapshot);
}

/** The books, chapters and scenes: what the manuscript views read. */
export function selectManuscript(data: FullCanvasData): Pick<FullCanvasData, "books" | "chapters" | "scenes"> {
  return { books: data.books, chapters: data.chapters, scenes: data.scenes };
}
