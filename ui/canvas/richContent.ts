// Rich content: the compact JSON text in which a sticky note keeps its text and
// a scene or perspective keeps its canvas summary, {"html", "fontSize", "vAlign"}.
// Stored text may also be plain (written by a story-structure template) or
// empty; reading never fails, and values of the wrong kind fall back to the
// defaults. Pure: no React, no bridge.

export type VerticalAlign = "top" | "center" | "bottom";

export interface RichContent {
  /** Canvas editor HTML: paragraphs with inline marks. */
  html: string;
  /** Font size in CSS pixels, or null for "Auto" (the largest size that fits the card). */
  fontSize: number | null;
  vAlign: VerticalAlign;
}

const VERTICAL_ALIGNS: readonly VerticalAlign[] = ["top", "center", "bottom"];

function isVerticalAlign(value: unknown): value is VerticalAlign {
  return typeof value === "string" && (VERTICAL_ALIGNS as readonly string[]).includes(value);
}

function isFontSize(value: unknown): value is number {
  return typeof value === "number" && Number.isFinite(value) && value > 0;
}

function escapeHtml(text: string): string {
  return text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;");
}

// Plain text becomes one paragraph per line; an empty line keeps its height with a break.
function plainTextToHtml(text: string): string {
  return escapeHtml(text)
    .split("\n")
    .map((line) => (line === "" ? "<p><br></p>" : `<p>${line}</p>`))
    .join("");
}

function parseJsonObject(text: string): Record<string, unknown> | null {
  try {
    const parsed: unknown = JSON.parse(text);
    if (typeof parsed === "object" && parsed !== null && !Array.isArray(parsed)) {
      return parsed as Record<string, unknown>;
    }
  } catch {
    // Not JSON: plain text.
  }
  return null;
}

/** Reads stored note content or a stored summary; never throws. */
export function parseRichContent(stored: string | null | undefined): RichContent {
  if (stored === null || stored === undefined || stored === "") {
    return { html: "", fontSize: null, vAlign: "center" };
  }
  const object = parseJsonObject(stored);
  if (object !== null && Object.prototype.hasOwnProperty.call(object, "html")) {
    return {
      html: typeof object.html === "string" ? object.html : "",
      fontSize: isFontSize(object.fontSize) ? object.fontSize : null,
      vAlign: isVerticalAlign(object.vAlign) ? object.vAlign : "center",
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
