// Rich content: the compact JSON text in which a sticky note keeps its text and
// a scene or perspective keeps its canvas summary, {"html", "fontSize", "vAlign"}.
// Stored text may also be plain (written by a story-structure template) or
// empty; reading never fails, and values of the wrong kind fall back to the
// defaults. Pure: no React, no bridge.

import { escapeHtml } from "./escapeHtml";
import { finiteNumber, hasOwnField, oneOf, ownField, parseJson, record, text } from "./normalize";

export type VerticalAlign = "top" | "center" | "bottom";

export interface RichContent {
  /** Canvas editor HTML: paragraphs with inline marks. */
  html: string;
  /** Font size in CSS pixels, or null for "Auto" (the largest size that fits the card). */
  fontSize: number | null;
  vAlign: VerticalAlign;
}

const VERTICAL_ALIGNS: readonly VerticalAlign[] = ["top", "center", "bottom"];

// Any positive finite size; the smallest positive double stands for "above 0".
const FONT_SIZE = { min: Number.MIN_VALUE };

function isFontSize(value: unknown): value is number {
  return finiteNumber(value, null, FONT_SIZE) !== null;
}

// Plain text becomes one paragraph per line; an empty line keeps its height with a break.
function plainTextToHtml(text: string): string {
  return escapeHtml(text)
    .split("\n")
    .map((line) => (line === "" ? "<p><br></p>" : `<p>${line}</p>`))
    .join("");
}

/** Reads stored note content or a stored summary; never throws. */
export function parseRichContent(stored: string | null | undefined): RichContent {
  if (stored === null || stored === undefined || stored === "") {
    return { html: "", fontSize: null, vAlign: "center" };
  }
  // Text that is not a JSON object is plain text.
  const object = record(parseJson(stored));
  if (object !== null && hasOwnField(object, "html")) {
    return {
      html: text(ownField(object, "html"), ""),
      fontSize: finiteNumber(ownField(object, "fontSize"), null, FONT_SIZE),
      vAlign: oneOf(ownField(object, "vAlign"), VERTICAL_ALIGNS, "center"),
    };
  }
  return { html: plainTextToHtml(stored), fontSize: null, vAlign: "center" };
}

/** The compact JSON text, keys in the order html, fontSize, vAlign. */
export function serializeRichContent(html: string, fontSize: number | null, vAlign: VerticalAlign): string {
  const content: RichContent = { html, fontSize: isFontSize(fontSize) ? fontSize : null, vAlign };
  return JSON.stringify(content);
}

/**
 * True when the HTML holds no visible text (also for none at all). Parsed into an inert document,
 * so nothing in it loads or runs.
 */
export function isEmptyHtml(html: string | null | undefined): boolean {
  if (!html) return true;
  const text = new DOMParser().parseFromString(html, "text/html").body.textContent ?? "";
  return text.trim() === "";
}
