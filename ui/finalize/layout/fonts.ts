// The layout fonts: the catalogue, CSS font-family texts, and the stylesheet links of the web-font
// service for catalogue fonts. Links are added to the page's head once per font and never removed.

export interface CatalogueFont {
  name: string;
  /** The web-font family spec; absent for fonts the system provides. */
  google?: string;
  fallback: "serif" | "sans-serif";
}

export interface FontCategory {
  category: string;
  fonts: readonly CatalogueFont[];
}

/** The stylesheet service; only https addresses are ever built. */
export const WEB_FONT_SERVICE = "https://fonts.googleapis.com/css2";

// Three display faces come in one weight only, so their spec has no weight part.
const SINGLE_WEIGHT = new Set(["Abril Fatface", "Della Respira", "Sorts Mill Goudy"]);

function webFont(name: string, fallback: CatalogueFont["fallback"]): CatalogueFont {
  const family = name.replaceAll(" ", "+");
  return Object.freeze({ name, google: SINGLE_WEIGHT.has(name) ? family : `${family}:wght@400;700`, fallback });
}

function systemFont(name: string): CatalogueFont {
  return Object.freeze({ name, fallback: "serif" as const });
}

function category(name: string, fonts: CatalogueFont[]): FontCategory {
  return Object.freeze({ category: name, fonts: Object.freeze(fonts) });
}

export const FONT_CATALOGUE: readonly FontCategory[] = Object.freeze([
  category(
    "Serif — Classic",
    ["Georgia", "Garamond", "Palatino", "Times New Roman", "Baskerville", "Book Antiqua"].map(systemFont),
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
    ].map((name) => webFont(name, "serif")),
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
    ].map((name) => webFont(name, "sans-serif")),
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
    ].map((name) => webFont(name, name === "Philosopher" ? "sans-serif" : "serif")),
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
  if (font) return `${quote}${font.name}${quote}, ${font.fallback}`;
  if (typeof name === "string" && PLAIN_FONT_NAME.test(name)) return `${quote}${name}${quote}, serif`;
  return "serif";
}

/** CSS font-family text: the name in double quotes and its fallback (serif outside the catalogue). */
export function getFontCSS(name: string): string {
  return fontFamilyText(name, '"');
}

/** The same with single quotes, for use inside HTML attribute values. */
export function getFontCSSForHtml(name: string): string {
  return fontFamilyText(name, "'");
}

function stylesheetUrl(specs: readonly string[]): string {
  return `${WEB_FONT_SERVICE}?${specs.map((spec) => `family=${spec}`).join("&")}&display=swap`;
}

/** The stylesheet address of one catalogue web font, or null for system fonts and unknown names. */
export function getGoogleFontLinkUrl(name: string): string | null {
  const spec = FONTS_BY_NAME.get(name)?.google;
  return spec ? stylesheetUrl([spec]) : null;
}

const requestedSpecs = new Set<string>();
let wholeCatalogueRequested = false;

function appendStylesheet(href: string): void {
  const link = document.createElement("link");
  link.rel = "stylesheet";
  link.href = href;
  document.head.appendChild(link);
}

/** Adds the font's stylesheet link once per page; system fonts and unknown names add nothing. */
export function ensureGoogleFont(name: string): void {
  const spec = FONTS_BY_NAME.get(name)?.google;
  if (!spec || requestedSpecs.has(spec)) return;
  requestedSpecs.add(spec);
  appendStylesheet(stylesheetUrl([spec]));
}

/** Adds one link for every catalogue web font, once per page, so a picker can show each in its face. */
export function loadAllCatalogueFonts(): void {
  if (wholeCatalogueRequested) return;
  wholeCatalogueRequested = true;
  const specs = FONT_CATALOGUE.flatMap((group) => group.fonts.flatMap((font) => (font.google ? [font.google] : [])));
  for (const spec of specs) requestedSpecs.add(spec);
  appendStylesheet(stylesheetUrl(specs));
}
