// Records made on the canvas before the native side has stored them carry "temp-" ids. Controls of
// such a card wait here for the stored id instead of sending the temporary one.
import { isTemporaryId } from "../model/types";

export interface PendingIds {
  /** Notes that a create for `temporaryId` is on its way. */
  expect(temporaryId: string): void;
  /** The create answered with `storedId`, or failed (null). */
  settle(temporaryId: string, storedId: string | null): void;
  /** The stored id: at once for a stored record, else once the create answers (null when it failed). */
  whenStored(id: string): Promise<string | null>;
  /** The card was deleted before its create answered: the record is deleted once its id arrives. */
  discard(temporaryId: string): void;
  /** True (once) when the record was discarded; its create then deletes what it made. */
  takeDiscarded(temporaryId: string): boolean;
}

export function createPendingIds(): PendingIds {
  const waiting = new Map<string, { promise: Promise<string | null>; resolve: (id: string | null) => void }>();
  const settled = new Map<string, string | null>();
  const discarded = new Set<string>();
  const entry = (temporaryId: string) => {
    let found = waiting.get(temporaryId);
    if (!found) {
      let resolve!: (id: string | null) => void;
      const promise = new Promise<string | null>((done) => (resolve = done));
      found = { promise, resolve };
      waiting.set(temporaryId, found);
    }
    return found;
  };
  return {
    expect: (temporaryId) => void entry(temporaryId),
    settle(temporaryId, storedId) {
      settled.set(temporaryId, storedId);
      entry(temporaryId).resolve(storedId);
      waiting.delete(temporaryId);
    },
    discard: (temporaryId) => void discarded.add(temporaryId),
    takeDiscarded: (temporaryId) => discarded.delete(temporaryId),
    whenStored(id) {
      if (!isTemporaryId(id)) return Promise.resolve(id);
      if (settled.has(id)) return Promise.resolve(settled.get(id) ?? null);
      const found = waiting.get(id);
      return found ? found.promise : Promise.resolve(null);
    },
  };
}

/** Runs tasks of one key one after another, in the order they were asked for. */
export function createSerialRunner() {
  const tails = new Map<string, Promise<unknown>>();
  return function serial<T>(key: string, task: () => Promise<T>): Promise<T> {
    const previous = tails.get(key) ?? Promise.resolve();
    const next = previous.then(task, task);
    const tail = next.catch(() => undefined);
    tails.set(key, tail);
    void tail.then(() => {
      if (tails.get(key) === tail) tails.delete(key);
    });
    return next;
  };
}
