// Saves of one target (a scene's own text, or one perspective) leave one at a time: while one is on
// its way, a newer text waits and replaces any older waiting one, so the store always ends with the
// newest text whatever order the native side finishes in. The lanes outlive the writing view, so a
// text sent as a view closes still lands before that scene is read again.
//
// Also the page's half of closing the window: every mounted autosave registers a flush, and
// `window.__quorvelFlushPendingSaves(timeoutMs)` sends what is unsaved and waits for it.
import { updatePerspective } from "../api/perspectives";
import { updateScene } from "../api/scenes";

export interface SaveTarget {
  sceneId: string;
  /** None when the scene's own text is edited. */
  perspectiveId: string | null;
}

export function targetKey(target: SaveTarget): string {
  return target.perspectiveId ? `perspective:${target.perspectiveId}` : `scene:${target.sceneId}`;
}

interface Waiter {
  resolve: () => void;
  reject: (reason: unknown) => void;
}

interface Job {
  target: SaveTarget;
  title: string;
  content: string;
  waiters: Waiter[];
}

interface Lane {
  running: boolean;
  next: Job | null;
}

export const ORPHAN_RETRY_MS = 5000;

const lanes = new Map<string, Lane>();
// How many saves each target has been given, so a retry can tell that newer text came after it.
const generations = new Map<string, number>();
// Texts of closed views being retried after a failure; newer text for the target cancels its retry.
const orphanRetries = new Map<string, { timer: ReturnType<typeof setTimeout>; attempt: () => void }>();
const idleWaiters = new Map<string, (() => void)[]>();

function isBusy(key: string): boolean {
  return lanes.has(key) || orphanRetries.has(key);
}

function notifyIfIdle(key: string): void {
  if (isBusy(key)) return;
  const waiting = idleWaiters.get(key) ?? [];
  idleWaiters.delete(key);
  for (const notify of waiting) notify();
}

function send(job: Job): Promise<unknown> {
  const title = job.title.trim();
  const { sceneId, perspectiveId } = job.target;
  return perspectiveId
    ? updatePerspective("", sceneId, perspectiveId, { title, content: job.content })
    : updateScene("", "", "", sceneId, { title, content: job.content });
}

async function drain(key: string, lane: Lane): Promise<void> {
  lane.running = true;
  while (lane.next) {
    const job = lane.next;
    lane.next = null;
    try {
      await send(job);
      for (const waiter of job.waiters) waiter.resolve();
    } catch (failure) {
      for (const waiter of job.waiters) waiter.reject(failure);
    }
  }
  lane.running = false;
  lanes.delete(key);
  // After the failure handlers above have run, so a retry they schedule still counts as busy.
  void Promise.resolve().then(() => notifyIfIdle(key));
}

export const SAVES_STOPPED_TEXT = "Saving is stopped until the app restarts";

// Set once a backup has replaced the database: text edited before it must not reach the new file.
let stopped = false;

/**
 * Stops every lane for the rest of this page's life: waiting texts and retries are dropped (their
 * promises reject with SAVES_STOPPED_TEXT) and later saves are refused. A save already sent finishes.
 */
export function stopAllSaves(): void {
  stopped = true;
  for (const [key, orphan] of [...orphanRetries]) {
    clearTimeout(orphan.timer);
    orphanRetries.delete(key);
    notifyIfIdle(key);
  }
  for (const lane of lanes.values()) {
    const dropped = lane.next;
    lane.next = null;
    for (const waiter of dropped?.waiters ?? []) waiter.reject(SAVES_STOPPED_TEXT);
  }
}

export function savesStopped(): boolean {
  return stopped;
}

/**
 * Stores the title (trimmed) and text of the target. Resolves once this text, or a newer one that
 * replaced it while waiting, is stored; rejects with the bare error text when that save fails.
 */
export function saveText(target: SaveTarget, title: string, content: string): Promise<void> {
  if (stopped) return Promise.reject(SAVES_STOPPED_TEXT);
  const key = targetKey(target);
  generations.set(key, (generations.get(key) ?? 0) + 1);
  const orphan = orphanRetries.get(key);
  if (orphan) clearTimeout(orphan.timer);
  orphanRetries.delete(key);
  let lane = lanes.get(key);
  if (!lane) {
    lane = { running: false, next: null };
    lanes.set(key, lane);
  }
  const current = lane;
  return new Promise<void>((resolve, reject) => {
    const waiter = { resolve, reject };
    current.next = { target, title, content, waiters: [...(current.next?.waiters ?? []), waiter] };
    if (!current.running) void drain(key, current);
  });
}

/**
 * For a view that is closing: stores the text, and after a failure keeps trying every 5 s until it is
 * stored or newer text for the same target has been sent.
 */
export function saveTextUntilStored(target: SaveTarget, title: string, content: string): void {
  const key = targetKey(target);
  const attempt = () => {
    const promise = saveText(target, title, content);
    const generation = generations.get(key);
    promise.catch(() => {
      if (stopped || generations.get(key) !== generation) return;
      const timer = setTimeout(() => {
        orphanRetries.delete(key);
        attempt();
      }, ORPHAN_RETRY_MS);
      orphanRetries.set(key, { timer, attempt });
    });
  };
  attempt();
}

/** Resolves when no save of the target is on its way, waiting, or being retried. */
export function whenTargetIdle(target: SaveTarget): Promise<void> {
  const key = targetKey(target);
  if (!isBusy(key)) return Promise.resolve();
  return new Promise((resolve) => idleWaiters.set(key, [...(idleWaiters.get(key) ?? []), resolve]));
}

function whenAllIdle(): Promise<void> {
  const keys = new Set([...lanes.keys(), ...orphanRetries.keys()]);
  return Promise.all(
    [...keys].map(
      (key) => new Promise<void>((resolve) => idleWaiters.set(key, [...(idleWaiters.get(key) ?? []), resolve])),
    ),
  ).then(() => undefined);
}

/** Sends what an autosave holds unsaved; resolves true when all of it is stored. */
export type PendingFlush = () => Promise<boolean>;

const flushes = new Set<PendingFlush>();

export function registerPendingFlush(flush: PendingFlush): () => void {
  flushes.add(flush);
  return () => flushes.delete(flush);
}

/** Sends every unsaved edit of every open writing view and waits until all saves have landed. */
export async function flushAllPendingSaves(): Promise<boolean> {
  // Texts of closed views waiting for their next try go now.
  for (const [key, orphan] of [...orphanRetries]) {
    clearTimeout(orphan.timer);
    orphanRetries.delete(key);
    orphan.attempt();
  }
  const results = await Promise.all([...flushes].map((flush) => flush().catch(() => false)));
  await whenAllIdle();
  return results.every(Boolean);
}

export const CLOSE_FLUSH_TIMEOUT_MS = 3000;

/**
 * For the window shell before it closes the window: true when every edit is stored, false when a
 * save failed or the time ran out. Never rejects.
 */
export function flushBeforeClose(timeoutMs: number = CLOSE_FLUSH_TIMEOUT_MS): Promise<boolean> {
  const limit = Number.isFinite(timeoutMs) && timeoutMs > 0 ? timeoutMs : CLOSE_FLUSH_TIMEOUT_MS;
  return new Promise((resolve) => {
    const timer = setTimeout(() => resolve(false), limit);
    flushAllPendingSaves().then(
      (stored) => {
        clearTimeout(timer);
        resolve(stored);
      },
      () => {
        clearTimeout(timer);
        resolve(false);
      },
    );
  });
}

declare global {
  interface Window {
    __quorvelFlushPendingSaves?: (timeoutMs?: number) => Promise<boolean>;
  }
}

if (typeof window !== "undefined") window.__quorvelFlushPendingSaves = flushBeforeClose;
