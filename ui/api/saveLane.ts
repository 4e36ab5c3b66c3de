// One lane for every save that must land in order. Each key (a scene's text, a book's layout, the
// canvas position list, one note) has at most one save on its way; a value given meanwhile waits,
// and a newer one replaces it (or is merged into it), so the stored value ends as the newest
// whatever order the native side answers in. A failed value is sent again after a pause unless a
// newer one came first; a value the native side refuses because a newer one of its key is stored
// already is dropped, neither retried nor a failure. The lane holds all of a save's timing: the
// pause after the last value, the longest a value may wait under steady input, the retry. Views hand every value over at once and
// keep no timers of their own. Lanes outlive the views that feed them and are flushed when the
// window closes (pageSaves.ts).
import { noteSaveFailure, registerSaver, SAVES_STOPPED_TEXT, savesStopped } from "./pageSaves";

export const RETRY_AFTER_MS = 5000;
export const SAVE_WITHDRAWN_TEXT = "The save was withdrawn";
/** The native side's answer to a text save older than one it has stored (its arrival order). */
export const SUPERSEDED_SAVE_TEXT = "superseded: a newer save of this text is already stored";

/** True for a send that was refused because a newer value of its key is stored already. */
export function isSupersededSave(error: unknown): boolean {
  return error === SUPERSEDED_SAVE_TEXT;
}

export interface SaveLaneOptions<V> {
  /** Stores one value of a key; rejects with the bare error text. */
  send: (key: string, value: V) => Promise<unknown>;
  /** How long `schedule` waits after the key's last value before sending it. */
  delayMs?: number;
  /**
   * The longest a scheduled value waits: values given without a pause are still sent this long
   * after the first of them. None by default.
   */
  maxWaitMs?: number;
  /** True when storing `value` would change nothing after `stored` was stored: it is not sent. */
  unchanged?: (stored: V, value: V) => boolean;
  /** Pause before a failed value is sent again; 0 drops it (the failure is reported by the next flush). */
  retryMs?: number;
  /** Folds a newer value into the one still waiting; by default the newer replaces it. */
  merge?: (waiting: V, newer: V) => V;
  /** Keys that may not be sent yet (a record whose create has not answered); they hold up no flush. */
  held?: (key: string) => boolean;
  onFailure?: (key: string, error: unknown) => void;
  /**
   * The page's unload sends each remembered value once more, without waiting for the save before
   * it: only for saves whose arrival order the native side keeps itself.
   */
  sendOnUnload?: boolean;
}

/**
 * Told as each value goes, and again with its answer; "unchanged" for a value not sent because it was
 * stored already, "superseded" for one refused because a newer value of its key is stored.
 */
export type SaveListener<V> = (
  key: string,
  value: V,
  state: "sending" | "stored" | "failed" | "unchanged" | "superseded",
) => void;

export interface SaveLane<V> {
  /** Sends the value as soon as nothing of its key is on its way. Resolves once it (or a newer value that replaced it) is stored; rejects when that send fails. */
  save(key: string, value: V): Promise<void>;
  /** As `save`, for a caller that learns the outcome from `watch` or `flush`. */
  push(key: string, value: V): void;
  /** Sends the value `delayMs` (or the given pause) after the key's last value, at most `maxWaitMs` after the first one still waiting. */
  schedule(key: string, value: V, delayMs?: number): void;
  /** Sends what waits (a retry too) now; true once nothing of the keys waits or is on its way and none failed, false as soon as one fails. */
  flush(key?: string): Promise<boolean>;
  /** Drops the key's waiting value and answers it. */
  cancel(key: string): V | null;
  /** Resolves once the save of the key on its way has answered. */
  whenAnswered(key: string): Promise<void>;
  /** Resolves once nothing of the key waits, is on its way or waits for its retry. */
  whenIdle(key: string): Promise<void>;
  busy(key: string): boolean;
  /** Moves a waiting value to another key (a temporary id that got its stored id). */
  rename(fromKey: string, toKey: string): void;
  /** Drops the key's waiting value silently (its record is gone). */
  forget(key: string): void;
  /** The newest value of a key that its view has not handed over yet, for the unload send. */
  remember(key: string, value: V): void;
  /** The view has left the key: only what it handed over is sent on unload, and the next value is sent even when unchanged. */
  release(key: string): void;
  watch(listener: SaveListener<V>): () => void;
}

interface Waiter {
  resolve: () => void;
  reject: (reason: unknown) => void;
}

interface Slot<V> {
  waiting: { value: V } | null;
  waiters: Waiter[];
  /** The waiting value may go as soon as nothing is on its way. */
  due: boolean;
  /** The delay of `schedule`, or the pause before a retry. */
  timer: ReturnType<typeof setTimeout> | undefined;
  /** The end of the longest wait of the scheduled value. */
  deadline: ReturnType<typeof setTimeout> | undefined;
  running: boolean;
  answered: (() => void)[];
  idle: (() => void)[];
}

interface FlushWaiter {
  key: string | null;
  resolve: (stored: boolean) => void;
}

export function createSaveLane<V>(options: SaveLaneOptions<V>): SaveLane<V> {
  const delayMs = options.delayMs ?? 0;
  const retryMs = options.retryMs ?? RETRY_AFTER_MS;
  const held = options.held ?? (() => false);
  const slots = new Map<string, Slot<V>>();
  const failed = new Set<string>();
  const listeners = new Set<SaveListener<V>>();
  const remembered = new Map<string, V>();
  // The value each key stored last, for the `unchanged` test.
  const stored = new Map<string, V>();
  // The value each key's unload send carried: it is not sent a second time.
  const sentOnUnload = new Map<string, V>();
  let flushWaiters: FlushWaiter[] = [];
  let stopped = false;

  const slotOf = (key: string): Slot<V> => {
    let slot = slots.get(key);
    if (!slot) {
      slot = {
        waiting: null,
        waiters: [],
        due: false,
        timer: undefined,
        deadline: undefined,
        running: false,
        answered: [],
        idle: [],
      };
      slots.set(key, slot);
    }
    return slot;
  };

  const stopTimer = (slot: Slot<V>) => {
    clearTimeout(slot.timer);
    slot.timer = undefined;
  };

  const stopDeadline = (slot: Slot<V>) => {
    clearTimeout(slot.deadline);
    slot.deadline = undefined;
  };

  const isIdle = (key: string, slot: Slot<V> | undefined) =>
    !slot || (!slot.running && (slot.waiting === null || held(key)));

  const settle = () => {
    for (const [key, slot] of [...slots]) {
      if (!isIdle(key, slot)) continue;
      for (const notify of slot.idle.splice(0)) notify();
      if (slot.waiting === null && slot.answered.length === 0) slots.delete(key);
    }
    const stillWaiting: FlushWaiter[] = [];
    for (const waiter of flushWaiters) {
      const keys = waiter.key === null ? [...slots.keys()] : [waiter.key];
      if (!keys.every((key) => isIdle(key, slots.get(key)))) {
        stillWaiting.push(waiter);
        continue;
      }
      const covered = waiter.key === null ? [...failed] : [waiter.key].filter((key) => failed.has(key));
      for (const key of covered) failed.delete(key);
      waiter.resolve(covered.length === 0);
    }
    flushWaiters = stillWaiting;
  };

  const failFlushes = (key: string) => {
    flushWaiters = flushWaiters.filter((waiter) => {
      if (waiter.key !== null && waiter.key !== key) return true;
      waiter.resolve(false);
      return false;
    });
  };

  const pump = (key: string) => {
    const slot = slots.get(key);
    if (!slot || slot.running || !slot.due || slot.waiting === null || held(key)) return;
    const { value } = slot.waiting;
    const waiters = slot.waiters;
    slot.waiting = null;
    slot.waiters = [];
    slot.due = false;
    stopDeadline(slot);
    const last = stored.get(key);
    if (last !== undefined && options.unchanged?.(last, value)) {
      failed.delete(key);
      for (const listener of [...listeners]) listener(key, value, "unchanged");
      for (const waiter of waiters) waiter.resolve();
      settle();
      return;
    }
    slot.running = true;
    for (const listener of [...listeners]) listener(key, value, "sending");
    let sent: Promise<unknown>;
    try {
      sent = options.send(key, value);
    } catch (failure) {
      sent = Promise.reject(failure);
    }
    const done = (state: "stored" | "superseded") => {
      slot.running = false;
      failed.delete(key);
      // A superseded value: what is stored now is newer and not known here, so the next value is
      // sent even when it equals the one stored before.
      if (state === "stored") stored.set(key, value);
      else stored.delete(key);
      for (const listener of [...listeners]) listener(key, value, state);
      for (const waiter of waiters) waiter.resolve();
      for (const tell of slot.answered.splice(0)) tell();
      pump(key);
      settle();
    };
    sent.then(
      () => done("stored"),
      (error: unknown) => {
        if (isSupersededSave(error)) {
          done("superseded");
          return;
        }
        slot.running = false;
        failed.add(key);
        noteSaveFailure(error);
        options.onFailure?.(key, error);
        for (const listener of [...listeners]) listener(key, value, "failed");
        for (const waiter of waiters) waiter.reject(error);
        for (const tell of slot.answered.splice(0)) tell();
        if (slot.waiting === null && retryMs > 0 && !stopped) {
          // Nothing newer came in: this value is still the one to store.
          slot.waiting = { value };
          stopTimer(slot);
          slot.timer = setTimeout(() => {
            slot.timer = undefined;
            slot.due = true;
            pump(key);
          }, retryMs);
        } else {
          pump(key);
        }
        failFlushes(key);
        settle();
      },
    );
  };

  const makeDue = (key: string, slot: Slot<V>) => {
    stopTimer(slot);
    stopDeadline(slot);
    slot.due = true;
    pump(key);
  };

  const put = (key: string, value: V, due: boolean, pauseMs: number = delayMs) => {
    const slot = slotOf(key);
    slot.waiting = { value: slot.waiting && options.merge ? options.merge(slot.waiting.value, value) : value };
    stopTimer(slot);
    slot.due = due;
    if (due) stopDeadline(slot);
    else {
      slot.timer = setTimeout(() => makeDue(key, slot), pauseMs);
      if (options.maxWaitMs !== undefined && slot.deadline === undefined) {
        slot.deadline = setTimeout(() => makeDue(key, slot), options.maxWaitMs);
      }
    }
    pump(key);
  };

  // A dropped value no longer counts as a failure: something newer, or nothing, is meant instead.
  const dropWaiting = (key: string, slot: Slot<V>, reason: string) => {
    failed.delete(key);
    const dropped = slot.waiting;
    stopTimer(slot);
    stopDeadline(slot);
    slot.waiting = null;
    slot.due = false;
    for (const waiter of slot.waiters.splice(0)) waiter.reject(reason);
    return dropped;
  };

  const lane: SaveLane<V> = {
    save(key, value) {
      if (stopped) return Promise.reject(SAVES_STOPPED_TEXT);
      if (sentOnUnload.get(key) === value) return Promise.resolve();
      sentOnUnload.delete(key);
      return new Promise<void>((resolve, reject) => {
        slotOf(key).waiters.push({ resolve, reject });
        put(key, value, true);
      });
    },
    push(key, value) {
      if (stopped) return;
      sentOnUnload.delete(key);
      put(key, value, true);
    },
    schedule(key, value, pauseMs) {
      if (stopped) return;
      sentOnUnload.delete(key);
      put(key, value, false, pauseMs);
    },
    flush(key) {
      const keys = key === undefined ? [...slots.keys()] : [key];
      for (const each of keys) {
        const slot = slots.get(each);
        if (slot && slot.waiting !== null) makeDue(each, slot);
      }
      return new Promise<boolean>((resolve) => {
        flushWaiters.push({ key: key ?? null, resolve });
        settle();
      });
    },
    cancel(key) {
      const slot = slots.get(key);
      if (!slot) return null;
      const dropped = dropWaiting(key, slot, SAVE_WITHDRAWN_TEXT);
      settle();
      return dropped ? dropped.value : null;
    },
    whenAnswered(key) {
      const slot = slots.get(key);
      if (!slot || !slot.running) return Promise.resolve();
      return new Promise((resolve) => slot.answered.push(resolve));
    },
    whenIdle(key) {
      const slot = slots.get(key);
      if (isIdle(key, slot)) return Promise.resolve();
      return new Promise((resolve) => slot!.idle.push(resolve));
    },
    busy: (key) => !isIdle(key, slots.get(key)),
    rename(fromKey, toKey) {
      const slot = slots.get(fromKey);
      if (!slot || slot.waiting === null) return;
      const { value } = slot.waiting;
      const waiters = slot.waiters.splice(0);
      stopTimer(slot);
      stopDeadline(slot);
      slot.waiting = null;
      slotOf(toKey).waiters.push(...waiters);
      put(toKey, value, true);
      settle();
    },
    forget(key) {
      const slot = slots.get(key);
      if (slot) dropWaiting(key, slot, SAVE_WITHDRAWN_TEXT);
      settle();
    },
    remember(key, value) {
      if (options.sendOnUnload) remembered.set(key, value);
    },
    release(key) {
      remembered.delete(key);
      stored.delete(key);
    },
    watch(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };

  registerSaver({
    flushAll: () => lane.flush(),
    sendOnUnload() {
      if (!options.sendOnUnload || stopped) return;
      const keys = new Set([...remembered.keys(), ...[...slots].filter(([, s]) => s.waiting).map(([key]) => key)]);
      for (const key of keys) {
        const slot = slots.get(key);
        const value = remembered.has(key) ? remembered.get(key)! : slot!.waiting!.value;
        // Nothing can wait for this answer; what waited behind it is handed over with it.
        if (slot) {
          stopTimer(slot);
          stopDeadline(slot);
          slot.waiting = null;
          slot.due = false;
          for (const waiter of slot.waiters.splice(0)) waiter.resolve();
        }
        sentOnUnload.set(key, value);
        try {
          options.send(key, value).catch(() => undefined);
        } catch {
          // The bridge may already be gone while the page unloads.
        }
      }
      remembered.clear();
      settle();
    },
    stop() {
      stopped = true;
      for (const [key, slot] of slots) dropWaiting(key, slot, SAVES_STOPPED_TEXT);
      failed.clear();
      remembered.clear();
      settle();
    },
  });
  if (savesStopped()) stopped = true;
  return lane;
}
