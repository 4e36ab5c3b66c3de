// HTML for the printed pages and the e-book screens: every page text passes the sanitiser's print
// profile (text markup, tables, ornament drawings, pictures of the uploads folder) before it enters
// the page; a matter page's text is drawn from the blocks the book model read it into.
import { blocksToHtml, type HtmlRendering } from "./book/html";
import type { Block } from "./book/model";
import { isUploadsPictureAddress, sanitizeHtml as sanitizeWith } from "../shared/sanitize";
import { pictureSource } from "../shared/pictureSource";

/** Page or matter HTML cut down to what a printed page may show. */
export function sanitizeHtml(html: string): string {
  return sanitizeWith(html, "print");
}

// A matter text has no notes or page breaks of its own; its rule is a plain line.
const MATTER_RENDERING: HtmlRendering = {
  noteMarker: () => "",
  rule: () => "<hr>",
  pageBreak: () => "",
  pictureSource: (src) =>
    isUploadsPictureAddress(src) || (src.startsWith("data:") && pictureSource(src) !== null) ? src : undefined,
};

/** A matter page's blocks as sanitised HTML; none give "". */
export function matterBlocksToHtml(blocks: readonly Block[] | undefined): string {
  return blocks && blocks.length > 0 ? sanitizeHtml(blocksToHtml(blocks, MATTER_RENDERING)) : "";
}
