// The screens that are chunks of their own, fetched when first shown, and their early fetch: once the
// home page has drawn and the page has been idle for a moment, the project page and the Plan and
// Write panes are fetched and compiled one after the other, the cards' shadow pictures drawn and the
// canvas's and the editor's code run once, and last the Finalize pane fetched, so that creating or
// opening a project and its first tab wait for none of it. The routes and the workspace draw these screens, so a screen fetched early is
// the one they show.
import { createElement, lazy, useState, type ComponentType } from "react";
import type { Mode } from "../shared/ModeContext";

export interface LazyScreen<P extends object> {
  /** Draws the screen; inside a Suspense boundary, which shows its fallback while the code comes. */
  Screen: ComponentType<P>;
  /** Fetches the screen's code (once; later calls share the first). */
  fetch: () => Promise<ComponentType<P>>;
}

/**
 * A screen in a chunk of its own. Until its code is in, it is drawn through React's lazy loading;
 * once it is in (fetched early, or for an earlier showing) each new instance draws the screen at
 * once, without suspending: React holds back the reveal of a suspended boundary for a few hundred
 * milliseconds, which a screen whose code is already here need not wait for.
 */
export function lazyScreen<P extends object>(load: () => Promise<ComponentType<P>>): LazyScreen<P> {
  let loaded: ComponentType<P> | null = null;
  let fetching: Promise<ComponentType<P>> | null = null;
  const fetch = () => {
    fetching ??= load().then(
      (component) => (loaded = component),
      (error: unknown) => {
        fetching = null;
        throw error;
      },
    );
    return fetching;
  };
  const Lazy = lazy(async () => ({ default: await fetch() }));
  function Screen(props: P) {
    // Chosen once per instance: switching between the two would draw the screen anew.
    const [ready] = useState(() => loaded);
    return ready ? createElement(ready, props) : createElement(Lazy, props);
  }
  return { Screen, fetch };
}

export const projectPage = lazyScreen(async () => (await import("./ProjectPage")).ProjectPage);
export const settingsPage = lazyScreen(async () => (await import("../settings/SettingsPage")).SettingsPage);
export const exportDialog = lazyScreen(async () => (await import("../finalize/ExportBookDialog")).ExportBookDialog);
export const PANES = {
  plan: lazyScreen(async () => (await import("../canvas/PlanTab")).PlanTab),
  write: lazyScreen(async () => (await import("../write/WriteTab")).WriteTab),
  finalize: lazyScreen(async () => (await import("../finalize/FinalizeTab")).FinalizeTab),
} satisfies Record<Mode, LazyScreen<object>>;

let shadows: Promise<void> | null = null;

/**
 * Draws the canvas cards' shadow pictures once per page (until they are ready the cards wear the
 * same shadows as plain box-shadows). Drawing them holds the page for a hundred milliseconds or
 * more on a busy machine, so it is done early, not as a project opens. Never rejects.
 */
export function drawCardShadows(): Promise<void> {
  shadows ??= import("../canvas/cards/cardShadows")
    .then(({ installCardShadows }) => installCardShadows(document))
    .catch((error: unknown) => console.error("Failed to draw the card shadows:", error));
  return shadows;
}

/** The editor's code run once, off the page, so that the first scene opened does not compile it. */
async function warmEditor(): Promise<void> {
  (await import("../write/warmEditor")).warmSceneEditor();
}

/** The canvas's code run once, off the page, so that the first project opened does not compile it. */
async function warmCanvas(): Promise<void> {
  (await import("../canvas/warmCanvas")).warmCanvas();
}

/** What an author opens first after a start, in that order, with the first drawing each of them needs. */
const EARLY = [
  projectPage.fetch,
  PANES.plan.fetch,
  drawCardShadows,
  warmCanvas,
  PANES.write.fetch,
  warmEditor,
  PANES.finalize.fetch,
];
/** Quiet time after the home page's first picture before the first fetch. */
export const EARLY_FETCH_DELAY_MS = 400;

type IdleWindow = Window & { requestIdleCallback?: (callback: () => void, options?: { timeout: number }) => number };

function whenIdle(run: () => void): void {
  const idle = (window as IdleWindow).requestIdleCallback;
  if (idle) idle.call(window, run, { timeout: 2000 });
  else setTimeout(run, 0);
}

let started = false;

/**
 * Fetches `loaders` (the first screens an author opens), each in an idle moment after the one before
 * has arrived, starting `delayMs` from now; once per page. A failed fetch ends the early fetching and
 * is left for the screen's own load to meet again (and report) when it is shown.
 */
export function fetchScreensEarly(
  loaders: readonly (() => Promise<unknown>)[] = EARLY,
  delayMs = EARLY_FETCH_DELAY_MS,
) {
  if (started) return;
  started = true;
  const next = (index: number) => {
    const load = loaders[index];
    // The chain can outlive its page: a test's page is torn down while a fetch is on its way.
    if (!load || typeof window === "undefined") return;
    whenIdle(() => {
      load().then(
        () => next(index + 1),
        () => undefined,
      );
    });
  };
  setTimeout(() => next(0), delayMs);
}
