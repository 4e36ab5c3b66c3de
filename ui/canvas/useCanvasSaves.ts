// The canvas view's saves that must land in order: the whole position list and the whole
// connection list (one in flight each, the newest next, retried after a failure), and note and
// frame changes one at a time per record. The position list is also kept as the local copy.
import { useMemo, useRef } from "react";
import { saveCanvasConnections, saveCanvasPositions, updateFrame, updateNote } from "../api/canvas";
import type { ConnectionInput } from "../api/records";
import { saveCachedPositionList, type SavedPosition } from "./model/positions";
import { createLatestQueue, createRecordQueue } from "./saveQueues";

export interface CanvasSaves {
  savePositions: (list: SavedPosition[]) => void;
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
  const saves = useMemo(() => {
    const positions = createLatestQueue(
      (list: SavedPosition[]) => saveCanvasPositions(projectId, list),
      (error) => console.error("Failed to save canvas positions:", error),
    );
    const connections = createLatestQueue(
      (list: ConnectionInput[]) => saveCanvasConnections(projectId, list),
      (error) => console.error("Failed to save canvas connections:", error),
    );
    const notes = createRecordQueue(
      (noteId: string, fields: { content?: string; color?: string }) => updateNote(projectId, noteId, fields),
      () => failure.current(),
    );
    const frames = createRecordQueue(
      (frameId: string, fields: { title?: string; color?: string }) => updateFrame(projectId, frameId, fields),
      () => failure.current(),
    );
    // Never disposed: a list still waiting for its retry lands even after the view has gone.
    const value: CanvasSaves = {
      savePositions: (list) => {
        saveCachedPositionList(projectId, list);
        positions.push(list);
      },
      saveConnections: (list) => connections.push(list),
      updateNote: (id, fields) => notes.push(id, fields),
      updateFrame: (id, fields) => frames.push(id, fields),
      renameNote: (from, to) => notes.rename(from, to),
      renameFrame: (from, to) => frames.rename(from, to),
      forgetNote: (id) => notes.forget(id),
      forgetFrame: (id) => frames.forget(id),
      flush: async () => {
        const results = await Promise.all([positions.flush(), connections.flush(), notes.flush(), frames.flush()]);
        return results.every(Boolean);
      },
      positionsSettled: () => positions.flush(),
      connectionsSettled: () => connections.flush(),
    };
    return value;
  }, [projectId]);
  return saves;
}
