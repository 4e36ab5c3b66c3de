// The canvas view's saves that must land in order, each a key on a save lane: the whole position
// list of a project (through the holder of its card places, cardPlaces.ts) and its whole connection
// list (one in flight each, the newest next, retried after a failure), and note and frame changes
// one at a time per record, the fields that came in meanwhile merged into one next change.
import { useEffect, useMemo, useRef } from "react";
import { saveCanvasConnections, updateFrame, updateNote } from "../api/canvas";
import type { ConnectionInput } from "../api/records";
import { createSaveLane } from "../api/saveLane";
import {
  cancelPlacesReport,
  holdPlaces,
  placesSettled,
  releaseSurface,
  renewPlacesReport,
  reportPlaces,
} from "./cardPlaces";
import type { SavedPosition } from "./model/positions";

type NoteChange = { content?: string; color?: string };
type FrameChange = { title?: string; color?: string };

const mergeFields = <F extends object>(waiting: F, newer: F): F => ({ ...waiting, ...newer });
// Changes of a record whose create has not answered wait for its id and do not hold up a flush.
const isTemporary = (recordId: string) => recordId.startsWith("temp-");

const connectionSaves = createSaveLane<ConnectionInput[]>({
  send: (projectId, list) => saveCanvasConnections(projectId, list),
  onFailure: (_key, error) => console.error("Failed to save canvas connections:", error),
});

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
  useEffect(() => () => releaseSurface(projectId), [projectId]);
  return useMemo(
    (): CanvasSaves => ({
      savePositions: (list) => holdPlaces(projectId, list),
      reportLayout: (read) => reportPlaces(projectId, read),
      renewReport: () => renewPlacesReport(projectId),
      cancelReport: () => cancelPlacesReport(projectId),
      saveConnections: (list) => connectionSaves.push(projectId, list),
      updateNote: (id, fields) => noteSaves.push(id, fields),
      updateFrame: (id, fields) => frameSaves.push(id, fields),
      renameNote: (from, to) => noteSaves.rename(from, to),
      renameFrame: (from, to) => frameSaves.rename(from, to),
      forgetNote: (id) => noteSaves.forget(id),
      forgetFrame: (id) => frameSaves.forget(id),
      flush: async () => {
        const results = await Promise.all([
          placesSettled(projectId),
          connectionSaves.flush(projectId),
          noteSaves.flush(),
          frameSaves.flush(),
        ]);
        return results.every(Boolean);
      },
      positionsSettled: () => placesSettled(projectId),
      connectionsSettled: () => connectionSaves.flush(projectId),
    }),
    [projectId],
  );
}
