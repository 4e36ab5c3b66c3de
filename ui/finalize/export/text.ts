// Text helpers shared by the three exporters: HTML to plain text, a file name from a title, and the
// characters a document may not hold. Pure: no DOM, no bridge.

// The editor's page break stands for a new page, never for its "Page Break" label.
const PAGE_BREAK_ELEMENT = /<div\b[^>]*\bdata-page-break\b[^>]*>[\s\S]*?<\/div\s*>/gi;
const BLOCK_END = /<\/(?:p|div|h[1-6]|li|blockquote)\s*>/gi;
const LINE_BREAK = /<br(?:\s[^>]*)?\/?>|<\/br\s*>/gi;
const ANY_TAG = /<[^>]*>/g;
const REFERENCES: Readonly<Record<string, string>> = {
  amp: "&",
  lt: "<",
  gt: ">",
  quot: '"',
  "#39": "'",
  nbsp: " ",
  mdash: "\u2014",
  ndash: "\u2013",
  hellip: "\u2026",
};
// One pass over the text, so an ampersand that decoding produced never starts another reference.
const REFERENCE = /&(amp|lt|gt|quot|#39|nbsp|mdash|ndash|hellip);/g;

/** Stored HTML as plain text: block ends and line breaks become line feeds, tags go, a few references are decoded. */
export function htmlToText(html: string): string {
  if (!html) return "";
  return html
    .replace(PAGE_BREAK_ELEMENT, "\n")
    .replace(BLOCK_END, "\n")
    .replace(LINE_BREAK, "\n")
    .replace(ANY_TAG, "")
    .replace(REFERENCE, (_whole, name: string) => REFERENCES[name])
    .replace(/\n{3,}/g, "\n\n")
    .trim();
}

/** A file-name stem: ASCII letters, digits, "_", "-" and spaces only, white space runs as one "_". */
export function sanitizeFileName(title: string): string {
  return String(title ?? "")
    .replace(/[^A-Za-z0-9_\- ]/g, "")
    .trim()
    .replace(/\s+/g, "_");
}

// C0 controls but tab, line feed and carriage return; the two non-characters; unpaired surrogates.
const XML_INVALID =
  /[\u0000-\u0008\u000B\u000C\u000E-\u001F\uFFFE\uFFFF]|[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/g;

/** The text without the characters an XML document may not hold. */
export function stripXmlInvalid(text: string): string {
  return text.replace(XML_INVALID, "");
}
