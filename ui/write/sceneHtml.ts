// Scene text as it enters the editor: stored HTML goes through the sanitiser's editor profile first, and
// text without any markup (a scene created with text from the scene dialog) becomes paragraphs, so
// its line structure survives the first save instead of collapsing into one paragraph.
import { escapeHtml } from "../shared/escapeHtml";
import { sanitizeHtml } from "../shared/sanitize";

export function sanitizeSceneHtml(html: string): string {
  return sanitizeHtml(html, "editor");
}

/** Plain text as paragraphs: a blank line separates paragraphs, a single line break stays a break. */
export function plainTextToHtml(text: string): string {
  return text
    .replace(/\r\n?/g, "\n")
    .split(/\n[ \t]*\n/)
    .filter((piece) => piece.trim() !== "")
    .map((piece) => `<p>${escapeHtml(piece.replace(/^\n+|\n+$/g, "")).replace(/\n/g, "<br>")}</p>`)
    .join("");
}

// Text that opens with one of these tags, after white space only, makes an element in the body.
const OPENS_WITH_BLOCK = /^\s*<(?:p|h[1-6]|div|ul|ol|blockquote|pre)[\s/>]/i;

function hasMarkup(text: string): boolean {
  // What the editor stores opens so: a long scene is then not parsed once more only to learn it.
  if (OPENS_WITH_BLOCK.test(text)) return true;
  const body = new DOMParser().parseFromString(`<body>${text}</body>`, "text/html").body;
  return body.children.length > 0;
}

/** The HTML the editor is given for a stored scene text (null or empty gives an empty text). */
export function prepareSceneHtml(content: string | null | undefined): string {
  if (!content) return "";
  return hasMarkup(content) ? sanitizeSceneHtml(content) : plainTextToHtml(content);
}
