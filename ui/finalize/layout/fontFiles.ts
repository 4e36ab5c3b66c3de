// The shipped faces of the layout fonts: which files draw a catalogue entry, and the @font-face
// rules that make the page use them. Each rule carries its subset's unicode range, so the page
// loads a file only when text in that family and range is drawn; the rules are put in the page
// once, when the layout screens first need them, never by the start page.
import { SHIPPED_FACES } from "virtual:layout-fonts";
import type { ShippedFace } from "../../tools/layoutFonts";
import { findCatalogueFont } from "./fonts";

export type { ShippedFace };

/** Every shipped face, Latin Extended before Latin within a family. */
export function shippedFaces(): readonly ShippedFace[] {
  return SHIPPED_FACES;
}

/** The faces that draw a catalogue name (a classic name's free face); none outside the catalogue. */
export function facesOf(name: string): ShippedFace[] {
  const font = findCatalogueFont(name);
  return font ? SHIPPED_FACES.filter((face) => face.family === font.drawnAs) : [];
}

/** One @font-face rule; `address` says where the rule finds the face's WOFF2 file. */
export function fontFaceRule(face: ShippedFace, address: string = face.woff2): string {
  return (
    `@font-face { font-family: '${face.family}'; font-style: ${face.style}; font-weight: ${face.weight}; ` +
    `font-display: swap; src: url(${address}) format('woff2'); unicode-range: ${face.unicodeRange}; }`
  );
}

const FACES_ELEMENT_ID = "layout-font-faces";

/** Puts the rules of every shipped face in the document once; later calls do nothing. */
export function ensureLayoutFontFaces(target: Document = document): void {
  if (target.getElementById(FACES_ELEMENT_ID)) return;
  const style = target.createElement("style");
  style.id = FACES_ELEMENT_ID;
  style.textContent = SHIPPED_FACES.map((face) => fontFaceRule(face)).join("\n");
  target.head.appendChild(style);
}
