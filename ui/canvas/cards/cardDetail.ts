// How much of a card is drawn for the size its text has on screen. Far out, a card's text is a few
// pixels high and unreadable, so it is drawn as a box in its colours; its title appears once the
// header's title can be read, and the whole card once its small print can. The text follows the
// card's width (and the font scale), not its height, so cards as wide on screen look alike however
// tall each was stored. Pure.

/** "box": the card's colours alone; "title": the header with the title; "full": everything. */
export type CardDetail = "box" | "title" | "full";

/** The width a scene card's text sizes are given for; a wider card draws them larger. */
export const STANDARD_CARD_WIDTH = 240;
/** The header's title (12 px on a standard card) is at least about 3 px from here on: the title. */
export const TITLE_FROM_SCALE = 0.25;
/** The card's 8 px small print is at least about 5 px from here on: the whole card. */
export const FULL_FROM_SCALE = 0.65;

/** How many screen pixels one pixel of the card's text takes: its scale times the zoom. */
export function textScaleOnScreen(width: number, fontScale: number, zoom: number): number {
  return fontScale * (width / STANDARD_CARD_WIDTH) * zoom;
}

/**
 * The detail for a card `width` flow units wide, at `fontScale`, seen at `zoom`; anything
 * unmeasurable draws the whole card rather than lose it.
 */
export function cardDetail(width: number, fontScale: number, zoom: number): CardDetail {
  const onScreen = textScaleOnScreen(width, fontScale, zoom);
  if (!Number.isFinite(onScreen) || onScreen <= 0) return "full";
  if (onScreen < TITLE_FROM_SCALE) return "box";
  if (onScreen < FULL_FROM_SCALE) return "title";
  return "full";
}
