// The layout fonts: the catalogue and CSS font-family texts. Every entry draws a face shipped inside
// the app (the free families' own files, built into the interface's assets, see fontFiles.ts);
// nothing comes from the machine or the web. The classic names are not free: each draws a named
// free face of the same design or metrics, and the font picker says which.

export interface CatalogueFont {
  name: string;
  /** The shipped family that draws this entry: the entry's own name for every free family. */
  drawnAs: string;
  /** The font package that holds the shipped family's files. */
  package: string;
  fallback: "serif" | "sans-serif";
}

export interface FontCategory {
  category: string;
  fonts: readonly CatalogueFont[];
}

// Classic name -> the free family drawn for it.
const DRAWN_AS: Readonly<Record<string, string>> = {
  Georgia: "Gelasio",
  Garamond: "EB Garamond",
  Palatino: "Gentium Book Plus",
  "Times New Roman": "Tinos",
  Baskerville: "Libre Baskerville",
  "Book Antiqua": "Gentium Book Plus",
};

/** A family's package name: lower case, spaces as hyphens ("Source Serif 4" -> "source-serif-4"). */
export function fontPackageOf(family: string): string {
  return family.toLowerCase().replaceAll(" ", "-");
}

function catalogueFont(name: string, fallback: CatalogueFont["fallback"]): CatalogueFont {
  const drawnAs = DRAWN_AS[name] ?? name;
  return Object.freeze({ name, drawnAs, package: fontPackageOf(drawnAs), fallback });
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
  if (font) return `${quote}${font.drawnAs}${quote}, ${font.fallback}`;
  if (typeof name === "string" && PLAIN_FONT_NAME.test(name)) return `${quote}${name}${quote}, serif`;
  return "serif";
}

/**
 * CSS font-family text: the family that draws the name in double quotes (a classic name's free
 * face) and the generic fallback; a plain name outside the catalogue is used as it is, with serif.
 */
export function getFontCSS(name: string): string {
  return fontFamilyText(name, '"');
}

/** The same with single quotes, for use inside HTML attribute values. */
export function getFontCSSForHtml(name: string): string {
  return fontFamilyText(name, "'");
}

/** The shipped families, once each, in catalogue order. */
export function shippedFamilies(): { family: string; package: string }[] {
  const seen = new Map<string, string>();
  for (const group of FONT_CATALOGUE) for (const font of group.fonts) seen.set(font.drawnAs, font.package);
  return [...seen].map(([family, name]) => ({ family, package: name }));
}
