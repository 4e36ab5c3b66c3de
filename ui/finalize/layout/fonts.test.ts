import { describe, expect, it } from "vitest";
import { ensureLayoutFontFaces, facesOf } from "./fontFiles";
import { FONT_CATALOGUE, getFontCSS, getFontCSSForHtml } from "./fonts";

describe("font catalogue", () => {
  it("holds 45 fonts in four categories, each with its fallback and the shipped family that draws it", () => {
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
    // Only the six classic names draw another family.
    expect(fonts.filter((font) => font.drawnAs !== font.name).map((font) => `${font.name}: ${font.drawnAs}`)).toEqual([
      "Georgia: Gelasio",
      "Garamond: EB Garamond",
      "Palatino: Gentium Book Plus",
      "Times New Roman: Tinos",
      "Baskerville: Libre Baskerville",
      "Book Antiqua: Gentium Book Plus",
    ]);
  });

  it.each(FONT_CATALOGUE.flatMap((group) => group.fonts.map((font) => [font.name, font.drawnAs] as const)))(
    "%s ships a regular Latin face of %s, every face in the app's own assets",
    (name, drawnAs) => {
      const faces = facesOf(name);
      expect(faces.every((face) => face.family === drawnAs)).toBe(true);
      expect(faces.some((face) => face.subset === "latin" && face.weight === 400 && face.style === "normal")).toBe(
        true,
      );
      for (const face of faces) {
        expect(face.woff2).toMatch(/^\/assets\/fonts\/[a-z0-9-]+\.woff2$/);
        expect(face.unicodeRange).toMatch(/^U\+[0-9A-F]+(-[0-9A-F]+)?(,U\+[0-9A-F]+(-[0-9A-F]+)?)*$/);
        // The DOCX's TrueType data exists for the Latin subset only.
        expect(face.ttf !== undefined, face.woff2).toBe(face.subset === "latin");
      }
    },
  );

  it("has no faces for a name outside the catalogue", () => {
    expect(facesOf("My Own Font")).toEqual([]);
    expect(facesOf("lato")).toEqual([]);
  });
});

describe("ensureLayoutFontFaces", () => {
  it("puts one rule per shipped face in the page once, each with its unicode range", () => {
    ensureLayoutFontFaces();
    ensureLayoutFontFaces();
    const styles = document.querySelectorAll("style#layout-font-faces");
    expect(styles).toHaveLength(1);
    const rules = styles[0].textContent ?? "";
    const lora = facesOf("Lora");
    expect(lora).toHaveLength(8);
    for (const face of lora)
      expect(rules).toContain(
        `@font-face { font-family: 'Lora'; font-style: ${face.style}; font-weight: ${face.weight}; font-display: swap; ` +
          `src: url(${face.woff2}) format('woff2'); unicode-range: ${face.unicodeRange}; }`,
      );
    expect(rules.match(/@font-face/g)?.length).toBe(new Set(rules.match(/url\([^)]+\)/g)).size);
    expect(rules).not.toMatch(/https?:|\/\/|local\(/);
  });
});

describe("font texts", () => {
  it.each([
    // [name, getFontCSS, getFontCSSForHtml]
    ["Lato", '"Lato", sans-serif', "'Lato', sans-serif"],
    // A classic name draws its free face only, so the page and the files show the same letters.
    ["Georgia", '"Gelasio", serif', "'Gelasio', serif"],
    ["Garamond", '"EB Garamond", serif', "'EB Garamond', serif"],
    ["Times New Roman", '"Tinos", serif', "'Tinos', serif"],
    ["Book Antiqua", '"Gentium Book Plus", serif', "'Gentium Book Plus', serif"],
    ["Libre Caslon Text", '"Libre Caslon Text", serif', "'Libre Caslon Text', serif"],
    ["Philosopher", '"Philosopher", sans-serif', "'Philosopher', sans-serif"],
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
