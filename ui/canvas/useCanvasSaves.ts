// The canvas view's saves that must land in order, each a key on a save lane: the whole position
// list and the whole connection list of a project (one in flight each, the newest next, retried
// after a failure), and note and frame changes one at a time per record, the fields that came in
// meanwhile merged into one next change. The position list sent last is the holder of the
// project's places, backed by the local cache.
// The surface's layout report is timed by the lane and read when sent; it is sent only when it
// would change what is stored.
import { useEffect, useMemo, useRef } from "react";
import { saveCanvasConnections, saveCanvasPositions, updateFrame, updateNote } from "../api/canvas";
import type { ConnectionInput } from "../api/records";
import { createSaveLane } from "../api/saveLane";
import type { ProjectStore } from "../shared/projectStore";
import { applyCachedPositions, saveCachedPositionList, storesSamePlaces, type SavedPosition } from "./model/positions";

type NoteChange = { content?: string; color?: string };
type FrameChange = { title?: string; color?: string };

const mergeFields = <F extends object>(waiting: F, newer: F): F => ({ ...waiting, ...newer });
// Changes of a record whose create has not answered wait for its id and do not hold up a flush.
const isTemporary = (recordId: string) => recordId.startsWith("temp-");

/** A list to store as it stands, or the surface's layout report, read when it is sent. */
type PlacesSend = { list: SavedPosition[] } | { report: () => SavedPosition[] };

export const REPORT_DELAY_MS = 2000;

// Keyed by project: a list still waiting for its retry lands even after the view has gone; a failed
// report is read again, so its retry carries the newest layout.
const positionSaves = createSaveLane<PlacesSend>({
  send: (projectId, value) => {
    const report = "report" in value;
    if (report) reportWaiting.delete(projectId);
    const list = report ? value.report() : value.list;
    // A report that would store what is stored already is not sent.
    const stored = storedPlaces.get(projectId);
    if (report && stored && storesSamePlaces(list, stored)) return Promise.resolve();
    heldPlaces.set(projectId, list);
    saveCachedPositionList(projectId, list);
    return saveCanvasPositions(projectId, list).then(() => storedPlaces.set(projectId, list));
  },
  onFailure: (_key, error) => console.error("Failed to save canvas positions:", error),
});
const connectionSaves = createSaveLane<ConnectionInput[]>({
  send: (projectId, list) => saveCanvasConnections(projectId, list),
  onFailure: (_key, error) => console.error("Failed to save canvas connections:", error),
});
// The holder of each project's card places: the last list sent (kept in the local cache as its
// backing), else the places the project was opened with. A failed list is sent again, so it still
// counts. `storedPlaces` is what the native side answered for; reports compare against it.
const heldPlaces = new Map<string, readonly SavedPosition[]>();
const storedPlaces = new Map<string, readonly SavedPosition[]>();
// Projects whose surface has a layout report waiting in the lane.
const reportWaiting = new Set<string>();
const lastReport = new Map<string, () => SavedPosition[]>();

function holdPlaces(projectId: string, list: SavedPosition[]): void {
  reportWaiting.delete(projectId);
  positionSaves.push(projectId, { list });
}

const asSaved = (rows: readonly SavedPosition[]): SavedPosition[] =>
  rows.map(({ entity_type, entity_id, x, y, width, height, collapsed }) => ({
    entity_type,
    entity_id,
    x,
    y,
    width,
    height,
    collapsed,
  }));

/**
 * Opens the project's places in its store: the cached places join the ones the whole-project read
 * gave. Places found only in the cache (a save that failed or never landed before the last close)
 * are stored again now, since the surface may never report a layout that would send them.
 */
export function openCanvasPlaces(store: ProjectStore, projectId: string): void {
  const read = store.getState().positions;
  store.setState((current) => applyCachedPositions(current, projectId));
  // This session has sent a list already: its lane carries it until it is stored.
  if (heldPlaces.has(projectId)) return;
  const shown = store.getState().positions;
  storedPlaces.set(projectId, read);
  if (shown === read || storesSamePlaces(asSaved(shown), read)) heldPlaces.set(projectId, read);
  else holdPlaces(projectId, asSaved(shown));
}

// Keyed by record; a failed change is not tried again, the view reports it.
const noteSaves = createSaveLane<NoteChange>({
  send: (noteId, fields) => updateNote(noteId, fields),
  merge: mergeFields,
  held: isTemporary,
  retryMs: 0,
});
const frameSaves = createSaveLane<FrameChange>({
  send: (frameId, fields) => updateFrame(frameId, fields),
  merge: mergeFields,
  held: isTemporary,
  retryMs: 0,
});

export interface CanvasSaves {
  savePositions: (list: SavedPosition[]) => void;
  /**
   * The surface's layout changed: its list is read and sent 2,000 ms after the last change, unless
   * it would store what is stored already.
   */
  reportLayout: (read: () => SavedPosition[]) => void;
  /** A waiting report starts its pause again (the cards were rebuilt). */
  renewReport: () => void;
  /** Drops the waiting report: the caller sends the layout itself. */
  cancelReport: () => void;
  saveConnections: (list: ConnectionInput[]) => void;
  updateNote: (noteId: string, fields: { content?: string; color?: string }) => void;
  updateFrame: (frameId: string, fields: { title?: string; color?: string }) => void;
  renameNote: (from: string, to: string) => void;
  renameFrame: (from: string, to: string) => void;
  forgetNote: (noteId: string) => void;
  forgetFrame: (frameId: string) => void;
  /** Resolves true once every save has landed. */
  flush: () => Promise<boolean>;
  /** Resolves once the position list sent last has landed (or failed). */
  positionsSettled: () => Promise<boolean>;
  connectionsSettled: () => Promise<boolean>;
}

export function useCanvasSaves(projectId: string, onRecordFailure: () => void): CanvasSaves {
  const failure = useRef(onRecordFailure);
  failure.current = onRecordFailure;
  useEffect(() => {
    const onAnswer = (_key: string, _fields: unknown, state: string) => {
      if (state === "failed") failure.current();
    };
    const stopNotes = noteSaves.watch(onAnswer);
    const stopFrames = frameSaves.watch(onAnswer);
    return () => {
      stopNotes();
      stopFrames();
    };
  }, []);
  return useMemo((): CanvasSaves => {
    const savePositions = (list: SavedPosition[]) => holdPlaces(projectId, list);
    return {
      savePositions,
      reportLayout: (read) => {
        lastReport.set(projectId, read);
        reportWaiting.add(projectId);
        positionSaves.schedule(projectId, { report: read }, REPORT_DELAY_MS);
      },
      renewReport: () => {
        const read = lastReport.get(projectId);
        if (read && reportWaiting.has(projectId)) positionSaves.schedule(projectId, { report: read }, REPORT_DELAY_MS);
      },
      cancelReport: () => {
        if (!reportWaiting.delete(projectId)) return;
        const dropped = positionSaves.cancel(projectId);
        // Only the report is withdrawn: a list given meanwhile still goes.
        if (dropped && "list" in dropped) positionSaves.push(projectId, dropped);
      },
      saveConnections: (list) => connectionSaves.push(projectId, list),
      updateNote: (id, fields) => noteSaves.push(id, fields),
      updateFrame: (id, fields) => frameSaves.push(id, fields),
      renameNote: (from, to) => noteSaves.rename(from, to),
      renameFrame: (from, to) => frameSaves.rename(from, to),
      forgetNote: (id) => noteSaves.forget(id),
      forgetFrame: (id) => frameSaves.forget(id),
      flush: async () => {
        const results = await Promise.all([
          positionSaves.flush(projectId),
          connectionSaves.flush(projectId),
          noteSaves.flush(),
          frameSaves.flush(),
        ]);
        return results.every(Boolean);
      },
      positionsSettled: () => positionSaves.flush(projectId),
      connectionsSettled: () => connectionSaves.flush(projectId),
    };
  }, [projectId]);
}
