// What in a rendered DOM could run script, load something or leave the page: elements that embed or
// run, event-handler attributes, addresses that are not web or mail links, pictures from anywhere but
// the asset protocol, and inline styles that load or position. Each finding is one short text naming the element and what is wrong with it.

const ACTIVE_ELEMENTS = new Set([
  "script",
  "iframe",
  "frame",
  "frameset",
  "object",
  "embed",
  "applet",
  "base",
  "meta",
  "link",
  "style",
  "form",
  "svg",
  "math",
  "template",
  "portal",
  "noscript",
  "xmp",
  "textarea",
  "button",
  "input",
  "video",
  "audio",
  "source",
  "track",
]);
// A picture may show an author's own file through the asset protocol, and nothing else.
const MEDIA_ADDRESS = new Set(["src", "srcset", "poster"]);
const ownUpload = (address: string) => /^asset:\/\/localhost\//.test(address);
const ADDRESS_ATTRIBUTES = new Set([
  "href",
  "src",
  "action",
  "formaction",
  "xlink:href",
  "data",
  "poster",
  "background",
  "srcset",
  "ping",
  "codebase",
  "cite",
  "longdesc",
  "manifest",
  "lowsrc",
  "dynsrc",
]);
const SAFE_ADDRESS = /^(?:https?:|mailto:|#)/i;
const LOADING_STYLE =
  /url\s*\(|expression\s*\(|@import|javascript:|behavior\s*:|-moz-binding|position\s*:\s*(?:fixed|absolute)/i;

function describe(element: Element): string {
  return `<${element.tagName.toLowerCase()}>`;
}

/**
 * Findings under `root` (its own element included); an empty list means the DOM is inert. `ownPicture`
 * tells the picture addresses the surface may show (an e-book's own files, the app's own drawings)
 * from the rest.
 */
export function activeContent(root: ParentNode, ownPicture: (address: string) => boolean = ownUpload): string[] {
  const findings: string[] = [];
  const elements: Element[] =
    root instanceof Element ? [root, ...root.querySelectorAll("*")] : [...root.querySelectorAll("*")];
  for (const element of elements) {
    const tag = element.tagName.toLowerCase();
    if (ACTIVE_ELEMENTS.has(tag)) findings.push(`${describe(element)} element`);
    for (const attribute of [...element.attributes]) {
      const name = attribute.name.toLowerCase();
      const value = attribute.value;
      if (name.startsWith("on")) findings.push(`${describe(element)} ${name} handler`);
      if (name === "srcdoc") findings.push(`${describe(element)} srcdoc`);
      if (ADDRESS_ATTRIBUTES.has(name) && !(tag === "img" && MEDIA_ADDRESS.has(name))) {
        // A browser drops ASCII white space and control characters before it reads the scheme.
        const address = value.replace(/[\u0000-\u0020]/g, "");
        if (address !== "" && /^[a-z][a-z0-9+.-]*:/i.test(address) && !SAFE_ADDRESS.test(address)) {
          findings.push(`${describe(element)} ${name}="${value.slice(0, 40)}"`);
        }
      }
      if (tag === "img" && MEDIA_ADDRESS.has(name) && !ownPicture(value)) {
        findings.push(`${describe(element)} ${name}="${value.slice(0, 40)}"`);
      }
      if (name === "style" && LOADING_STYLE.test(value))
        findings.push(`${describe(element)} style="${value.slice(0, 60)}"`);
    }
  }
  return findings;
}

/** `html` parsed into an inert document (nothing loads, nothing runs) and walked. */
export function activeContentOfHtml(html: string, ownPicture: (address: string) => boolean = ownUpload): string[] {
  const body = new DOMParser().parseFromString(`<!doctype html><body>${html}</body>`, "text/html").body;
  return activeContent(body, ownPicture).filter((finding) => finding !== "<body> element");
}
