import { describe, expect, it } from "vitest";
import { placeMenu, placeOnAxis, type Box } from "./menuPlacement";

const window1280 = { width: 1280, height: 800 };
const at = (x: number, y: number, width: number, height: number): Box => ({ left: x, top: y, width, height });
const point = (x: number, y: number) => at(x, y, 0, 0);

describe("a menu opened at the pointer lies inside the window", () => {
  it.each([
    ["room below and right: stays", point(100, 100), { left: 100, top: 100, maxWidth: null, maxHeight: null }],
    ["near the right edge: flips left", point(1260, 100), { left: 1080, top: 100, maxWidth: null, maxHeight: null }],
    ["near the bottom: flips up", point(100, 700), { left: 100, top: 460, maxWidth: null, maxHeight: null }],
    ["bottom-right corner: flips both", point(1270, 790), { left: 1090, top: 550, maxWidth: null, maxHeight: null }],
  ])("%s", (_name, pointer, expected) => {
    const natural = at(pointer.left, pointer.top, 180, 240);
    expect(placeMenu(natural, pointer, { x: true, y: true }, window1280)).toEqual(expected);
  });

  it("a menu taller than either side is shifted, not cut", () => {
    const natural = at(100, 400, 180, 500);
    expect(placeMenu(natural, point(100, 400), { x: true, y: true }, window1280)).toEqual({
      left: 100,
      top: 800 - 8 - 500,
      maxWidth: null,
      maxHeight: null,
    });
  });

  it("a menu taller than the window starts at the margin and scrolls", () => {
    const natural = at(100, 300, 180, 900);
    expect(placeMenu(natural, point(100, 300), { x: true, y: true }, { width: 1280, height: 700 })).toEqual({
      left: 100,
      top: 8,
      maxWidth: null,
      maxHeight: 700 - 16,
    });
  });
});

describe("one axis", () => {
  // [name, natural start, size, anchor start, anchor end, flip, limit, expected]
  it.each([
    ["fits as laid out", 50, 100, 40, 50, true, 800, { start: 50, max: null }],
    ["below a trigger, flipped above with the same gap", 704, 100, 680, 700, true, 800, { start: 576, max: null }],
    ["submenu past the right edge, flipped to the left", 1200, 200, 1000, 1200, true, 1280, { start: 800, max: null }],
    ["submenu row near the bottom, bottom-aligned", 760, 200, 760, 790, true, 800, { start: 590, max: null }],
    ["no flip allowed: shifted inward", 750, 100, 700, 750, false, 800, { start: 692, max: null }],
    ["off the start: shifted to the margin", -40, 100, -40, -40, false, 800, { start: 8, max: null }],
    ["larger than the window: margin and scroll", 100, 900, 100, 100, true, 800, { start: 8, max: 784 }],
  ])("%s", (_name, natural, size, anchorStart, anchorEnd, flip, limit, expected) => {
    expect(placeOnAxis(natural, size, anchorStart, anchorEnd, flip, limit)).toEqual(expected);
  });
});
