// Card text fitting for the whole canvas at once. Cards ask for a fit while they render or when
// their area changes size; the asks of one turn are measured together (fitFontSizes) right after
// it, before the frame is drawn, and one shared observer reports size changes of every area in
// one callback. A canvas of 2,000 cards fitted card by card laid its page out some 30,000 times.
import { elementFitTarget, fitFontSizes, type FitTarget } from "./fitFontSize";

export interface FitRequest {
  /** The area's measuring; null skips it this time (a size was chosen meanwhile). */
  target: () => FitTarget | null;
  apply: (size: number) => void;
}

const waiting = new Map<Element, FitRequest>();
let flushQueued = false;

/** Runs every waiting fit now, together. */
export function flushFits(): void {
  flushQueued = false;
  const requests = [...waiting.entries()].filter(([area]) => area.isConnected);
  waiting.clear();
  const asked = requests.map(([, request]) => ({ request, target: request.target() }));
  const measured = asked.filter((entry): entry is { request: FitRequest; target: FitTarget } => entry.target !== null);
  const sizes = fitFontSizes(measured.map((entry) => entry.target));
  measured.forEach((entry, i) => {
    const size = sizes[i];
    if (size !== null) entry.request.apply(size);
  });
}

/** Asks for `area` to be fitted after this turn; a later ask for the same area replaces it. */
export function requestFit(area: Element, request: FitRequest): void {
  waiting.set(area, request);
  if (flushQueued) return;
  flushQueued = true;
  queueMicrotask(flushFits);
}

/** Drops a waiting fit (the card went away). */
export function cancelFit(area: Element): void {
  waiting.delete(area);
}

// The outer size of each area when it was last fitted: a size report that only repeats it (the
// first report after an area is watched, mostly) needs no new fit.
const fittedSizes = new WeakMap<Element, { width: number; height: number }>();

/** The fit of an HTML area by its own element. */
export function requestElementFit(
  area: HTMLElement,
  chosenSize: () => number | null,
  apply: (size: number) => void,
): void {
  const target = (): FitTarget | null => {
    if (chosenSize() !== null) return null;
    const measuring = elementFitTarget(area);
    return {
      ...measuring,
      innerHeight: () => {
        fittedSizes.set(area, { width: area.offsetWidth, height: area.offsetHeight });
        return measuring.innerHeight();
      },
    };
  };
  requestFit(area, { target, apply });
}

function sameAsFitted(entry: ResizeObserverEntry): boolean {
  const fitted = fittedSizes.get(entry.target);
  const box = entry.borderBoxSize?.[0];
  return (
    fitted !== undefined &&
    box !== undefined &&
    Math.round(box.inlineSize) === fitted.width &&
    Math.round(box.blockSize) === fitted.height
  );
}

const watched = new Map<Element, () => void>();
let observer: ResizeObserver | null = null;
const resized = new Set<Element>();
let resizeFrame: number | null = null;

// A fit changes the areas' layout, so it runs in the next frame rather than inside the observer's
// own delivery (which the page would report as an undelivered-notifications loop).
function refitResized(): void {
  resizeFrame = null;
  const areas = [...resized];
  resized.clear();
  for (const area of areas) watched.get(area)?.();
}

/**
 * Calls `onResize` when `area` changes size (and when first observed, unless it was fitted at that
 * size already); the returned function stops it.
 */
export function observeResize(area: Element, onResize: () => void): () => void {
  if (typeof ResizeObserver === "undefined") return () => undefined;
  observer ??= new ResizeObserver((entries) => {
    for (const entry of entries) {
      if (!sameAsFitted(entry) && watched.has(entry.target)) resized.add(entry.target);
    }
    if (resized.size > 0 && resizeFrame === null) resizeFrame = requestAnimationFrame(refitResized);
  });
  watched.set(area, onResize);
  observer.observe(area);
  return () => {
    watched.delete(area);
    resized.delete(area);
    observer?.unobserve(area);
  };
}
