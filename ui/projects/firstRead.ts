// The home page's two reads, the projects list and the writing statistics, made side by side while
// the interface is still starting, so that the page's first picture already holds them instead of
// an empty page filled in a moment later, one read after the other. Only the home page's first
// picture uses them; whatever it did not take is dropped, and every later visit reads afresh.
import { listProjects } from "../api/projects";
import type { Project, WritingStats } from "../api/records";
import { fetchWritingStats } from "../api/stats";

/** One early read as its screen takes it. */
export interface FirstRead<T> {
  /** The reply when it is already in: what the first picture shows. */
  settled: () => T | undefined;
  /** The read in flight or done, handed out once; null when there is none (or it was taken). */
  take: () => Promise<T> | null;
}

interface Slot<T> extends FirstRead<T> {
  start: (read: () => Promise<T>) => Promise<void>;
  forget: () => void;
}

function slot<T>(): Slot<T> {
  let early: { reply: Promise<T>; value?: { of: T } } | null = null;
  return {
    start(read) {
      const current: { reply: Promise<T>; value?: { of: T } } = { reply: read() };
      early = current;
      // A failed read is the screen's to report when it takes the read.
      return current.reply.then(
        (value) => {
          current.value = { of: value };
        },
        () => undefined,
      );
    },
    settled: () => early?.value?.of,
    take() {
      const reply = early?.reply ?? null;
      early = null;
      return reply;
    },
    forget() {
      early = null;
    },
  };
}

const list = slot<Project[]>();
const stats = slot<WritingStats>();
export const firstProjects: FirstRead<Project[]> = list;
export const firstStats: FirstRead<WritingStats> = stats;

/** Drops the reads no screen has taken: once the home page has drawn, they are stale. */
export function forgetFirstReads(): void {
  list.forget();
  stats.forget();
}

/** True when the window opens on the home page: an empty hash route or "/", with or without a query. */
export function opensOnHome(hash: string): boolean {
  const path = hash.replace(/^#/, "").split("?")[0];
  return path === "" || path === "/";
}

/**
 * Starts both reads and settles, never rejecting, once both replies are in or `limitMs` have
 * passed, so that a slow or failed read only brings back the page that fills in later.
 */
export function readHomeFirst(limitMs: number): Promise<void> {
  const arrived = Promise.all([list.start(listProjects), stats.start(fetchWritingStats)]).then(() => undefined);
  return Promise.race([arrived, new Promise<void>((resolve) => setTimeout(resolve, limitMs))]);
}
