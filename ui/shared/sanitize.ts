// The one sanitiser every stored HTML text passes before it enters the page, a preview or an export.
// Each profile is an allow-list of tags and attributes; in all of them a link may only point to a web
// or mail address, and an inline style keeps only declarations whose value is a colour, a number or
// an alignment keyword, so a stored text cannot cover the page, load anything or run script.
import createDOMPurify from "dompurify";
import { safeCssColor } from "./cssColor";
import { pictureSource } from "./pictureSource";

export type SanitizeProfile = "editor" | "display" | "export" | "print";

interface ProfileRules {
  tags: readonly string[];
  attributes: readonly string[];
  /** The editor's own nodes (page break, footnote, callout, review mark) keep their data-* attributes. */
  dataAttributes: boolean;
  /** Attributes whose value is not an address; any other allowed attribute must pass the link rule. */
  plainValued: readonly string[];
  /** The printed pages carry the pagination's own layout styles and pictures of the uploads folder. */
  print?: boolean;
}

// Scene text: what the editor's nodes and marks write.
const TEXT_TAGS = [
  "p",
  "h1",
  "h2",
  "h3",
  "h4",
  "h5",
  "h6",
  "ul",
  "ol",
  "li",
  "blockquote",
  "pre",
  "code",
  "hr",
  "br",
  "strong",
  "b",
  "em",
  "i",
  "u",
  "s",
  "strike",
  "del",
  "a",
  "mark",
  "span",
  "div",
  "sup",
];
// Summaries and notes shown as markup: text formatting only.
const DISPLAY_TAGS = [
  "p",
  "br",
  "strong",
  "b",
  "em",
  "i",
  "u",
  "s",
  "strike",
  "del",
  "mark",
  "span",
  "a",
  "ul",
  "ol",
  "li",
  "h1",
  "h2",
  "h3",
  "blockquote",
  "sup",
  "code",
];
const ATTRIBUTES = ["href", "target", "rel", "style", "class"];
// Printed pages and matter texts: text, tables, pictures and the drawings of ornaments and separators.
const PRINT_TAGS = [
  "p",
  "br",
  "span",
  "strong",
  "b",
  "em",
  "i",
  "u",
  "s",
  "del",
  "sub",
  "sup",
  "mark",
  "small",
  "h1",
  "h2",
  "h3",
  "h4",
  "h5",
  "h6",
  "ul",
  "ol",
  "li",
  "blockquote",
  "pre",
  "code",
  "hr",
  "div",
  "table",
  "thead",
  "tbody",
  "tr",
  "th",
  "td",
  "img",
  "a",
  "svg",
  "path",
  "line",
  "circle",
  "polygon",
  "polyline",
  "rect",
  "text",
  "g",
  "defs",
  "use",
  "symbol",
];
const SVG_ATTRIBUTES = [
  "viewBox",
  "xmlns",
  "fill",
  "stroke",
  "stroke-width",
  "stroke-linecap",
  "stroke-linejoin",
  "stroke-dasharray",
  "opacity",
  "d",
  "points",
  "x",
  "y",
  "x1",
  "y1",
  "x2",
  "y2",
  "cx",
  "cy",
  "r",
  "rx",
  "ry",
  "text-anchor",
  "font-size",
  "font-family",
  "letter-spacing",
  "transform",
];
const PRINT_ATTRIBUTES = [
  "class",
  "style",
  "id",
  "src",
  "alt",
  "width",
  "height",
  "href",
  "target",
  "rel",
  "colspan",
  "rowspan",
  "data-type",
  "data-indent",
  ...SVG_ATTRIBUTES,
];

const PROFILES: Record<SanitizeProfile, ProfileRules> = {
  // A link's target and rel round-trip through the editor; shown markup has no use for them.
  editor: { tags: TEXT_TAGS, attributes: ATTRIBUTES, dataAttributes: true, plainValued: ["target", "rel"] },
  display: { tags: DISPLAY_TAGS, attributes: ATTRIBUTES, dataAttributes: false, plainValued: [] },
  // Exports carry the scene's pictures; the picture rule below decides which addresses stay.
  export: {
    tags: [...TEXT_TAGS, "img"],
    attributes: [...ATTRIBUTES, "src", "alt"],
    dataAttributes: true,
    plainValued: ["target", "rel", "alt"],
  },
  print: {
    tags: PRINT_TAGS,
    attributes: PRINT_ATTRIBUTES,
    dataAttributes: false,
    plainValued: PRINT_ATTRIBUTES.filter((name) => name !== "src" && name !== "href"),
    print: true,
  },
};

const LINK = /^(?:https?:|mailto:)/i;
const STYLE_PROPERTIES = new Set(["color", "background-color", "font-size", "line-height", "text-align"]);
const NUMBER = /^-?(?:\d+\.?\d*|\.\d+)(?:px|em|rem|%|pt)?$/i;
const ALIGNMENT = /^(?:left|center|right|justify)$/i;

/** The declarations of `style` that `keep` accepts, as "property: value" joined by "; ". */
function keepDeclarations(style: string, keep: (property: string, value: string) => boolean): string {
  return style
    .split(";")
    .map((declaration) => {
      const colon = declaration.indexOf(":");
      if (colon < 0) return null;
      const property = declaration.slice(0, colon).trim().toLowerCase();
      const value = declaration.slice(colon + 1).trim();
      return keep(property, value) ? `${property}: ${value}` : null;
    })
    .filter((declaration): declaration is string => declaration !== null)
    .join("; ");
}

/** Only declarations whose value is a colour, a number or an alignment keyword. */
export function filterInlineStyle(style: string): string {
  return keepDeclarations(
    style,
    (property, value) =>
      STYLE_PROPERTIES.has(property) && (Boolean(safeCssColor(value)) || NUMBER.test(value) || ALIGNMENT.test(value)),
  );
}

// The layout properties the pagination writes itself (headings, separators, justified gaps); a value
// may hold only words, numbers, colours and quoted font names, and no function but a colour's.
const PRINT_STYLE_PROPERTIES = new Set([
  ...STYLE_PROPERTIES,
  "background",
  "font-family",
  "font-weight",
  "font-style",
  "text-decoration",
  "text-transform",
  "letter-spacing",
  "text-indent",
  "margin",
  "margin-top",
  "margin-bottom",
  "margin-left",
  "margin-right",
  "padding",
  "padding-top",
  "padding-bottom",
  "padding-left",
  "padding-right",
  "width",
  "height",
  "max-width",
  "max-height",
  "display",
  "align-items",
  "justify-content",
  "object-fit",
  "opacity",
  "border-radius",
  "border",
  "counter-reset",
  "vertical-align",
  "flex-direction",
  "gap",
  "box-shadow",
  "overflow",
  "overflow-y",
]);
const PRINT_STYLE_VALUE = /^[\w\s#.,%'"()+-]+$/;
const COLOUR_FUNCTION = /^(?:rgb|rgba|hsl|hsla)$/i;

/** Layout declarations of the printed pages: no position, no address, no function but a colour's. */
export function filterPrintStyle(style: string): string {
  return keepDeclarations(style, (property, value) => {
    if (!PRINT_STYLE_PROPERTIES.has(property) || !PRINT_STYLE_VALUE.test(value)) return false;
    const functions = [...value.matchAll(/([\w-]*)\s*\(/g)].map((match) => match[1]);
    return functions.every((name) => COLOUR_FUNCTION.test(name));
  });
}

const UUID = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/i;

/** An asset-protocol address of a file in a project's uploads folder, as the picture upload makes them. */
export function isUploadsPictureAddress(address: string): boolean {
  const match = /^asset:\/\/localhost\/([^?#]+)$/.exec(address);
  if (!match) return false;
  let path: string;
  try {
    path = decodeURIComponent(match[1]);
  } catch {
    return false;
  }
  const segments = path.split("/");
  if (!path.startsWith("/") || path.includes("\0") || segments.some((segment) => segment === ".." || segment === ".")) {
    return false;
  }
  // ".../uploads/<project id>/<file>"
  const at = segments.length - 3;
  return at > 0 && segments[at] === "uploads" && UUID.test(segments[at + 1]) && segments[at + 2] !== "";
}

// Whether the sanitiser's last run took out a picture.
let picturesDropped = false;

function configOf(rules: ProfileRules, returnDom: boolean) {
  return {
    ALLOWED_TAGS: [...rules.tags],
    ALLOWED_ATTR: [...rules.attributes],
    ALLOW_DATA_ATTR: rules.dataAttributes,
    ADD_URI_SAFE_ATTR: [...rules.plainValued],
    ALLOWED_URI_REGEXP: LINK,
    ...(returnDom ? { RETURN_DOM: true } : {}),
  };
}

// One purifier per profile and answer form, its rules set once: reading the rules again on every
// call cost as much as sanitising a short scene.
const purifiers = new Map<string, ReturnType<typeof createDOMPurify>>();

// Built on first use: the module loads before any window exists in some tests and tools.
function purifierFor(profile: SanitizeProfile, returnDom = false) {
  const key = `${profile}${returnDom ? ":dom" : ""}`;
  const existing = purifiers.get(key);
  if (existing) return existing;
  const rules = PROFILES[profile];
  const print = rules.print === true;
  const purifier = createDOMPurify(window);
  purifier.setConfig(configOf(rules, returnDom));
  purifier.addHook("uponSanitizeAttribute", (node, data) => {
    if (data.attrName === "style") {
      data.attrValue = print ? filterPrintStyle(data.attrValue) : filterInlineStyle(data.attrValue);
      if (data.attrValue === "") data.keepAttr = false;
    } else if (print && data.attrName === "href" && node.nodeName !== "A") {
      // An SVG "use" or any other element must not fetch a drawing from elsewhere.
      data.keepAttr = false;
    } else if (data.attrName === "src" && node.nodeName === "IMG") {
      // The offline page loads a picture of the uploads folder or one it drew itself, nothing else.
      if (isUploadsPictureAddress(data.attrValue)) data.forceKeepAttr = true;
      else if (!data.attrValue.startsWith("data:") || pictureSource(data.attrValue) === null) data.keepAttr = false;
    }
  });
  // In a text read for the outputs, a picture whose address was refused shows nothing: it goes whole.
  if (!print)
    purifier.addHook("afterSanitizeAttributes", (node) => {
      if (node.nodeName === "IMG" && !(node as Element).hasAttribute("src")) {
        (node as Element).remove();
        picturesDropped = true;
      }
    });
  purifiers.set(key, purifier);
  return purifier;
}

/** Stored HTML cut down to what `profile` allows; never throws, an empty input gives "". */
export function sanitizeHtml(html: string, profile: SanitizeProfile): string {
  return purifierFor(profile).sanitize(html) as string;
}

let bodyParser: DOMParser | null = null;

/** `html` parsed as a body in a document without a browsing context: nothing in it runs or loads. */
export function parseBody(html: string): HTMLElement {
  bodyParser ??= new DOMParser();
  return bodyParser.parseFromString(`<!doctype html><body>${html}</body>`, "text/html").body;
}

// What makes a parsed tree parse differently once written out again: the parser closes an open
// paragraph before these, a heading before a heading, an open list item before a list item, and a
// link before a link; and it drops a line feed that opens a preformatted block.
const CLOSES_PARAGRAPH = new Set("P DIV BLOCKQUOTE UL OL LI HR PRE H1 H2 H3 H4 H5 H6".split(" "));
const HEADINGS = new Set("H1 H2 H3 H4 H5 H6".split(" "));
// Elements a list item's start looks no further out than.
const ENDS_LIST_ITEM_SEARCH = new Set("BLOCKQUOTE UL OL PRE H1 H2 H3 H4 H5 H6".split(" "));

/** Whether the elements under `parent` parse as they are once written out; the flags say what is open above. */
function nestsAsWritten(parent: Element, paragraph: boolean, link: boolean, listItem: boolean): boolean {
  const inHeading = HEADINGS.has(parent.tagName);
  for (let child = parent.firstElementChild; child; child = child.nextElementSibling) {
    const tag = child.tagName;
    if ((paragraph && CLOSES_PARAGRAPH.has(tag)) || (inHeading && HEADINGS.has(tag))) return false;
    if ((link && tag === "A") || (listItem && tag === "LI")) return false;
    if (tag === "PRE") {
      const first = child.firstChild;
      if (first?.nodeType === Node.TEXT_NODE && (first as Text).data.startsWith("\n")) return false;
    }
    const item = tag === "LI" || (listItem && !ENDS_LIST_ITEM_SEARCH.has(tag));
    if (child.firstElementChild && !nestsAsWritten(child, paragraph || tag === "P", link || tag === "A", item))
      return false;
  }
  return true;
}

function parsesAgainAsItIs(body: HTMLElement): boolean {
  return nestsAsWritten(body, false, false, false);
}

/**
 * Stored HTML cut down as `sanitizeHtml(html, "export")` does, answered as the body `parseBody` makes
 * of that answer, in most cases with one parse: the sanitiser's own tree where it only dropped or
 * narrowed attributes. Where it took out an element (what was around it could then nest
 * as the parser would not nest it) or the tree would parse differently written out, the written
 * answer is parsed again, so every road gives the same tree.
 */
export function sanitizedExportBody(html: string): HTMLElement {
  const purifier = purifierFor("export", true);
  picturesDropped = false;
  // Set up to answer with its tree: the body of the document it parsed.
  const body = purifier.sanitize(html) as unknown as HTMLElement | null;
  if (!body) return parseBody("");
  // The body itself is always listed as taken out (it is not an allowed tag, only the root it
  // answers with): it took nothing out of the text, and counted, every text was parsed twice.
  const removed = purifier.removed.filter((entry) => !("element" in entry && entry.element === body));
  // Taking out comments and pictures, or putting back leading white space, leaves text nodes side
  // by side that one parse would have made one.
  if (removed.length > 0 || picturesDropped || /^\s/.test(html)) body.normalize();
  const elementRemoved = removed.some((entry) => "element" in entry && entry.element.nodeType === Node.ELEMENT_NODE);
  return elementRemoved || !parsesAgainAsItIs(body) ? parseBody(body.innerHTML) : body;
}
