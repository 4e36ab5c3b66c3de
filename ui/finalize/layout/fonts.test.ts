import { describe, expect, it } from "vitest";
import { FONT_CATALOGUE, getFontCSS, getFontCSSForHtml } from "./fonts";

describe("font catalogue", () => {
  it("holds 45 fonts in four categories, each with its fallback and the installed family that draws it", () => {
    expect(FONT_CATALOGUE.map((group) => [group.category, group.fonts.length])).toEqual([
      ["Serif — Classic", 6],
      ["Serif — Google Fonts", 19],
      ["Sans-Serif", 12],
      ["Display & Decorative", 8],
    ]);
    const fonts = FONT_CATALOGUE.flatMap((group) => group.fonts);
    expect(new Set(fonts.map((font) => font.name)).size).toBe(45);
    expect(FONT_CATALOGUE[0].fonts.every((font) => font.fallback === "serif")).toBe(true);
    expect(FONT_CATALOGUE[2].fonts.every((font) => font.fallback === "sans-serif")).toBe(true);
    expect(FONT_CATALOGUE[3].fonts.filter((font) => font.fallback === "sans-serif").map((font) => font.name)).toEqual([
      "Philosopher",
    ]);
    // Every entry names a real family of its own, never a generic one.
    for (const font of fonts) expect(font.installed, font.name).toMatch(/^[A-Z][\w ]+$/);
  });
});

describe("font texts", () => {
  it.each([
    // [name, getFontCSS, getFontCSSForHtml]
    ["Lato", '"Lato", sans-serif', "'Lato', sans-serif"],
    ["Georgia", '"Georgia", "Charis SIL", serif', "'Georgia', 'Charis SIL', serif"],
    ["Garamond", '"Garamond", "EB Garamond", serif', "'Garamond', 'EB Garamond', serif"],
    ["Times New Roman", '"Times New Roman", "Liberation Serif", serif', "'Times New Roman', 'Liberation Serif', serif"],
    ["Palatino", '"Palatino", "TeX Gyre Pagella", serif', "'Palatino', 'TeX Gyre Pagella', serif"],
    ["Libre Caslon Text", '"Libre Caslon Text", "Cardo", serif', "'Libre Caslon Text', 'Cardo', serif"],
    ["Philosopher", '"Philosopher", "Linux Biolinum O", sans-serif', "'Philosopher', 'Linux Biolinum O', sans-serif"],
    ["EB Garamond", '"EB Garamond", serif', "'EB Garamond', serif"],
    // Outside the catalogue: plain names are used with the serif fallback.
    ["My Own Font", '"My Own Font", serif', "'My Own Font', serif"],
    ["Fira-Code 2", '"Fira-Code 2", serif', "'Fira-Code 2', serif"],
    ["Schöne Schrift", '"Schöne Schrift", serif', "'Schöne Schrift', serif"],
    ["lato", '"lato", serif', "'lato', serif"],
    // Hostile or broken names never reach CSS or HTML.
    ['Evil"; background: url(x)', "serif", "serif"],
    ["It's", "serif", "serif"],
    ["a'><script>alert(1)</script>", "serif", "serif"],
    ["x}body{display:none", "serif", "serif"],
    ["Line\nbreak", "serif", "serif"],
    ["back\\slash", "serif", "serif"],
    ["", "serif", "serif"],
  ])("%j", (name, css, html) => {
    expect(getFontCSS(name)).toBe(css);
    expect(getFontCSSForHtml(name)).toBe(html);
  });
});
