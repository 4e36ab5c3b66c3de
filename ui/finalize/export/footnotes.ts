// Footnotes as the scene editor stores them, an empty marker element that holds the note's text in
// an attribute, and where the exports place the numbered notes. Pure: no DOM, no bridge.
import type { LayoutSettings } from "../layout";

export type NotePlacement = "chapter-end" | "book-end";

/** The layout's "Endnotes → Placement": the end of each chapter unless the end of the book is chosen. */
export function notePlacement(layout: Pick<LayoutSettings, "endnotePlacement">): NotePlacement {
  return layout.endnotePlacement === "book-end" ? "book-end" : "chapter-end";
}

const MARKER = /<sup\b[^>]*\bdata-footnote-id\b[^>]*>[\s\S]*?<\/sup\s*>/gi;
const NOTE_TEXT = /\bdata-footnote-text\s*=\s*(?:"([^"]*)"|'([^']*)')/i;
const ATTRIBUTE_REFERENCES: Readonly<Record<string, string>> = {
  amp: "&",
  lt: "<",
  gt: ">",
  quot: '"',
  apos: "'",
  "#39": "'",
  "#x27": "'",
  nbsp: "\u00A0",
};
const ATTRIBUTE_REFERENCE = /&(amp|lt|gt|quot|apos|#39|#x27|nbsp);/gi;

/** The note text a marker element carries, decoded; "" when it has none. */
export function footnoteText(markerHtml: string): string {
  const match = NOTE_TEXT.exec(markerHtml);
  const raw = match ? (match[1] ?? match[2] ?? "") : "";
  return raw.replace(ATTRIBUTE_REFERENCE, (_whole, name: string) => ATTRIBUTE_REFERENCES[name.toLowerCase()]).trim();
}

/**
 * Stored HTML with each footnote marker replaced by what `marker` makes of its text, in reading
 * order. A marker without text stands for nothing and is dropped.
 */
export function replaceFootnoteMarkers(html: string, marker: (text: string) => string): string {
  return html.replace(MARKER, (whole) => {
    const text = footnoteText(whole);
    return text === "" ? "" : marker(text);
  });
}
