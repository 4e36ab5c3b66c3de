// Autosave of the writing view: a pause of `debounceMs` after the last edit sends it, a failure is
// retried every 5 s with the newest text, and unsaved text is sent when the view closes or the page
// unloads. Each edit remembers the scene or perspective it was typed into, so a retry after the
// author switched to another perspective still writes where the words belong.
import { useCallback, useEffect, useRef, useState } from "react";
import { flushPendingSceneSave } from "../api/pendingSave";
import { afterSave, type AutoRevisionTimes } from "./autoRevision";
import { registerPendingFlush, saveText, saveTextUntilStored, targetKey, type SaveTarget } from "./saveQueue";

export type SaveStatusValue = "saved" | "saving" | "unsaved" | "error";

export const AUTOSAVE_DEBOUNCE_MS = 2500;
export const AUTOSAVE_RETRY_MS = 5000;

export interface AutosaveOptions {
  projectId: string;
  bookId: string | null | undefined;
  chapterId: string | null | undefined;
  sceneId: string;
  perspectiveId: string | null | undefined;
  debounceMs?: number;
}

/**
 * A text, or how to write it out: a long text is serialised only when a save, a flush or the skip
 * test needs it, not at every keystroke. The function must give the text of the moment of the edit.
 */
export type SaveContent = string | (() => string);

export interface Autosave {
  status: SaveStatusValue;
  debouncedSave: (title: string, content: SaveContent) => void;
  forceSave: (title: string, content: SaveContent) => Promise<void>;
}

interface Edit {
  target: SaveTarget;
  title: string;
  content: SaveContent;
}

/** The edit's text, written out once. */
function contentOf(edit: Edit): string {
  if (typeof edit.content !== "string") edit.content = edit.content();
  return edit.content;
}

/** The skip test's key: the target, the title exactly as typed, and the text. */
export function saveKey(edit: Edit): string {
  return `${edit.target.perspectiveId ?? ""}::${edit.title}::${contentOf(edit)}`;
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

  // Edits not yet known to be stored, and the latest edit, each by target.
  const unsaved = useRef(new Map<string, Edit>());
  const latest = useRef(new Map<string, Edit>());
  const lastSaved = useRef(new Map<string, string>());
  const revisionTimes = useRef<AutoRevisionTimes>(new Map());
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const saving = useRef(0);
  const alive = useRef(true);

  const report = useCallback((next: SaveStatusValue) => {
    if (alive.current) setStatus(next);
  }, []);

  const stopTimer = useCallback(() => {
    if (timer.current !== null) clearTimeout(timer.current);
    timer.current = null;
  }, []);

  const record = useCallback((title: string, content: SaveContent): Edit => {
    const target = { sceneId: current.current.sceneId, perspectiveId: current.current.perspectiveId };
    const edit = { target, title, content };
    unsaved.current.set(targetKey(target), edit);
    latest.current.set(targetKey(target), edit);
    return edit;
  }, []);

  const saveUnsaved = useCallback(async (): Promise<boolean> => {
    stopTimer();
    const sends: Promise<boolean>[] = [];
    for (const [key, edit] of [...unsaved.current]) {
      const editKey = saveKey(edit);
      if (lastSaved.current.get(key) === editKey) {
        unsaved.current.delete(key);
        continue;
      }
      // Without its book and chapter the view has no scene to write to yet; the edit waits.
      if (!edit.target.perspectiveId && (!current.current.bookId || !current.current.chapterId)) continue;
      sends.push(
        saveText(edit.target, edit.title, contentOf(edit)).then(
          () => {
            lastSaved.current.set(key, editKey);
            if (unsaved.current.get(key) === edit) unsaved.current.delete(key);
            afterSave(revisionTimes.current, edit.target, edit.title, contentOf(edit));
            return true;
          },
          () => false,
        ),
      );
    }
    if (sends.length === 0) {
      if (saving.current === 0 && timer.current === null) report(unsaved.current.size === 0 ? "saved" : "unsaved");
      return unsaved.current.size === 0;
    }
    report("saving");
    saving.current += 1;
    const results = await Promise.all(sends);
    saving.current -= 1;
    if (results.includes(false)) {
      report("error");
      // A newer edit's pause is already running; otherwise try again with whatever is newest then.
      if (timer.current === null && alive.current) {
        timer.current = setTimeout(() => void saveUnsaved(), AUTOSAVE_RETRY_MS);
      }
      return false;
    }
    if (timer.current !== null) report("unsaved");
    else if (saving.current === 0) report(unsaved.current.size === 0 ? "saved" : "unsaved");
    return unsaved.current.size === 0;
  }, [report, stopTimer]);

  const debouncedSave = useCallback(
    (title: string, content: SaveContent) => {
      record(title, content);
      report("unsaved");
      stopTimer();
      timer.current = setTimeout(() => void saveUnsaved(), current.current.debounceMs);
    },
    [record, report, saveUnsaved, stopTimer],
  );

  const forceSave = useCallback(
    async (title: string, content: SaveContent) => {
      record(title, content);
      await saveUnsaved();
    },
    [record, saveUnsaved],
  );

  // A new target starts with no last saved text, so its first save is always sent.
  useEffect(() => {
    lastSaved.current.clear();
  }, [perspectiveId]);

  useEffect(() => registerPendingFlush(saveUnsaved), [saveUnsaved]);

  // The window's close runs the page's beforeunload; a reload or navigation ends with pagehide. Either
  // sends the latest text once; the other then finds nothing new.
  useEffect(() => {
    const onUnload = () => {
      if (latest.current.size === 0) return;
      stopTimer();
      const active = latest.current.get(
        targetKey({ sceneId: current.current.sceneId, perspectiveId: current.current.perspectiveId }),
      );
      const toSend = new Map(unsaved.current);
      if (active) toSend.set(targetKey(active.target), active);
      for (const edit of toSend.values()) {
        flushPendingSceneSave({ ...edit.target, title: edit.title, content: contentOf(edit) });
      }
      latest.current.clear();
    };
    window.addEventListener("beforeunload", onUnload);
    window.addEventListener("pagehide", onUnload);
    return () => {
      window.removeEventListener("beforeunload", onUnload);
      window.removeEventListener("pagehide", onUnload);
    };
  }, [stopTimer]);

  // Closing the view sends what is still waiting, through the lanes so it lands after any save in flight.
  useEffect(() => {
    alive.current = true;
    return () => {
      alive.current = false;
      stopTimer();
      for (const [key, edit] of unsaved.current) {
        if (lastSaved.current.get(key) === saveKey(edit)) continue;
        saveTextUntilStored(edit.target, edit.title, contentOf(edit));
      }
      unsaved.current.clear();
    };
  }, [stopTimer]);

  return { status, debouncedSave, forceSave };
}
