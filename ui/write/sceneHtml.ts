// Scene text as it enters the editor: stored HTML goes through the sanitiser's allow-list first, and
// text without any markup (a scene created with text from the scene dialog) becomes paragraphs, so
// its line structure survives the first save instead of collapsing into one paragraph.
import DOMPurify from "dompurify";

const SCENE_TAGS = [
  "p", "h1", "h2", "h3", "h4", "h5", "h6", "ul", "ol", "li", "blockquote", "pre", "code", "hr", "br",
  "strong", "b", "em", "i", "u", "s", "strike", "del", "a", "mark", "span", "div", "sup",
];
const SCENE_ATTRIBUTES = ["href", "target", "rel", "style", "class"];
const SAFE_LINK = /^(?:(?:https?|mailto):|[^a-z]|[a-z+.-]+(?:[^a-z+.\-:]|$))/i;

export function sanitizeSceneHtml(html: string): string {
  return DOMPurify.sanitize(html, {
    ALLOWED_TAGS: SCENE_TAGS,
    ALLOWED_ATTR: SCENE_ATTRIBUTES,
    ALLOW_DATA_ATTR: true,
    ALLOWED_URI_REGEXP: SAFE_LINK,
  });
}

function escapeText(text: string): string {
  return text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;");
}

/** Plain text as paragraphs: a blank line separates paragraphs, a single line break stays a break. */
export function plainTextToHtml(text: string): string {
  return text
    .replace(/\r\n?/g, "\n")
    .split(/\n[ \t]*\n/)
    .filter((piece) => piece.trim() !== "")
    .map((piece) => `<p>${escapeText(piece.replace(/^\n+|\n+$/g, "")).replace(/\n/g, "<br>")}</p>`)
    .join("");
}

function hasMarkup(text: string): boolean {
  const body = new DOMParser().parseFromString(`<body>${text}</body>`, "text/html").body;
  return body.children.length > 0;
}

/** The HTML the editor is given for a stored scene text (null or empty gives an empty text). */
export function prepareSceneHtml(content: string | null | undefined): string {
  if (!content) return "";
  return hasMarkup(content) ? sanitizeSceneHtml(content) : plainTextToHtml(content);
}
