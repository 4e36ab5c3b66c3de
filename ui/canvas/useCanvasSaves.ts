// The canvas view's saves that must land in order, each a key on a save lane: the whole position
// list and the whole connection list of a project (one in flight each, the newest next, retried
// after a failure), and note and frame changes one at a time per record, the fields that came in
// meanwhile merged into one next change. The position list sent last is the holder of the
// project's places, backed by the local cache.
// The surface's layout report after measuring is sent only when it would change what is stored.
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

// Keyed by project: a list still waiting for its retry lands even after the view has gone.
const positionSaves = createSaveLane<SavedPosition[]>({
  send: (projectId, list) => saveCanvasPositions(projectId, list),
  onFailure: (_key, error) => console.error("Failed to save canvas positions:", error),
});
const connectionSaves = createSaveLane<ConnectionInput[]>({
  send: (projectId, list) => saveCanvasConnections(projectId, list),
  onFailure: (_key, error) => console.error("Failed to save canvas connections:", error),
});
// The holder of each project's card places: what is stored once its position saves have landed,
// the last list sent (kept in the local cache as its backing), else the places the project was
// opened with. A failed list is sent again, so it still counts. Saves compare against it.
const heldPlaces = new Map<string, readonly SavedPosition[]>();

function holdPlaces(projectId: string, list: SavedPosition[]): void {
  heldPlaces.set(projectId, list);
  saveCachedPositionList(projectId, list);
  positionSaves.push(projectId, list);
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
  /** As `savePositions`, but a list that would store what is stored already is not sent. */
  reportPositions: (list: SavedPosition[]) => void;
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
      reportPositions: (list) => {
        const stored = heldPlaces.get(projectId);
        // While a list is on its way what is stored is not known yet: send.
        if (stored && !positionSaves.busy(projectId) && storesSamePlaces(list, stored)) return;
        savePositions(list);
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
