import { describe, expect, it } from "vitest";
import {
  CHAPTER_ORNAMENTS,
  SECTION_SEPARATORS,
  getOrnamentPreset,
  getSeparatorPreset,
  type OrnamentPreset,
} from "./ornaments";

function parse(svg: string): SVGSVGElement {
  const doc = new DOMParser().parseFromString(svg, "image/svg+xml");
  expect(doc.querySelector("parsererror")).toBeNull();
  return doc.documentElement as unknown as SVGSVGElement;
}

const catalogue = (presets: readonly OrnamentPreset[]) =>
  presets.map((p) => `${p.id}|${p.label}|${parse(p.svg).getAttribute("viewBox")}`);

describe("ornament catalogues", () => {
  it("lists the ten separators in picker order with their labels and view boxes", () => {
    expect(catalogue(SECTION_SEPARATORS)).toEqual([
      "asterism|Asterism|0 0 120 24",
      "simple-line|Simple Line|0 0 120 12",
      "double-line|Double Line|0 0 120 12",
      "three-dots|Three Dots|0 0 120 16",
      "diamond|Diamond|0 0 120 20",
      "flourish|Flourish|0 0 120 20",
      "floral|Floral|0 0 120 24",
      "wave|Wave|0 0 120 16",
      "chevron|Chevrons|0 0 120 16",
      "star|Star|0 0 120 20",
    ]);
  });

  it("lists the eight chapter ornaments in picker order with their labels and view boxes", () => {
    expect(catalogue(CHAPTER_ORNAMENTS)).toEqual([
      "flourish-underline|Flourish Underline|0 0 200 30",
      "line-diamond|Line & Diamond|0 0 200 24",
      "floral-leaf|Floral Leaf|0 0 200 30",
      "art-deco|Art Deco|0 0 200 28",
      "scroll-swirl|Scroll Swirl|0 0 200 30",
      "simple-ornament|Simple Ornament|0 0 200 20",
      "corner-bracket|Corner Brackets|0 0 200 30",
      "dotted-frame|Dotted Frame|0 0 200 20",
    ]);
  });

  it.each([...SECTION_SEPARATORS, ...CHAPTER_ORNAMENTS].map((p) => [p.id, p] as const))(
    "%s is a full-width drawing painted in currentColor only",
    (_id, preset) => {
      const svg = parse(preset.svg);
      expect(svg.namespaceURI).toBe("http://www.w3.org/2000/svg");
      expect(svg.getAttribute("width")).toBe("100%");
      const painted = [...svg.querySelectorAll("*")];
      expect(painted.length).toBeGreaterThan(0);
      for (const element of painted) {
        for (const attribute of ["fill", "stroke", "color", "stop-color"]) {
          const value = element.getAttribute(attribute);
          if (value !== null) expect(["currentColor", "none"], `${attribute} of <${element.tagName}>`).toContain(value);
        }
        expect(element.getAttribute("style")).toBeNull();
        const opacity = element.getAttribute("opacity");
        if (opacity !== null) expect(Number(opacity)).toBeGreaterThan(0);
      }
      expect(
        painted.some((e) => e.getAttribute("fill") === "currentColor" || e.getAttribute("stroke") === "currentColor"),
      ).toBe(true);
      expect(preset.svg).not.toMatch(/#[0-9a-f]{3,8}\b|rgb|hsl/i);
    },
  );

  it("looks entries up by id in their own catalogue only", () => {
    expect(getSeparatorPreset("wave")?.label).toBe("Wave");
    expect(getOrnamentPreset("art-deco")?.label).toBe("Art Deco");
    expect(getSeparatorPreset("asterisks")).toBeUndefined();
    expect(getSeparatorPreset("flourish-underline")).toBeUndefined();
    expect(getOrnamentPreset("flourish")).toBeUndefined();
    expect(getOrnamentPreset("none")).toBeUndefined();
    expect(getSeparatorPreset("custom-image")).toBeUndefined();
  });
});
