// Autosave of the writing view: a pause of `debounceMs` after the last edit hands it to the text
// lane, which retries a failure every 5 s with the newest text, and unsaved text goes when the view
// closes or the page unloads. Each edit remembers the scene or perspective it was typed into, so a
// retry after the author switched to another perspective still writes where the words belong.
import { useCallback, useEffect, useRef, useState } from "react";
import { registerPendingFlush } from "../api/pageSaves";
import { RETRY_AFTER_MS } from "../api/saveLane";
import { afterSave, type AutoRevisionTimes } from "./autoRevision";
import { contentOf, targetKey, textSaves, type SaveContent, type TextSave } from "./textSaves";

export type { SaveContent } from "./textSaves";

export type SaveStatusValue = "saved" | "saving" | "unsaved" | "error";

export const AUTOSAVE_DEBOUNCE_MS = 2500;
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

type Edit = TextSave;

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

  // Edits not yet known to be stored, by target, and the targets whose newest edit the page's
  // unload sends (the unsaved ones and the shown one).
  const unsaved = useRef(new Map<string, Edit>());
  const remembered = useRef(new Set<string>());
  const own = useRef(new WeakSet<Edit>());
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

  const activeKey = () => targetKey({ sceneId: current.current.sceneId, perspectiveId: current.current.perspectiveId });

  const releaseInactive = useCallback(() => {
    for (const key of [...remembered.current]) {
      if (key === activeKey() || unsaved.current.has(key)) continue;
      textSaves.release(key);
      remembered.current.delete(key);
    }
  }, []);

  const record = useCallback(
    (title: string, content: SaveContent): Edit => {
      const target = { sceneId: current.current.sceneId, perspectiveId: current.current.perspectiveId };
      const edit = { target, title, content };
      const key = targetKey(target);
      own.current.add(edit);
      unsaved.current.set(key, edit);
      textSaves.remember(key, edit);
      remembered.current.add(key);
      releaseInactive();
      return edit;
    },
    [releaseInactive],
  );

  // Every answer of the lane about this view's edits, the retries it makes on its own included.
  useEffect(
    () =>
      textSaves.watch((key, edit, state) => {
        if (!own.current.has(edit)) return;
        if (state === "stored") {
          lastSaved.current.set(key, saveKey(edit));
          if (unsaved.current.get(key) === edit) unsaved.current.delete(key);
          afterSave(revisionTimes.current, edit.target, edit.title, contentOf(edit));
          releaseInactive();
        }
        if (saving.current > 0) return;
        if (state === "sending") report("saving");
        else if (state === "failed") report("error");
        else if (timer.current !== null) report("unsaved");
        else if (!textSaves.busy(key)) report(unsaved.current.size === 0 ? "saved" : "unsaved");
      }),
    [releaseInactive, report],
  );

  const saveUnsaved = useCallback(async (): Promise<boolean> => {
    stopTimer();
    const sends: Promise<boolean>[] = [];
    for (const [key, edit] of [...unsaved.current]) {
      if (lastSaved.current.get(key) === saveKey(edit)) {
        unsaved.current.delete(key);
        continue;
      }
      // Without its book and chapter the view has no scene to write to yet; the edit waits.
      if (!edit.target.perspectiveId && (!current.current.bookId || !current.current.chapterId)) continue;
      sends.push(
        textSaves.save(key, edit).then(
          () => true,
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
    // A failed text stays in the lane, which tries it again with whatever is newest then.
    if (results.includes(false)) {
      report("error");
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
    releaseInactive();
  }, [perspectiveId, releaseInactive]);

  useEffect(() => registerPendingFlush(saveUnsaved), [saveUnsaved]);

  // Closing the view sends what is still waiting, through the lane so it lands after any save in flight.
  useEffect(() => {
    alive.current = true;
    const keys = remembered.current;
    const waiting = unsaved.current;
    const saved = lastSaved.current;
    return () => {
      alive.current = false;
      stopTimer();
      for (const [key, edit] of waiting) {
        if (saved.get(key) === saveKey(edit)) continue;
        textSaves.save(key, edit).catch(() => undefined);
      }
      waiting.clear();
      for (const key of keys) textSaves.release(key);
      keys.clear();
    };
  }, [stopTimer]);

  return { status, debouncedSave, forceSave };
}
