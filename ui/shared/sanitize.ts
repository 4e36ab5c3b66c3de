// The one sanitiser every stored HTML text passes before it enters the page, a preview or an export.
// Each profile is an allow-list of tags and attributes; in all of them a link may only point to a web
// or mail address, and an inline style keeps only declarations whose value is a colour, a number or
// an alignment keyword, so a stored text cannot cover the page, load anything or run script.
import createDOMPurify from "dompurify";
import { safeCssColor } from "./cssColor";

export type SanitizeProfile = "editor" | "display" | "export";

interface ProfileRules {
  tags: readonly string[];
  attributes: readonly string[];
  /** The editor's own nodes (page break, footnote, callout, review mark) keep their data-* attributes. */
  dataAttributes: boolean;
  /** Attributes whose value is not an address; any other allowed attribute must pass the link rule. */
  plainValued: readonly string[];
}

// Scene text: what the editor's nodes and marks write.
const TEXT_TAGS = [
  "p", "h1", "h2", "h3", "h4", "h5", "h6", "ul", "ol", "li", "blockquote", "pre", "code", "hr", "br",
  "strong", "b", "em", "i", "u", "s", "strike", "del", "a", "mark", "span", "div", "sup",
];
// Summaries and notes shown as markup: text formatting only.
const DISPLAY_TAGS = [
  "p", "br", "strong", "b", "em", "i", "u", "s", "strike", "del", "mark", "span", "a", "ul", "ol", "li", "h1", "h2",
  "h3", "blockquote", "sup", "code",
];
const ATTRIBUTES = ["href", "target", "rel", "style", "class"];

const PROFILES: Record<SanitizeProfile, ProfileRules> = {
  // A link's target and rel round-trip through the editor; shown markup has no use for them.
  editor: { tags: TEXT_TAGS, attributes: ATTRIBUTES, dataAttributes: true, plainValued: ["target", "rel"] },
  display: { tags: DISPLAY_TAGS, attributes: ATTRIBUTES, dataAttributes: false, plainValued: [] },
  export: { tags: TEXT_TAGS, attributes: ATTRIBUTES, dataAttributes: true, plainValued: ["target", "rel"] },
};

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

// Built on first use: the module loads before any window exists in some tests and tools.
function sharedPurifier() {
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

/** Stored HTML cut down to what `profile` allows; never throws, an empty input gives "". */
export function sanitizeHtml(html: string, profile: SanitizeProfile): string {
  const rules = PROFILES[profile];
  return sharedPurifier().sanitize(html, {
    ALLOWED_TAGS: [...rules.tags],
    ALLOWED_ATTR: [...rules.attributes],
    ALLOW_DATA_ATTR: rules.dataAttributes,
    ADD_URI_SAFE_ATTR: [...rules.plainValued],
    ALLOWED_URI_REGEXP: LINK,
  });
}
