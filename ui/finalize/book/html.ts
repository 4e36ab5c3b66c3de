// The model's blocks as HTML, for the outputs that show HTML (print pages, e-book screens, EPUB).
// Every text is escaped here and every style value comes from the model's checked numbers and
// colours, so what comes out needs no second sanitising of stored markup.
import { escapeHtml } from "../../shared/escapeHtml";
import type { Block, CalloutFrame, Inline, Marks } from "./model";

export interface HtmlRendering {
  /** The marker of note `number`. */
  noteMarker: (number: number) => string;
  /** The author's rule inside a scene. */
  rule: () => string;
  /** The editor's forced page break; "" leaves it out. */
  pageBreak: () => string;
  /** A picture's address as the output carries it; undefined leaves the picture out. */
  pictureSource: (src: string) => string | undefined;
}

const MARK_TAGS: readonly [keyof Marks, string, string][] = [
  ["bold", "<strong>", "</strong>"],
  ["italic", "<em>", "</em>"],
  ["underline", "<u>", "</u>"],
  ["strike", "<s>", "</s>"],
  ["code", "<code>", "</code>"],
  ["highlight", "<mark>", "</mark>"],
  ["smallCaps", '<span style="font-variant:small-caps">', "</span>"],
];

function pictureHtml(src: string, alt: string, rendering: HtmlRendering): string {
  const source = rendering.pictureSource(src);
  return source === undefined ? "" : `<img src="${escapeHtml(source)}" alt="${escapeHtml(alt)}" />`;
}

/** Inline runs as HTML. */
export function inlinesToHtml(inlines: readonly Inline[], rendering: HtmlRendering): string {
  return inlines
    .map((inline) => {
      switch (inline.kind) {
        case "lineBreak":
          return "<br />";
        case "noteRef":
          return rendering.noteMarker(inline.number);
        case "picture":
          return pictureHtml(inline.src, inline.alt, rendering);
        case "text": {
          let html = escapeHtml(inline.text);
          for (const [mark, open, close] of MARK_TAGS) if (inline.marks[mark]) html = open + html + close;
          if (inline.href) html = `<a href="${escapeHtml(inline.href)}">${html}</a>`;
          return html;
        }
      }
    })
    .join("");
}

/** A callout box's frame and fill as an inline style. */
export function calloutStyle(frame: CalloutFrame): string {
  return (
    `border:${frame.borderWidth}px solid ${frame.borderColor};background:${frame.backgroundColor};` +
    `border-radius:${frame.borderRadius}px;padding:${frame.padding}px`
  );
}

/** One block as HTML; `className` goes on a paragraph's own element (the chapter's opening paragraph). */
export function blockToHtml(block: Block, rendering: HtmlRendering, className?: string): string {
  switch (block.kind) {
    case "paragraph":
    case "heading": {
      const tag = block.kind === "paragraph" ? "p" : `h${block.level}`;
      const classAttribute = className ? ` class="${escapeHtml(className)}"` : "";
      const style = block.align ? ` style="text-align:${block.align}"` : "";
      return `<${tag}${classAttribute}${style}>${inlinesToHtml(block.inlines, rendering)}</${tag}>`;
    }
    case "quote":
      return `<blockquote>${blocksToHtml(block.blocks, rendering)}</blockquote>`;
    case "list": {
      const tag = block.ordered ? "ol" : "ul";
      const items = block.items.map((item) => `<li>${blocksToHtml(item, rendering)}</li>`).join("");
      return `<${tag}>${items}</${tag}>`;
    }
    case "code":
      return `<pre><code>${escapeHtml(block.text)}</code></pre>`;
    case "rule":
      return rendering.rule();
    case "pageBreak":
      return rendering.pageBreak();
    case "callout":
      return `<div class="callout-box" style="${calloutStyle(block.frame)}">${blocksToHtml(block.blocks, rendering)}</div>`;
    case "picture": {
      const picture = pictureHtml(block.src, block.alt, rendering);
      return picture === "" ? "" : `<div class="scene-picture">${picture}</div>`;
    }
  }
}

/** Blocks as HTML, one after the other. */
export function blocksToHtml(blocks: readonly Block[], rendering: HtmlRendering): string {
  return blocks.map((block) => blockToHtml(block, rendering)).join("");
}
