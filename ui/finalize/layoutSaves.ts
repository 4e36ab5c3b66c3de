// Database saves of book layouts. A change is sent 800 ms after the last one; one save per book is
// on its way at a time and a newer layout waits for it, so the older can never land last. A failed
// save is tried again every 5 seconds with the newest layout until one is stored or a newer change
// or a restore supersedes it. The saves outlive the Finalize tab, and closing the window sends what
// is waiting.
import { saveBookLayoutSettings } from "../api/layout";
import { registerPendingFlush } from "../write/saveQueue";
import type { LayoutSettings } from "./layout";
import { normalizeCoverUrl } from "./layoutStorage";

export const LAYOUT_SAVE_DELAY_MS = 800;
export const LAYOUT_RETRY_MS = 5000;

interface Lane {
  projectId: string;
  bookId: string;
  /** The newest layout not yet handed to the native side. */
  waiting: LayoutSettings | null;
  /** The waiting layout may go as soon as nothing is on its way. */
  due: boolean;
  running: boolean;
  timer: ReturnType<typeof setTimeout> | undefined;
  /** Told when the save on its way has answered. */
  answered: (() => void)[];
}

const lanes = new Map<string, Lane>();
const idleWaiters = new Set<(stored: boolean) => void>();

const laneKey = (projectId: string, bookId: string) => `${projectId}\n${bookId}`;

function laneFor(projectId: string, bookId: string): Lane {
  const key = laneKey(projectId, bookId);
  let lane = lanes.get(key);
  if (!lane) {
    lane = { projectId, bookId, waiting: null, due: false, running: false, timer: undefined, answered: [] };
    lanes.set(key, lane);
  }
  return lane;
}

function isIdle(lane: Lane): boolean {
  return !lane.running && lane.waiting === null;
}

function settleWaiters(failed: boolean): void {
  if (failed) {
    for (const resolve of idleWaiters) resolve(false);
    idleWaiters.clear();
    return;
  }
  if (![...lanes.values()].every(isIdle)) return;
  for (const resolve of idleWaiters) resolve(true);
  idleWaiters.clear();
}

function stopTimer(lane: Lane): void {
  clearTimeout(lane.timer);
  lane.timer = undefined;
}

function pump(lane: Lane): void {
  if (lane.running || !lane.due || lane.waiting === null) return;
  const layout = lane.waiting;
  lane.waiting = null;
  lane.due = false;
  lane.running = true;
  const cover = normalizeCoverUrl(typeof layout.coverImageUrl === "string" ? layout.coverImageUrl : "");
  let sent: Promise<unknown>;
  try {
    sent = saveBookLayoutSettings(lane.projectId, lane.bookId, layout, cover || null);
  } catch (failure) {
    sent = Promise.reject(failure);
  }
  sent.then(
    () => {
      lane.running = false;
      for (const tell of lane.answered.splice(0)) tell();
      pump(lane);
      settleWaiters(false);
    },
    () => {
      lane.running = false;
      for (const tell of lane.answered.splice(0)) tell();
      if (lane.waiting === null) {
        // Nothing newer came in: this layout is still the one to store.
        lane.waiting = layout;
        stopTimer(lane);
        lane.timer = setTimeout(() => {
          lane.timer = undefined;
          lane.due = true;
          pump(lane);
        }, LAYOUT_RETRY_MS);
      } else {
        pump(lane);
      }
      settleWaiters(true);
    },
  );
}

/** Holds the book's newest layout and sends it 800 ms after the last call. */
export function scheduleLayoutSave(projectId: string, bookId: string, layout: LayoutSettings): void {
  const lane = laneFor(projectId, bookId);
  lane.waiting = layout;
  lane.due = false;
  stopTimer(lane);
  lane.timer = setTimeout(() => {
    lane.timer = undefined;
    lane.due = true;
    pump(lane);
  }, LAYOUT_SAVE_DELAY_MS);
}

/** Sends the book's waiting layout now instead of when its timer fires. */
export function flushLayoutSave(projectId: string, bookId: string): void {
  const lane = lanes.get(laneKey(projectId, bookId));
  if (!lane || lane.waiting === null) return;
  stopTimer(lane);
  lane.due = true;
  pump(lane);
}

/** Drops the book's waiting layout and answers it: a restored revision is newer than what it holds. */
export function cancelLayoutSave(projectId: string, bookId: string): LayoutSettings | null {
  const lane = lanes.get(laneKey(projectId, bookId));
  if (!lane) return null;
  const dropped = lane.waiting;
  stopTimer(lane);
  lane.waiting = null;
  lane.due = false;
  settleWaiters(false);
  return dropped;
}

/** Settles once nothing of the book is on its way (a save in flight has answered). */
export function whenLayoutSaveIdle(projectId: string, bookId: string): Promise<void> {
  const lane = lanes.get(laneKey(projectId, bookId));
  if (!lane || !lane.running) return Promise.resolve();
  return new Promise((resolve) => lane.answered.push(resolve));
}

/** Sends every waiting layout; true once all are stored, false as soon as one save fails. */
export function flushAllLayoutSaves(): Promise<boolean> {
  for (const lane of lanes.values()) {
    if (lane.waiting !== null) {
      stopTimer(lane);
      lane.due = true;
      pump(lane);
    }
  }
  if ([...lanes.values()].every(isIdle)) return Promise.resolve(true);
  return new Promise((resolve) => idleWaiters.add(resolve));
}

registerPendingFlush(flushAllLayoutSaves);
