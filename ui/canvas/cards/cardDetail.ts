// How much of a card is drawn for the size it has on screen. Far out, a card is a few pixels high
// and its text unreadable, so it is drawn as a box in its colours; its title appears once a title
// can be read, and the whole card once its small print can. Pure.

/** "box": the card's colours alone; "title": the header with the title; "full": everything. */
export type CardDetail = "box" | "title" | "full";

/** Below this height on screen (px) the title would be under about 3 px: a box alone. */
export const TITLE_FROM_PX = 50;
/** From this height on screen (px) the card's 8 px small print is at least about 5 px: the whole card. */
export const FULL_FROM_PX = 130;

/** The detail for a card `height` flow units high seen at `zoom`; anything unmeasurable draws the whole card. */
export function cardDetail(height: number, zoom: number): CardDetail {
  const onScreen = height * zoom;
  if (!Number.isFinite(onScreen) || onScreen <= 0) return "full";
  if (onScreen < TITLE_FROM_PX) return "box";
  if (onScreen < FULL_FROM_PX) return "title";
  return "full";
}
