import { describe, expect, it } from "vitest";
import { cardDetail, type CardDetail } from "./cardDetail";

describe("card detail for the card's height on screen", () => {
  const cases: [height: number, zoom: number, expected: CardDetail][] = [
    // The fitted view of a large project: 200-unit cards at the smallest zoom are 20 px high.
    [200, 0.1, "box"],
    [200, 0.249, "box"],
    [200, 0.25, "title"],
    [200, 0.5, "title"],
    [200, 0.649, "title"],
    [200, 0.65, "full"],
    // The opening zoom and the reading zooms.
    [200, 0.8, "full"],
    [200, 1, "full"],
    [200, 2, "full"],
    // The height on screen decides, not the zoom alone.
    [120, 1, "title"],
    [400, 0.2, "title"],
    [500, 0.3, "full"],
    // A card not measured yet, or a zoom not known, draws the whole card rather than lose it.
    [0, 0.5, "full"],
    [200, 0, "full"],
    [Number.NaN, 1, "full"],
    [200, Number.POSITIVE_INFINITY, "full"],
    [-200, 1, "full"],
  ];
  it.each(cases)("%s units at zoom %s -> %s", (height, zoom, expected) => {
    expect(cardDetail(height, zoom)).toBe(expected);
  });
});
