// Stored HTML shown as markup outside the editor (a scene's summary): an allow-list of text tags,
// links limited to web and mail addresses, and inline styles cut down to colours, numbers and text
// alignment, so a stored text cannot cover the page, load anything or run script.
import createDOMPurify from "dompurify";
import { safeCssColor } from "./editor/cssColor";

const TAGS = ["p", "br", "strong", "b", "em", "i", "u", "s", "strike", "del", "mark", "span", "a", "ul", "ol", "li", "h1", "h2", "h3", "blockquote", "sup", "code"];
const ATTRIBUTES = ["href", "target", "rel", "style", "class"];
const LINK = /^(?:https?:|mailto:)/i;
const STYLE_PROPERTIES = new Set(["color", "background-color", "font-size", "line-height", "text-align"]);
const NUMBER = /^-?(?:\d+\.?\d*|\.\d+)(?:px|em|rem|%|pt)?$/i;
const ALIGNMENT = /^(?:left|center|right|justify)$/i;

/** Only declarations whose value is a colour, a number or an alignment keyword. */
export function filterInlineStyle(style: string): string {
  return style
    .split(";")
    .map((declaration) => {
      const colon = declaration.indexOf(":");
      if (colon < 0) return null;
      const property = declaration.slice(0, colon).trim().toLowerCase();
      const value = declaration.slice(colon + 1).trim();
      if (!STYLE_PROPERTIES.has(property)) return null;
      if (safeCssColor(value) || NUMBER.test(value) || ALIGNMENT.test(value)) return `${property}: ${value}`;
      return null;
    })
    .filter((declaration): declaration is string => declaration !== null)
    .join("; ");
}

let purifier: ReturnType<typeof createDOMPurify> | null = null;

function displayPurifier() {
  if (purifier) return purifier;
  purifier = createDOMPurify(window);
  purifier.addHook("uponSanitizeAttribute", (_node, data) => {
    if (data.attrName === "style") {
      data.attrValue = filterInlineStyle(data.attrValue);
      if (data.attrValue === "") data.keepAttr = false;
    }
  });
  return purifier;
}

export function sanitizeDisplayHtml(html: string): string {
  return displayPurifier().sanitize(html, {
    ALLOWED_TAGS: TAGS,
    ALLOWED_ATTR: ATTRIBUTES,
    ALLOW_DATA_ATTR: false,
    ALLOWED_URI_REGEXP: LINK,
  });
}
