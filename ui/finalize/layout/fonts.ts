// The layout fonts: the catalogue, CSS font-family texts, and the stylesheet links of the web-font
// service for catalogue fonts. Links are added to the page's head once per font and never removed.

// The layout fonts: the catalogue and CSS font-family texts. Every face comes from the machine (free
// fonts installed from Debian's packages, see the install script); nothing is fetched. A catalogue
// name the machine lacks is followed by the installed family that stands in for it, the same design
// where Debian has it, else the closest free one by metrics and style.

export interface CatalogueFont {
  name: string;
  /** The installed family that draws this entry. */
  installed: string;
  fallback: "serif" | "sans-serif";
}

export interface FontCategory {
  category: string;
  fonts: readonly CatalogueFont[];
}

// Catalogue name -> installed family.
const INSTALLED: Readonly<Record<string, string>> = {
  Georgia: "Charis SIL",
  Garamond: "EB Garamond",
  Palatino: "TeX Gyre Pagella",
  "Times New Roman": "Liberation Serif",
  Baskerville: "Baskervald ADF Std",
  "Book Antiqua": "P052",
  Alegreya: "Linux Libertine O",
  Bitter: "Roboto Slab",
  "Cormorant Garamond": "EB Garamond",
  "Crimson Pro": "Linux Libertine O",
  "Crimson Text": "Linux Libertine O",
  "EB Garamond": "EB Garamond",
  "Gentium Book Plus": "Gentium Book Plus",
  "Libre Baskerville": "Baskervald ADF Std",
  "Libre Caslon Text": "Cardo",
  Lora: "Caladea",
  Merriweather: "Noto Serif",
  "Noto Serif": "Noto Serif",
  "Old Standard TT": "Old Standard TT",
  "PT Serif": "PT Serif",
  "Playfair Display": "GFS Didot",
  "Source Serif 4": "TeX Gyre Schola",
  Spectral: "Cardo",
  Vollkorn: "Vollkorn",
  "IBM Plex Serif": "Noto Serif",
  Cabin: "Cabin",
  "IBM Plex Sans": "Karla",
  "Josefin Sans": "TeX Gyre Adventor",
  Lato: "Lato",
  Montserrat: "URW Gothic",
  Nunito: "Quicksand",
  "Open Sans": "Open Sans",
  "PT Sans": "PT Sans",
  Raleway: "Manrope",
  Roboto: "Roboto",
  "Source Sans 3": "Clear Sans",
  "Work Sans": "Nimbus Sans",
  "Abril Fatface": "GFS Didot",
  Cinzel: "Linux Libertine Display O",
  Cormorant: "EB Garamond",
  "Della Respira": "Cardo",
  Lusitana: "Linden Hill",
  Philosopher: "Linux Biolinum O",
  Quattrocento: "Quattrocento",
  "Sorts Mill Goudy": "Goudy Bookletter 1911",
};

function catalogueFont(name: string, fallback: CatalogueFont["fallback"]): CatalogueFont {
  return Object.freeze({ name, installed: INSTALLED[name] ?? name, fallback });
}

function category(name: string, fonts: CatalogueFont[]): FontCategory {
  return Object.freeze({ category: name, fonts: Object.freeze(fonts) });
}

export const FONT_CATALOGUE: readonly FontCategory[] = Object.freeze([
  category(
    "Serif — Classic",
    ["Georgia", "Garamond", "Palatino", "Times New Roman", "Baskerville", "Book Antiqua"].map((name) =>
      catalogueFont(name, "serif"),
    ),
  ),
  category(
    "Serif — Google Fonts",
    [
      "Alegreya",
      "Bitter",
      "Cormorant Garamond",
      "Crimson Pro",
      "Crimson Text",
      "EB Garamond",
      "Gentium Book Plus",
      "Libre Baskerville",
      "Libre Caslon Text",
      "Lora",
      "Merriweather",
      "Noto Serif",
      "Old Standard TT",
      "PT Serif",
      "Playfair Display",
      "Source Serif 4",
      "Spectral",
      "Vollkorn",
      "IBM Plex Serif",
    ].map((name) => catalogueFont(name, "serif")),
  ),
  category(
    "Sans-Serif",
    [
      "Cabin",
      "IBM Plex Sans",
      "Josefin Sans",
      "Lato",
      "Montserrat",
      "Nunito",
      "Open Sans",
      "PT Sans",
      "Raleway",
      "Roboto",
      "Source Sans 3",
      "Work Sans",
    ].map((name) => catalogueFont(name, "sans-serif")),
  ),
  category(
    "Display & Decorative",
    [
      "Abril Fatface",
      "Cinzel",
      "Cormorant",
      "Della Respira",
      "Lusitana",
      "Philosopher",
      "Quattrocento",
      "Sorts Mill Goudy",
    ].map((name) => catalogueFont(name, name === "Philosopher" ? "sans-serif" : "serif")),
  ),
]);

const FONTS_BY_NAME: ReadonlyMap<string, CatalogueFont> = new Map(
  FONT_CATALOGUE.flatMap((group) => group.fonts.map((font) => [font.name, font] as const)),
);

export function findCatalogueFont(name: string): CatalogueFont | undefined {
  return FONTS_BY_NAME.get(name);
}

// A name from outside the catalogue reaches CSS or HTML only when it cannot end the quoted family
// name or the attribute it stands in.
const PLAIN_FONT_NAME = /^[\p{L}\p{N} -]+$/u;

/** Whether a stored font name may stand in a style: none (""), a catalogue font or a plain name. */
export function isUsableFontName(name: string): boolean {
  return name === "" || FONTS_BY_NAME.has(name) || PLAIN_FONT_NAME.test(name);
}

function fontFamilyText(name: string, quote: string): string {
  const font = FONTS_BY_NAME.get(name);
  if (font) {
    const installed = font.installed === font.name ? "" : `${quote}${font.installed}${quote}, `;
    return `${quote}${font.name}${quote}, ${installed}${font.fallback}`;
  }
  if (typeof name === "string" && PLAIN_FONT_NAME.test(name)) return `${quote}${name}${quote}, serif`;
  return "serif";
}

/**
 * CSS font-family text: the name in double quotes, the installed family standing in for it, and the
 * generic fallback (serif outside the catalogue).
 */
export function getFontCSS(name: string): string {
  return fontFamilyText(name, '"');
}

/** The same with single quotes, for use inside HTML attribute values. */
export function getFontCSSForHtml(name: string): string {
  return fontFamilyText(name, "'");
}
