import { describe, expect, it } from "vitest";
import { cardDetail, type CardDetail } from "./cardDetail";

describe("card detail for the size of the card's text on screen", () => {
  const cases: [width: number, fontScale: number, zoom: number, expected: CardDetail][] = [
    // The fitted view of a large project: standard cards at the smallest zoom.
    [240, 1, 0.1, "box"],
    [240, 1, 0.249, "box"],
    [240, 1, 0.25, "title"],
    [240, 1, 0.5, "title"],
    [240, 1, 0.649, "title"],
    [240, 1, 0.65, "full"],
    // The opening zoom and the reading zooms.
    [240, 1, 0.8, "full"],
    [240, 1, 1, "full"],
    [240, 1, 2, "full"],
    // A wider card draws larger text and keeps more of itself further out; a narrow one less.
    [480, 1, 0.2, "title"],
    [480, 1, 0.33, "full"],
    [220, 1, 0.28, "title"],
    [220, 1, 0.27, "box"],
    // The author's font scale enlarges the text just as the width does.
    [240, 1.5, 0.2, "title"],
    [240, 0.8, 0.3, "box"],
    [240, 0.8, 0.85, "full"],
    // A card not measured yet, or a zoom not known, draws the whole card rather than lose it.
    [0, 1, 0.5, "full"],
    [240, 1, 0, "full"],
    [Number.NaN, 1, 1, "full"],
    [240, 1, Number.POSITIVE_INFINITY, "full"],
    [-240, 1, 1, "full"],
  ];
  it.each(cases)("%s wide at font scale %s and zoom %s -> %s", (width, fontScale, zoom, expected) => {
    expect(cardDetail(width, fontScale, zoom)).toBe(expected);
  });
});
