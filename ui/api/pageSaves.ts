// The page's side of saving as a whole, with one registry: every save lane, and every view that
// holds an edit it has not handed to its lane yet, is flushed when the window closes;
// `window.__quorvelFlushPendingSaves(timeoutMs)` is what the window shell calls before it closes
// (when it answers false, the shell keeps the window and asks the author, closeQuestion.ts, with
// the failure the lanes told of last); the page's unload hands each lane's newest value over once
// more; and a restore stops every lane for the rest of the page's life.

/** What the page asks of each registered saver: a save lane (see saveLane.ts) or a view. */
export interface PageSaver {
  /** A view hands what it holds to its lane now, before the lanes are flushed. */
  handOver?(): void;
  /** Sends everything waiting now; true once all of it is stored, false as soon as a send fails. */
  flushAll?(): Promise<boolean>;
  /** The page is unloading: hands the newest values over without waiting for answers. */
  sendOnUnload?(): void;
  /** Drops what waits and refuses later values. */
  stop?(): void;
}

const savers = new Set<PageSaver>();

/** Adds a saver to the page's flush; the answer removes it again. */
export function registerSaver(saver: PageSaver): () => void {
  savers.add(saver);
  return () => savers.delete(saver);
}

/** Sends every unsaved edit of every open view and every waiting save, and waits until all have landed. */
export async function flushAllPendingSaves(): Promise<boolean> {
  // The views first: what they hand over joins the lanes before the lanes are flushed.
  let handedOver = true;
  for (const saver of [...savers]) {
    try {
      saver.handOver?.();
    } catch {
      handedOver = false;
    }
  }
  const fromLanes = [...savers].map((saver) => saver.flushAll?.().catch(() => false) ?? true);
  const results = await Promise.all(fromLanes);
  return handedOver && results.every(Boolean);
}

export const CLOSE_FLUSH_TIMEOUT_MS = 3000;
/** Why a flush before close failed when no save told why: its time ran out. */
export const FLUSH_TIMED_OUT_TEXT = "saving did not finish in time";

// Why the latest failed save failed, as the lanes told it, and why the latest flush before close failed.
let latestFailure: string | null = null;
let closeFailure: string | null = null;

function failureText(error: unknown): string | null {
  if (typeof error === "string") return error || null;
  if (error instanceof Error) return error.message || null;
  return null;
}

/** A lane tells of each failed send, so the question at close can say why. */
export function noteSaveFailure(error: unknown): void {
  latestFailure = failureText(error);
}

/** Why the latest `flushBeforeClose` answered false, when a save said it (or its time ran out); null otherwise. */
export function flushFailureReason(): string | null {
  return closeFailure;
}

/**
 * For the window shell before it closes the window: true when every edit is stored, false when a
 * save failed or the time ran out. Never rejects.
 */
export function flushBeforeClose(timeoutMs: number = CLOSE_FLUSH_TIMEOUT_MS): Promise<boolean> {
  const limit = Number.isFinite(timeoutMs) && timeoutMs > 0 ? timeoutMs : CLOSE_FLUSH_TIMEOUT_MS;
  latestFailure = null;
  closeFailure = null;
  return new Promise((resolve) => {
    let answered = false;
    const finish = (stored: boolean, timedOut: boolean) => {
      if (answered) return;
      answered = true;
      clearTimeout(timer);
      if (!stored) {
        closeFailure = latestFailure ?? (timedOut ? FLUSH_TIMED_OUT_TEXT : null);
      }
      resolve(stored);
    };
    const timer = setTimeout(() => finish(false, true), limit);
    flushAllPendingSaves().then(
      (stored) => finish(stored, false),
      () => finish(false, false),
    );
  });
}

export const SAVES_STOPPED_TEXT = "Saving is stopped until the app restarts";

// Set once a backup has replaced the database: values edited before it must not reach the new file.
let stopped = false;

/**
 * Stops every lane for the rest of this page's life: waiting values and retries are dropped (their
 * promises reject with SAVES_STOPPED_TEXT) and later saves are refused. A save already sent finishes.
 */
export function stopAllSaves(): void {
  stopped = true;
  for (const saver of savers) saver.stop?.();
}

export function savesStopped(): boolean {
  return stopped;
}

declare global {
  interface Window {
    __quorvelFlushPendingSaves?: (timeoutMs?: number) => Promise<boolean>;
  }
}

if (typeof window !== "undefined") {
  window.__quorvelFlushPendingSaves = flushBeforeClose;
  // The window's close runs beforeunload; a reload or navigation ends with pagehide. Either hands
  // the newest values over once; the other then finds nothing new.
  const onUnload = () => {
    for (const saver of savers) saver.sendOnUnload?.();
  };
  window.addEventListener("beforeunload", onUnload);
  window.addEventListener("pagehide", onUnload);
}
