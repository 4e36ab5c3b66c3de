// Autosave of the writing view: every edit goes to the text lane at once, which sends it after a
// pause of 2.5 s (at the latest 10 s after it was typed), skips a text equal to the one stored,
// retries a failure every 5 s with the newest text, and sends unsaved text when the window closes or
// the page unloads. The view keeps only its shown status. Each edit remembers the scene or
// perspective it was typed into, so a retry after the author switched to another perspective still
// writes where the words belong.
import { useCallback, useEffect, useRef, useState } from "react";
import { RETRY_AFTER_MS } from "../api/saveLane";
import { afterSave, type AutoRevisionTimes } from "./autoRevision";
import { AUTOSAVE_DEBOUNCE_MS, contentOf, targetKey, textSaves, type SaveContent, type TextSave } from "./textSaves";

export type { SaveContent } from "./textSaves";
export { AUTOSAVE_DEBOUNCE_MS, AUTOSAVE_MAX_WAIT_MS } from "./textSaves";

export type SaveStatusValue = "saved" | "saving" | "unsaved" | "error";

export const AUTOSAVE_RETRY_MS = RETRY_AFTER_MS;

export interface AutosaveOptions {
  projectId: string;
  bookId: string | null | undefined;
  chapterId: string | null | undefined;
  sceneId: string;
  perspectiveId: string | null | undefined;
  debounceMs?: number;
}

export interface Autosave {
  status: SaveStatusValue;
  debouncedSave: (title: string, content: SaveContent) => void;
  forceSave: (title: string, content: SaveContent) => Promise<void>;
}

export function useAutosave({
  bookId,
  chapterId,
  sceneId,
  perspectiveId,
  debounceMs = AUTOSAVE_DEBOUNCE_MS,
}: AutosaveOptions): Autosave {
  const [status, setStatus] = useState<SaveStatusValue>("saved");
  const current = useRef({ bookId, chapterId, sceneId, perspectiveId: perspectiveId ?? null, debounceMs });
  current.current = { bookId, chapterId, sceneId, perspectiveId: perspectiveId ?? null, debounceMs };
  // This view's edits, to tell the lane's answers about them from those of other views.
  const own = useRef(new WeakSet<TextSave>());
  const revisionTimes = useRef<AutoRevisionTimes>(new Map());
  const alive = useRef(true);

  const report = useCallback((next: SaveStatusValue) => {
    if (alive.current) setStatus(next);
  }, []);

  /** The edit for the active target, handed to the lane's unload send; none while it has no scene to write to. */
  const record = useCallback((title: string, content: SaveContent): { key: string; edit: TextSave } | null => {
    const { sceneId: scene, perspectiveId: perspective, bookId: book, chapterId: chapter } = current.current;
    if (!perspective && (!book || !chapter)) return null;
    const edit: TextSave = { target: { sceneId: scene, perspectiveId: perspective }, title, content };
    const key = targetKey(edit.target);
    own.current.add(edit);
    textSaves.remember(key, edit);
    return { key, edit };
  }, []);

  // Every answer of the lane about this view's edits, the retries it makes on its own included.
  useEffect(
    () =>
      textSaves.watch((key, edit, state) => {
        if (!own.current.has(edit)) return;
        if (state === "sending") report("saving");
        else if (state === "failed") report("error");
        else {
          if (state === "stored") afterSave(revisionTimes.current, edit.target, edit.title, contentOf(edit));
          report(textSaves.busy(key) ? "unsaved" : "saved");
        }
      }),
    [report],
  );

  const debouncedSave = useCallback(
    (title: string, content: SaveContent) => {
      const recorded = record(title, content);
      report("unsaved");
      if (recorded) textSaves.schedule(recorded.key, recorded.edit, current.current.debounceMs);
    },
    [record, report],
  );

  const forceSave = useCallback(
    async (title: string, content: SaveContent) => {
      const recorded = record(title, content);
      if (!recorded) return;
      // A failed text stays in the lane, which tries it again with whatever is newest then.
      await textSaves.save(recorded.key, recorded.edit).catch(() => undefined);
    },
    [record],
  );

  // Leaving a target (another perspective, or the view closing) sends what waits for it at once; the
  // next view of it starts with no stored text to compare with.
  const activeKey = targetKey({ sceneId, perspectiveId: perspectiveId ?? null });
  useEffect(
    () => () => {
      void textSaves.flush(activeKey);
      textSaves.release(activeKey);
    },
    [activeKey],
  );

  useEffect(() => {
    alive.current = true;
    return () => {
      alive.current = false;
    };
  }, []);

  return { status, debouncedSave, forceSave };
}
