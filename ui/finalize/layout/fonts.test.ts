import { beforeEach, describe, expect, it, vi } from "vitest";
import { FONT_CATALOGUE, getFontCSS, getFontCSSForHtml, getGoogleFontLinkUrl } from "./fonts";

const CSS2 = "https://fonts.googleapis.com/css2";

describe("font catalogue", () => {
  it("holds 45 fonts in four categories, each with its fallback and spec", () => {
    expect(FONT_CATALOGUE.map((group) => [group.category, group.fonts.length])).toEqual([
      ["Serif — Classic", 6],
      ["Serif — Google Fonts", 19],
      ["Sans-Serif", 12],
      ["Display & Decorative", 8],
    ]);
    const fonts = FONT_CATALOGUE.flatMap((group) => group.fonts);
    expect(new Set(fonts.map((font) => font.name)).size).toBe(45);
    expect(FONT_CATALOGUE[0].fonts.every((font) => font.google === undefined && font.fallback === "serif")).toBe(true);
    expect(FONT_CATALOGUE[2].fonts.every((font) => font.fallback === "sans-serif")).toBe(true);
    expect(FONT_CATALOGUE[3].fonts.filter((font) => font.fallback === "sans-serif").map((font) => font.name)).toEqual([
      "Philosopher",
    ]);
  });
});

describe("font texts", () => {
  it.each([
    // [name, getFontCSS, getFontCSSForHtml, getGoogleFontLinkUrl]
    ["Lato", '"Lato", sans-serif', "'Lato', sans-serif", `${CSS2}?family=Lato:wght@400;700&display=swap`],
    ["Georgia", '"Georgia", serif', "'Georgia', serif", null],
    ["Times New Roman", '"Times New Roman", serif', "'Times New Roman', serif", null],
    [
      "Libre Caslon Text",
      '"Libre Caslon Text", serif',
      "'Libre Caslon Text', serif",
      `${CSS2}?family=Libre+Caslon+Text:wght@400;700&display=swap`,
    ],
    ["Abril Fatface", '"Abril Fatface", serif', "'Abril Fatface', serif", `${CSS2}?family=Abril+Fatface&display=swap`],
    [
      "Sorts Mill Goudy",
      '"Sorts Mill Goudy", serif',
      "'Sorts Mill Goudy', serif",
      `${CSS2}?family=Sorts+Mill+Goudy&display=swap`,
    ],
    [
      "Philosopher",
      '"Philosopher", sans-serif',
      "'Philosopher', sans-serif",
      `${CSS2}?family=Philosopher:wght@400;700&display=swap`,
    ],
    [
      "Source Serif 4",
      '"Source Serif 4", serif',
      "'Source Serif 4', serif",
      `${CSS2}?family=Source+Serif+4:wght@400;700&display=swap`,
    ],
    // Outside the catalogue: plain names are used with the serif fallback and never fetched.
    ["My Own Font", '"My Own Font", serif', "'My Own Font', serif", null],
    ["Fira-Code 2", '"Fira-Code 2", serif', "'Fira-Code 2', serif", null],
    ["Schöne Schrift", '"Schöne Schrift", serif', "'Schöne Schrift', serif", null],
    ["lato", '"lato", serif', "'lato', serif", null],
    // Hostile or broken names never reach CSS or HTML.
    ['Evil"; background: url(x)', "serif", "serif", null],
    ["It's", "serif", "serif", null],
    ["a'><script>alert(1)</script>", "serif", "serif", null],
    ["x}body{display:none", "serif", "serif", null],
    ["Line\nbreak", "serif", "serif", null],
    ["back\\slash", "serif", "serif", null],
    ["", "serif", "serif", null],
  ])("%j", (name, css, html, url) => {
    expect(getFontCSS(name)).toBe(css);
    expect(getFontCSSForHtml(name)).toBe(html);
    expect(getGoogleFontLinkUrl(name)).toBe(url);
  });

  it("builds https addresses only", () => {
    for (const font of FONT_CATALOGUE.flatMap((group) => group.fonts)) {
      const url = getGoogleFontLinkUrl(font.name);
      if (url) expect(new URL(url).protocol).toBe("https:");
    }
  });
});

describe("font loaders", () => {
  type Fonts = typeof import("./fonts");
  let fonts: Fonts;
  const links = () => [...document.head.querySelectorAll('link[rel="stylesheet"]')].map((l) => l.getAttribute("href"));

  beforeEach(async () => {
    document.head.innerHTML = "";
    vi.resetModules();
    fonts = await import("./fonts");
  });

  it("adds one link per web font and none for system fonts or unknown names", () => {
    fonts.ensureGoogleFont("Lora");
    fonts.ensureGoogleFont("Lora");
    fonts.ensureGoogleFont("Georgia");
    fonts.ensureGoogleFont("Nobody's Font");
    fonts.ensureGoogleFont("Lato");
    expect(links()).toEqual([
      `${CSS2}?family=Lora:wght@400;700&display=swap`,
      `${CSS2}?family=Lato:wght@400;700&display=swap`,
    ]);
  });

  it("loads the whole catalogue with one link, once, after which no font adds another", () => {
    fonts.ensureGoogleFont("Lora");
    fonts.loadAllCatalogueFonts();
    fonts.loadAllCatalogueFonts();
    expect(links()).toHaveLength(2);
    const all = new URL(links()[1]!);
    const specs = FONT_CATALOGUE.flatMap((group) => group.fonts.flatMap((font) => (font.google ? [font.google] : [])));
    expect(specs).toHaveLength(39);
    expect(links()[1]).toBe(`${CSS2}?${specs.map((spec) => `family=${spec}`).join("&")}&display=swap`);
    expect(all.searchParams.get("display")).toBe("swap");
    for (const font of FONT_CATALOGUE.flatMap((group) => group.fonts)) fonts.ensureGoogleFont(font.name);
    expect(links()).toHaveLength(2);
  });
});
