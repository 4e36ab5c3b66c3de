// The screens that are chunks of their own, fetched when first shown, and their early fetch: once the
// home page has drawn and the page has been idle for a moment, the project page and the Plan and
// Write panes are fetched and compiled one after the other, so that creating or opening a project
// and its first tab wait for no code. The routes and the workspace import their screens through the
// same loaders, so a screen fetched early is the one they show.
import type { Mode } from "../shared/ModeContext";

export const loadProjectPage = () => import("./ProjectPage");
export const loadSettingsPage = () => import("../settings/SettingsPage");
export const loadExportDialog = () => import("../finalize/ExportBookDialog");
export const PANE_LOADERS = {
  plan: () => import("../canvas/PlanTab"),
  write: () => import("../write/WriteTab"),
  finalize: () => import("../finalize/FinalizeTab"),
} satisfies Record<Mode, () => Promise<unknown>>;

/** What an author opens first after a start, in that order. */
const EARLY = [loadProjectPage, PANE_LOADERS.plan, PANE_LOADERS.write];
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
    if (!load) return;
    whenIdle(() => {
      load().then(
        () => next(index + 1),
        () => undefined,
      );
    });
  };
  setTimeout(() => next(0), delayMs);
}
