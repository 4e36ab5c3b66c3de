// Copy, paste and cut of scene cards, sticky notes and frames, and the undo of the canvas's last 30
// deletions, pastes and moves. Each undo entry holds only what inverts its own action, so undoing
// leaves later, unrelated changes alone.
import { useCallback, useEffect, useRef } from "react";
import type { CanvasConnection, Frame, FullCanvasData, Note, Scene } from "../../api/records";
import { newUuid } from "../../shared/newUuid";
import type { Box } from "../model/records";
import type { SavedPosition } from "../model/positions";
import type { CanvasNode } from "../model/types";
import {
  boxOf,
  copyItems,
  deletedCards,
  pasteCorner,
  pushEntry,
  typingTarget,
  type ClipItem,
  type PasteRecord,
  type UndoEntry,
} from "./clipboardRules";
import { readPerspectiveTexts, restoreSceneFacts } from "./restoredScene";

export const MOVE_SAVE_DELAY_MS = 50;

export interface CreatedCard {
  temporaryId: string;
  /** The stored id, or null when the create failed or the card was deleted meanwhile. */
  stored: Promise<string | null>;
}

export interface NewSceneCard {
  temporaryId?: string;
  chapterId: string;
  fields: Partial<Scene>;
  box: Box;
  collapsed?: boolean;
  characterIds: string[];
  placeIds: string[];
  /** Failures are logged with this text and refetch without a banner. */
  failureText: string;
}

export interface ClipboardView {
  active: boolean;
  data: () => FullCanvasData;
  setData: (change: (data: FullCanvasData) => FullCanvasData) => void;
  liveNodes: () => CanvasNode[];
  cancelPositionSave: () => void;
  savePositionsNow: (extra?: SavedPosition[]) => void;
  saveConnectionsNow: () => void;
  /** Deletes cards as the view does; `remember` false keeps the deletion out of the history. */
  deleteCards: (nodeIds: string[], remember: boolean) => void;
  createNote: (
    fields: Pick<Note, "title" | "content" | "color" | "tags">,
    box: Box,
    failureText: string,
    temporaryId?: string,
  ) => CreatedCard;
  createFrame: (
    fields: Pick<Frame, "title" | "color">,
    box: Box,
    failureText: string,
    temporaryId?: string,
  ) => CreatedCard;
  createSceneCard: (card: NewSceneCard) => CreatedCard | null;
  /** Puts cards back at these boxes on the surface. */
  placeCards: (boxes: Map<string, Box>) => void;
}

export interface CanvasClipboard {
  /** Resolves once what an undo needs is read, so a deletion's commands may be sent. */
  pushUndo: (entry: { action: "delete" | "move"; deletedNodeIds?: string[] }) => Promise<void>;
  handleSelectionChanged: (nodeIds: string[]) => void;
  handlePaneClick: (point: { x: number; y: number }) => void;
  copy: () => void;
  paste: () => void;
  cut: () => void;
  undo: () => void;
}

export function useCanvasClipboard(view: ClipboardView): CanvasClipboard {
  const latest = useRef(view);
  latest.current = view;
  const clipboard = useRef<{ items: ClipItem[]; pastes: number }>({ items: [], pastes: 0 });
  const selection = useRef<string[]>([]);
  const paneClick = useRef<{ x: number; y: number } | null>(null);
  const history = useRef<UndoEntry[]>([]);

  const push = (entry: UndoEntry) => {
    history.current = pushEntry(history.current, entry);
  };

  const pushUndo = useCallback((entry: { action: "delete" | "move"; deletedNodeIds?: string[] }) => {
    const v = latest.current;
    if (entry.action === "move") {
      push({ action: "move", boxes: new Map(v.liveNodes().map((node) => [node.id, boxOf(node)])) });
      return Promise.resolve();
    }
    const deleted = deletedCards(entry.deletedNodeIds ?? [], v.data(), v.liveNodes());
    if (deleted.notes.length + deleted.frames.length + deleted.scenes.length + deleted.cards.length > 0)
      push({ action: "delete", deleted });
    return Promise.all(deleted.scenes.map((item) => item.restore && readPerspectiveTexts(item.restore))).then(
      () => undefined,
    );
  }, []);

  const copy = useCallback(() => {
    const v = latest.current;
    const items = copyItems(selection.current, v.liveNodes(), v.data());
    if (items) clipboard.current = { items, pastes: 0 };
  }, []);

  const paste = useCallback(() => {
    const v = latest.current;
    const { items } = clipboard.current;
    if (items.length === 0) return;
    clipboard.current.pastes += 1;
    const corner = pasteCorner(items, clipboard.current.pastes, paneClick.current, v.liveNodes());
    const records: PasteRecord[] = [];
    push({ action: "paste", records });
    for (const item of items) {
      const box = {
        x: corner.x + item.relativePosition.x,
        y: corner.y + item.relativePosition.y,
        width: item.width,
        height: item.height,
      };
      let made: CreatedCard | null = null;
      if (item.type === "note") {
        const note = item.entity as Note;
        made = v.createNote(
          { title: note.title, content: note.content, color: note.color, tags: note.tags },
          box,
          "Failed to paste note:",
        );
      } else if (item.type === "frame") {
        const frame = item.entity as Frame;
        made = v.createFrame({ title: frame.title, color: frame.color }, box, "Failed to paste frame:");
      } else {
        const scene = item.entity as Scene;
        if (!v.data().chapters.some((chapter) => chapter.id === scene.chapter_id)) continue;
        made = v.createSceneCard({
          chapterId: scene.chapter_id,
          fields: { ...scene, title: `${scene.title} (copy)`, status: scene.status || "draft" },
          box,
          characterIds: item.characterIds,
          placeIds: item.placeIds,
          failureText: "Failed to paste scene:",
        });
      }
      if (!made) continue;
      const record: PasteRecord = { type: item.type, id: made.temporaryId, undone: false };
      records.push(record);
      void made.stored.then((storedId) => {
        if (storedId) record.id = storedId;
      });
    }
  }, []);

  const cut = useCallback(() => {
    if (selection.current.length === 0) return;
    copy();
    const chosen = selection.current;
    selection.current = [];
    latest.current.deleteCards(chosen, true);
  }, [copy]);

  const undo = useCallback(() => {
    const entry = history.current.pop();
    if (!entry) return;
    const v = latest.current;
    v.cancelPositionSave();
    if (entry.action === "paste") {
      for (const record of entry.records) record.undone = true;
      // A copy whose create has not answered yet is deleted as soon as its id arrives.
      v.deleteCards(
        entry.records.map((record) => `${record.type}:${record.id}`),
        false,
      );
      return;
    }
    if (entry.action === "move") {
      const present = new Set(v.liveNodes().map((node) => node.id));
      const boxes = new Map([...entry.boxes].filter(([id]) => present.has(id)));
      v.placeCards(boxes);
      setTimeout(() => latest.current.savePositionsNow(), MOVE_SAVE_DELAY_MS);
      return;
    }
    restoreDeleted(v, entry.deleted);
  }, []);

  useEffect(() => {
    if (!view.active) return;
    const onKey = (event: KeyboardEvent) => {
      if (!(event.ctrlKey || event.metaKey) || event.altKey) return;
      if (typingTarget(event.target) || typingTarget(document.activeElement)) return;
      const key = event.key.toLowerCase();
      if (key === "z" && event.shiftKey) return;
      const run = key === "c" ? copy : key === "v" ? paste : key === "x" ? cut : key === "z" ? undo : null;
      if (!run) return;
      event.preventDefault();
      run();
    };
    document.addEventListener("keydown", onKey);
    return () => document.removeEventListener("keydown", onKey);
  }, [view.active, copy, paste, cut, undo]);

  return {
    pushUndo,
    handleSelectionChanged: useCallback((nodeIds: string[]) => void (selection.current = nodeIds), []),
    handlePaneClick: useCallback((point: { x: number; y: number }) => void (paneClick.current = point), []),
    copy,
    paste,
    cut,
    undo,
  };
}

/** Creates the deleted records again under new ids, with their places, links, summaries and lines. */
function restoreDeleted(v: ClipboardView, deleted: ReturnType<typeof deletedCards>): void {
  const renamed = new Map<string, string>();
  for (const { note } of deleted.notes) renamed.set(`note:${note.id}`, `temp-${newUuid()}`);
  for (const { frame } of deleted.frames) renamed.set(`frame:${frame.id}`, `temp-${newUuid()}`);
  for (const { scene } of deleted.scenes) renamed.set(`scene:${scene.id}`, `temp-${newUuid()}`);
  const data = v.data();
  const restoredScenes = deleted.scenes.filter(({ scene }) =>
    data.chapters.some((chapter) => chapter.id === scene.chapter_id),
  );
  const onCanvas = new Set([
    ...data.positions.map((item) => `${item.entity_type}:${item.entity_id}`),
    ...deleted.cards.map((card) => `${card.kind}:${card.id}`),
    ...restoredScenes.map(({ scene }) => `scene:${scene.id}`),
  ]);
  const end = (type: string, id: string) => renamed.get(`${type}:${id}`) ?? id;
  // Lines come back with the cards they join; a line to a card that is still gone stays gone.
  const connections: CanvasConnection[] = deleted.connections
    .filter(
      (item) => onCanvas.has(`${item.from_type}:${item.from_id}`) && onCanvas.has(`${item.to_type}:${item.to_id}`),
    )
    .map((item) => ({
      ...item,
      id: `temp-conn-${newUuid()}`,
      from_id: end(item.from_type, item.from_id),
      to_id: end(item.to_type, item.to_id),
    }));

  if (deleted.cards.length > 0) {
    v.setData((current) => ({
      ...current,
      positions: [
        ...current.positions,
        ...deleted.cards.map((card) => ({
          id: `temp-pos-${card.id}`,
          project_id: "",
          entity_type: card.kind,
          entity_id: card.id,
          ...card.box,
          collapsed: false,
          view_mode: "default",
        })),
      ],
    }));
    v.savePositionsNow(
      deleted.cards.map((card) => ({ entity_type: card.kind, entity_id: card.id, ...card.box, collapsed: false })),
    );
  }
  for (const { note, box } of deleted.notes) {
    v.createNote(
      { title: note.title, content: note.content, color: note.color, tags: note.tags },
      box,
      "Failed to re-create note on undo:",
      renamed.get(`note:${note.id}`),
    );
  }
  for (const { frame, box } of deleted.frames) {
    v.createFrame(
      { title: frame.title, color: frame.color },
      box,
      "Failed to re-create frame on undo:",
      renamed.get(`frame:${frame.id}`),
    );
  }
  for (const item of restoredScenes) {
    const made = v.createSceneCard({
      temporaryId: renamed.get(`scene:${item.scene.id}`),
      chapterId: item.scene.chapter_id,
      fields: { ...item.scene, status: item.scene.status || "draft" },
      box: item.box ?? { x: 50, y: 50, width: 240, height: 200 },
      collapsed: item.collapsed,
      characterIds: item.characterIds,
      placeIds: item.placeIds,
      failureText: "Failed to re-create scene on undo:",
    });
    const facts = item.restore;
    if (made && facts) {
      made.stored
        .then((storedId) =>
          storedId ? restoreSceneFacts(facts, item.scene.id, storedId, v.data, v.setData) : undefined,
        )
        .catch((error) => console.error("Failed to restore a scene's place or perspectives on undo:", error));
    }
  }
  if (connections.length > 0) {
    v.setData((current) => ({ ...current, connections: [...current.connections, ...connections] }));
    v.saveConnectionsNow();
  }
}
