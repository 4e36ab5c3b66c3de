import { describe, expect, it } from "vitest";
import { fitFontSize, fitFontSizes, MIN_FONT_SIZE, type FitTarget } from "./fitFontSize";
import { measuringPage } from "./measuringPage";

/** An area `height` high whose content grows `lineHeight` per pixel of font size for `lines` lines. */
function area(height: number, lines: number) {
  let size = 0;
  const held: (number | null)[] = [];
  const target: FitTarget = {
    setFontSize: (px) => {
      size = px;
    },
    innerHeight: () => height,
    contentHeight: () => Math.ceil(size * 1.4 * lines),
    holdHeight: (px) => held.push(px),
  };
  return { target, held, size: () => size };
}

describe("words stay whole", () => {
  // A word `wordWidth` px wide per pixel of font size in a line `lineWidth` px wide.
  it.each([
    ["a long word caps a size the height would allow", 500, 1, 9, 200, 22],
    ["a short word leaves the height to decide", 500, 1, 2, 200, 72],
    ["a word too long even at 6 px: the smallest size", 500, 1, 50, 200, MIN_FONT_SIZE],
    ["the height is the tighter rule", 100, 3, 2, 200, 24],
  ])("%s", (_name, height, lines, wordWidth, lineWidth, expected) => {
    const measured = area(height, lines);
    const target: FitTarget = { ...measured.target, wordsFit: () => measured.size() * wordWidth <= lineWidth };
    expect(fitFontSize(target, null)).toBe(expected);
    expect(measured.size()).toBe(expected);
  });
});

describe("fitFontSize", () => {
  it.each([
    ["a long text that does not fit even at 6 px", 50, 100, 6],
    ["one short word in a tall area", 500, 1, 72],
    ["three lines in 100 px", 100, 3, 24],
    ["within the 2 px allowance (45 high in a 44 area)", 44, 1, 32],
  ])("%s", (_name, height, lines, expected) => {
    const measured = area(height, lines);
    expect(fitFontSize(measured.target, null)).toBe(expected);
    expect(measured.size()).toBe(expected);
    expect(measured.held).toEqual([height, null]);
  });

  it("does nothing with a chosen size or an area without height", () => {
    expect(fitFontSize(area(100, 1).target, 18)).toBeNull();
    const flat = area(0, 1);
    expect(fitFontSize(flat.target, null)).toBeNull();
    expect(flat.held).toEqual([]);
  });
});

describe("fitFontSizes", () => {
  const cases: [number, number][] = [
    [50, 100],
    [500, 1],
    [100, 3],
    [44, 1],
    [0, 1],
  ];

  it("fits every area as it would be fitted alone, and lays the page out as often for 500 areas as for 5", () => {
    const layouts: number[] = [];
    for (const count of [5, 500]) {
      const page = measuringPage();
      const areas = Array.from({ length: count }, (_, i) => page.area(...cases[i % cases.length]));
      const sizes = fitFontSizes(areas.map((each) => each.target));
      expect(sizes).toEqual(areas.map((_, i) => fitFontSize(area(...cases[i % cases.length]).target, null)));
      expect(areas.map((each) => each.size())).toEqual(sizes.map((size) => size ?? MIN_FONT_SIZE));
      expect(areas.filter((each) => each.held.length > 0).every((each) => each.held.at(-1) === null)).toBe(true);
      layouts.push(page.layouts());
    }
    expect(layouts[1]).toBe(layouts[0]);
    expect(layouts[0]).toBeLessThanOrEqual(8);
  });
});
