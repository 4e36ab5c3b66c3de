// Saves of the canvas that must land in order. The layout lists (positions, connections) go one at
// a time: while one is on its way the newest whole list waits, replacing any older waiting one; a
// failure is logged and the newest list is sent again after a pause. Note and frame changes go one
// at a time per record, the fields that came in meanwhile merged into one next change.

export const RETRY_AFTER_MS = 5000;

export interface LatestQueue<T> {
  /** Queues the whole list; it replaces any list still waiting. */
  push(value: T): void;
  /** Sends what waits now (also a retry) and resolves true once nothing is waiting or on its way and the last send succeeded. */
  flush(): Promise<boolean>;
  /** True while a list waits, is on its way, or waits for its retry. */
  busy(): boolean;
  dispose(): void;
}

interface Timers {
  setTimeout: (callback: () => void, ms: number) => unknown;
  clearTimeout: (handle: unknown) => void;
}

const realTimers: Timers = {
  setTimeout: (callback, ms) => setTimeout(callback, ms),
  clearTimeout: (handle) => clearTimeout(handle as ReturnType<typeof setTimeout>),
};

export function createLatestQueue<T>(
  send: (value: T) => Promise<unknown>,
  onFailure: (error: unknown) => void,
  options: { retryMs?: number; timers?: Timers } = {},
): LatestQueue<T> {
  const retryMs = options.retryMs ?? RETRY_AFTER_MS;
  const timers = options.timers ?? realTimers;
  let waiting: { value: T } | null = null;
  let running = false;
  let retryTimer: unknown = null;
  let lastOk = true;
  let disposed = false;
  let idleWaiters: ((ok: boolean) => void)[] = [];

  const settleIfIdle = () => {
    if (running || waiting || retryTimer !== null) return;
    const waiters = idleWaiters;
    idleWaiters = [];
    for (const resolve of waiters) resolve(lastOk);
  };

  const drain = async () => {
    running = true;
    while (waiting && !disposed) {
      const { value } = waiting;
      waiting = null;
      try {
        await send(value);
        lastOk = true;
      } catch (error) {
        lastOk = false;
        onFailure(error);
        if (!waiting) waiting = { value };
        running = false;
        // Failed flushes report at once rather than waiting out the pause.
        const waiters = idleWaiters;
        idleWaiters = [];
        for (const resolve of waiters) resolve(false);
        retryTimer = timers.setTimeout(() => {
          retryTimer = null;
          if (!running) void drain();
        }, retryMs);
        return;
      }
    }
    running = false;
    settleIfIdle();
  };

  const cancelRetry = () => {
    if (retryTimer === null) return;
    timers.clearTimeout(retryTimer);
    retryTimer = null;
  };

  return {
    push(value) {
      if (disposed) return;
      waiting = { value };
      cancelRetry();
      if (!running) void drain();
    },
    flush() {
      if (!running && !waiting && retryTimer === null) return Promise.resolve(lastOk);
      const promise = new Promise<boolean>((resolve) => idleWaiters.push(resolve));
      if (retryTimer !== null) {
        cancelRetry();
        if (!running) void drain();
      }
      return promise;
    },
    busy: () => running || waiting !== null || retryTimer !== null,
    dispose() {
      disposed = true;
      cancelRetry();
    },
  };
}

export interface RecordQueue<F> {
  /** Queues changed fields of one record; fields still waiting for it are merged, newer values winning. */
  push(recordId: string, fields: F): void;
  /** Resolves true once no change is waiting or on its way and none of them failed since the last flush. */
  flush(): Promise<boolean>;
  /** Moves waiting changes of a temporary id to its stored id. */
  rename(fromId: string, toId: string): void;
  /** Drops waiting changes of a record (it was deleted). */
  forget(recordId: string): void;
}

export function createRecordQueue<F extends object>(
  send: (recordId: string, fields: F) => Promise<unknown>,
  onFailure: (recordId: string, error: unknown) => void,
): RecordQueue<F> {
  const waiting = new Map<string, F>();
  const running = new Set<string>();
  let failedSinceFlush = false;
  let idleWaiters: (() => void)[] = [];

  // Changes of a record whose create has not answered wait for its id and do not hold up a flush.
  const sendableWaiting = () => [...waiting.keys()].some((id) => !id.startsWith("temp-"));
  const settleIfIdle = () => {
    if (running.size > 0 || sendableWaiting()) return;
    const waiters = idleWaiters;
    idleWaiters = [];
    for (const resolve of waiters) resolve();
  };

  const drain = async (recordId: string) => {
    running.add(recordId);
    let fields = waiting.get(recordId);
    while (fields) {
      waiting.delete(recordId);
      try {
        await send(recordId, fields);
      } catch (error) {
        failedSinceFlush = true;
        onFailure(recordId, error);
      }
      fields = waiting.get(recordId);
    }
    running.delete(recordId);
    settleIfIdle();
  };

  return {
    push(recordId, fields) {
      waiting.set(recordId, { ...(waiting.get(recordId) ?? ({} as F)), ...fields });
      if (!running.has(recordId) && !recordId.startsWith("temp-")) void drain(recordId);
    },
    async flush() {
      if (running.size > 0 || sendableWaiting()) {
        await new Promise<void>((resolve) => idleWaiters.push(resolve));
      }
      const ok = !failedSinceFlush;
      failedSinceFlush = false;
      return ok;
    },
    rename(fromId, toId) {
      const fields = waiting.get(fromId);
      if (!fields) return;
      waiting.delete(fromId);
      this.push(toId, fields);
    },
    forget(recordId) {
      waiting.delete(recordId);
      settleIfIdle();
    },
  };
}
