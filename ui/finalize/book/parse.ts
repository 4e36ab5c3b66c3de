// Stored scene HTML into the model's blocks: sanitised once with the export allow-list into a tree
// in a document without a browsing context (nothing in it runs or loads), then walked into the
// closed set of blocks and inline runs. Loose text, a scene typed as plain text, becomes a paragraph per piece
// between blank lines.
import { safeCssColor } from "../../shared/cssColor";
import { sanitizedExportBody } from "../../shared/sanitize";
import type { Alignment, Block, CalloutFrame, Inline, Marks } from "./model";

/** Where a callout box without colours of its own takes them, and how its note markers are numbered. */
export interface ParseContext {
  calloutDefaults: CalloutFrame;
  /** Numbers a note text where its marker stands; without it a note marker is left out. */
  addNote?: (text: string) => number;
}

const MARK_OF: Readonly<Record<string, keyof Marks>> = {
  STRONG: "bold",
  B: "bold",
  EM: "italic",
  I: "italic",
  U: "underline",
  S: "strike",
  DEL: "strike",
  STRIKE: "strike",
  CODE: "code",
  MARK: "highlight",
};
const HEADING_LEVEL: Readonly<Record<string, 1 | 2 | 3 | 4 | 5 | 6>> = { H1: 1, H2: 2, H3: 3, H4: 4, H5: 5, H6: 6 };
const NESTED_BLOCKS = new Set(["P", "DIV", "H1", "H2", "H3", "H4", "H5", "H6", "LI", "BLOCKQUOTE", "UL", "OL", "PRE"]);
// Elements whose content is a paragraph's runs; anything else at the top is itself a run.
const TEXT_BLOCKS = new Set(["P", "DIV", "H1", "H2", "H3", "H4", "H5", "H6", "LI"]);
const ALIGNMENTS = new Set<string>(["left", "center", "right", "justify"]);

function alignmentOf(element: Element): Alignment | undefined {
  const match = /(?:^|;)\s*text-align\s*:\s*([a-z]+)/i.exec(element.getAttribute("style") ?? "");
  const value = match?.[1].toLowerCase();
  return value && ALIGNMENTS.has(value) ? (value as Alignment) : undefined;
}

function smallCaps(element: Element): boolean {
  return /font-variant\s*:\s*small-caps/i.test(element.getAttribute("style") ?? "");
}

function positiveNumber(value: string | null): number | undefined {
  const number = Number(value);
  return value !== null && value.trim() !== "" && Number.isFinite(number) && number > 0 && number <= 100
    ? number
    : undefined;
}

function calloutFrame(element: Element, defaults: CalloutFrame): CalloutFrame {
  return {
    ...defaults,
    borderColor: safeCssColor(element.getAttribute("data-border-color")) ?? defaults.borderColor,
    backgroundColor: safeCssColor(element.getAttribute("data-background-color")) ?? defaults.backgroundColor,
    borderRadius: positiveNumber(element.getAttribute("data-border-radius")) ?? defaults.borderRadius,
  };
}

const isPageBreak = (element: Element) => element.tagName === "DIV" && element.hasAttribute("data-page-break");
const isCallout = (element: Element) => element.tagName === "DIV" && element.hasAttribute("data-callout");
const isNoteMarker = (element: Element) => element.tagName === "SUP" && element.hasAttribute("data-footnote-id");

/** Whether an inline list shows anything: text other than white space, a picture or a note. */
export function hasContent(inlines: readonly Inline[]): boolean {
  return inlines.some((inline) => inline.kind !== "lineBreak" && (inline.kind !== "text" || inline.text.trim() !== ""));
}

function loosePieces(text: string): string[] {
  return text
    .split(/\n[ \t\r\f\v]*\n/)
    .map((piece) => piece.trim().replace(/\s+/g, " "))
    .filter((piece) => piece !== "");
}

class Walker {
  constructor(private readonly context: ParseContext) {}

  /** The inline runs of an element's content; nested blocks are read as their inline content. */
  inlines(element: Element, marks: Marks = {}, href?: string, out: Inline[] = []): Inline[] {
    for (let node = element.firstChild; node; node = node.nextSibling) this.inline(node, marks, href, out);
    return out;
  }

  inline(node: Node, marks: Marks, href: string | undefined, out: Inline[]): void {
    const type = node.nodeType;
    if (type === Node.TEXT_NODE) {
      const text = (node as Text).data.replace(/[\r\n\t]+/g, " ");
      if (text !== "") out.push(href ? { kind: "text", text, marks, href } : { kind: "text", text, marks });
      return;
    }
    if (type !== Node.ELEMENT_NODE) return;
    const child = node as Element;
    const tag = child.tagName;
    if (tag === "SUP" && isNoteMarker(child)) {
      const text = (child.getAttribute("data-footnote-text") ?? "").trim();
      const addNote = this.context.addNote;
      if (text !== "" && addNote) out.push({ kind: "noteRef", number: addNote(text) });
      return;
    }
    if (tag === "DIV" && isPageBreak(child)) return;
    if (tag === "BR") {
      out.push({ kind: "lineBreak" });
      return;
    }
    if (tag === "IMG") {
      out.push({ kind: "picture", src: child.getAttribute("src") ?? "", alt: child.getAttribute("alt") ?? "" });
      return;
    }
    const mark = MARK_OF[tag];
    const small = smallCaps(child);
    // Runs share their marks object while an element adds none.
    const next: Marks =
      (mark && !marks[mark]) || (small && !marks.smallCaps)
        ? { ...marks, ...(mark ? { [mark]: true } : {}), ...(small ? { smallCaps: true } : {}) }
        : marks;
    const link = tag === "A" ? (child.getAttribute("href") ?? undefined) : href;
    // A block nested where text was expected starts a line of its own.
    if (NESTED_BLOCKS.has(tag) && out.length > 0 && out[out.length - 1].kind !== "lineBreak")
      out.push({ kind: "lineBreak" });
    this.inlines(child, next, link, out);
  }

  /** The blocks of a container's children, in order. */
  blocks(container: Element): Block[] {
    const out: Block[] = [];
    for (let node = container.firstChild; node; node = node.nextSibling) {
      if (node.nodeType === Node.TEXT_NODE) {
        for (const text of loosePieces((node as Text).data))
          out.push({ kind: "paragraph", inlines: [{ kind: "text", text, marks: {} }], loose: true });
      } else if (node.nodeType === Node.ELEMENT_NODE) {
        const block = this.block(node as Element);
        if (block) out.push(block);
      }
    }
    return out;
  }

  inlineOf(element: Element): Inline[] {
    const out: Inline[] = [];
    this.inline(element, {}, undefined, out);
    return out;
  }

  block(element: Element): Block | null {
    const tag = element.tagName;
    if (isPageBreak(element)) return { kind: "pageBreak" };
    if (isCallout(element)) {
      const blocks = this.blocks(element);
      return blocks.length > 0
        ? { kind: "callout", frame: calloutFrame(element, this.context.calloutDefaults), blocks }
        : null;
    }
    if (tag === "HR") return { kind: "rule" };
    if (tag === "IMG") {
      const src = element.getAttribute("src") ?? "";
      return src ? { kind: "picture", src, alt: element.getAttribute("alt") ?? "" } : null;
    }
    if (tag === "BLOCKQUOTE") {
      const blocks = this.blocks(element);
      return blocks.length > 0 ? { kind: "quote", blocks } : null;
    }
    if (tag === "UL" || tag === "OL") {
      const items = Array.from(element.children)
        .filter((child) => child.tagName === "LI")
        .map((item) => this.blocks(item))
        .filter((blocks) => blocks.length > 0);
      return items.length > 0 ? { kind: "list", ordered: tag === "OL", items } : null;
    }
    if (tag === "PRE") {
      const text = element.textContent ?? "";
      return text.trim() !== "" ? { kind: "code", text } : null;
    }
    const level = HEADING_LEVEL[tag];
    const align = alignmentOf(element);
    // Text-level markup standing alone (a link, an emphasis) is a paragraph of its own.
    const inlines = TEXT_BLOCKS.has(tag) ? this.inlines(element) : this.inlineOf(element);
    if (!hasContent(inlines)) return null;
    // A lone picture in a paragraph of its own is a picture block.
    const shown = inlines.filter((inline) => inline.kind !== "text" || inline.text.trim() !== "");
    if (!level && shown.length === 1 && shown[0].kind === "picture")
      return shown[0].src ? { kind: "picture", src: shown[0].src, alt: shown[0].alt } : null;
    if (level) return { kind: "heading", level, ...(align ? { align } : {}), inlines };
    return { kind: "paragraph", ...(align ? { align } : {}), inlines };
  }
}

/** The blocks of one scene's stored text; empty content gives none. */
export function parseSceneBlocks(content: string | null | undefined, context: ParseContext): Block[] {
  if (!content) return [];
  return new Walker(context).blocks(sanitizedExportBody(content));
}

/** The blocks of a matter page's markup: read as a scene is; a matter page has no notes, so markers go. */
export function parseMatterBlocks(content: string, calloutDefaults: CalloutFrame): Block[] {
  return parseSceneBlocks(content, { calloutDefaults });
}
