// The largest font size, 6 to 72 px, at which a card's text still fits its area (within 2 px) with
// every word whole on its line: a word that fits no line even at 6 px is the only one ever broken.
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
  /** Whether every word fits on a line at the current font size (words are not broken while held). */
  wordsFit?(): boolean;
}

/** Null when a size is chosen (nothing to fit), else the fitted size, which is also applied. */
export function fitFontSize(target: FitTarget, chosenSize: number | null): number | null {
  if (chosenSize !== null) return null;
  return fitFontSizes([target])[0];
}

interface Search {
  target: FitTarget;
  height: number;
  lo: number;
  hi: number;
  mid: number;
  best: number;
}

/**
 * Fits several areas together, each as `fitFontSize` would: null for an area without height, else
 * its fitted size, which is applied. Every step sets the sizes of all areas before it reads any
 * height, so a page lays out once per step instead of once per area and step; a canvas of
 * thousands of cards would otherwise lay out its whole document tens of thousands of times.
 */
export function fitFontSizes(targets: readonly FitTarget[]): (number | null)[] {
  for (const target of targets) target.setFontSize(MIN_FONT_SIZE);
  const searches: (Search | null)[] = targets.map((target) => {
    const height = target.innerHeight();
    return height > 0
      ? { target, height, lo: MIN_FONT_SIZE, hi: MAX_FONT_SIZE, mid: MIN_FONT_SIZE, best: MIN_FONT_SIZE }
      : null;
  });
  const measured = searches.filter((search): search is Search => search !== null);
  for (const search of measured) search.target.holdHeight(search.height);
  for (let open = measured; open.length > 0; open = open.filter((search) => search.lo <= search.hi)) {
    for (const search of open) {
      search.mid = Math.floor((search.lo + search.hi) / 2 + 0.5);
      search.target.setFontSize(search.mid);
    }
    for (const search of open) {
      const fits = search.target.contentHeight() <= search.height + 2 && (search.target.wordsFit?.() ?? true);
      if (fits) {
        search.best = search.mid;
        search.lo = search.mid + 1;
      } else {
        search.hi = search.mid - 1;
      }
    }
  }
  for (const search of measured) {
    search.target.holdHeight(null);
    search.target.setFontSize(search.best);
  }
  return searches.map((search) => (search ? search.best : null));
}

/** The measuring of a real text area element. */
export function elementFitTarget(
  area: HTMLElement,
  contentOf: (area: HTMLElement) => HTMLElement = (element) => element,
): FitTarget {
  let saved: { height: string; flex: string } | null = null;
  const texts = () => {
    const found = [...area.querySelectorAll<HTMLElement>(".ProseMirror")];
    return found.length > 0 ? found : [area];
  };
  return {
    setFontSize: (px) => {
      area.style.fontSize = `${px}px`;
    },
    innerHeight: () => area.clientHeight,
    contentHeight: () => contentOf(area).scrollHeight,
    wordsFit: () => texts().every((text) => text.scrollWidth <= text.clientWidth + 1),
    holdHeight: (px) => {
      if (px === null) {
        if (saved) {
          area.style.height = saved.height;
          area.style.flex = saved.flex;
        }
        delete area.dataset.fitting;
        saved = null;
        return;
      }
      saved = { height: area.style.height, flex: area.style.flex };
      area.style.height = `${px}px`;
      area.style.flex = "none";
      // Words stay whole while measuring, so a word too long for its line shows as overflow.
      area.dataset.fitting = "";
    },
  };
}
