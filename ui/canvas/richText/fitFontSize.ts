// The largest font size, 6 to 72 px, at which a card's text still fits its area (within 2 px).
// The measuring is behind a small interface so the search can be tested without a layout engine.

export const MIN_FONT_SIZE = 6;
export const MAX_FONT_SIZE = 72;

export interface FitTarget {
  setFontSize(px: number): void;
  /** The area's inner height at the current font size. */
  innerHeight(): number;
  /** The content's scroll height at the current font size. */
  contentHeight(): number;
  /** Holds the area's height while measuring; null gives it back. */
  holdHeight(px: number | null): void;
}

/** Null when a size is chosen (nothing to fit), else the fitted size, which is also applied. */
export function fitFontSize(target: FitTarget, chosenSize: number | null): number | null {
  if (chosenSize !== null) return null;
  target.setFontSize(MIN_FONT_SIZE);
  const height = target.innerHeight();
  if (!(height > 0)) return null;
  target.holdHeight(height);
  let lo = MIN_FONT_SIZE;
  let hi = MAX_FONT_SIZE;
  let best = MIN_FONT_SIZE;
  while (lo <= hi) {
    const mid = Math.floor((lo + hi) / 2 + 0.5);
    target.setFontSize(mid);
    if (target.contentHeight() <= height + 2) {
      best = mid;
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  target.holdHeight(null);
  target.setFontSize(best);
  return best;
}

/** The measuring of a real text area element. */
export function elementFitTarget(area: HTMLElement, contentOf: (area: HTMLElement) => HTMLElement = (element) => element): FitTarget {
  let saved: { height: string; flex: string } | null = null;
  return {
    setFontSize: (px) => {
      area.style.fontSize = `${px}px`;
    },
    innerHeight: () => area.clientHeight,
    contentHeight: () => contentOf(area).scrollHeight,
    holdHeight: (px) => {
      if (px === null) {
        if (saved) {
          area.style.height = saved.height;
          area.style.flex = saved.flex;
        }
        saved = null;
        return;
      }
      saved = { height: area.style.height, flex: area.style.flex };
      area.style.height = `${px}px`;
      area.style.flex = "none";
    },
  };
}
