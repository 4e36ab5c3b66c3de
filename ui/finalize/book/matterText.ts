// A matter text (dedication, foreword, copyright, about the author...) read into the model's blocks,
// one way for every output. Markup from the matter editor is read as a scene's is; any other text,
// from older data or an import, is plain text with a little markdown: "#" headings, "*" emphasis,
// "[label](address)" links, "---" rules, paragraphs at blank lines, a line break at a single line feed.
import { escapeHtml } from "../../shared/escapeHtml";
import type { Block, CalloutFrame } from "./model";
import { parseMatterBlocks } from "./parse";

// What the matter editor's HTML starts with; an imported text may spell its tags in capitals.
const MARKUP_START = /^<(?:p|h|ul|ol|blockquote|div)/i;

// Plain text is escaped first, so only the markup made here reaches the parser; it then passes the
// sanitiser as any stored markup does, which takes out a link to anything but a web or mail address.
function markdownToHtml(text: string): string {
  const lines = escapeHtml(text)
    .split("\n")
    .map((line) => {
      const heading = /^(#{1,3}) (.*)$/.exec(line);
      if (heading) return `<h${heading[1].length}>${heading[2]}</h${heading[1].length}>`;
      if (line === "---") return "<hr>";
      return line
        .replace(/\*\*\*(.+?)\*\*\*/g, "<strong><em>$1</em></strong>")
        .replace(/\*\*(.+?)\*\*/g, "<strong>$1</strong>")
        .replace(/\*(.+?)\*/g, "<em>$1</em>")
        .replace(
          /\[([^\]]+)\]\(([^)\s]+)\)/g,
          (_all, label: string, address: string) => `<a href="${address}">${label}</a>`,
        );
    });
  const body = lines
    .join("\n")
    .replace(/\n{2,}/g, "</p><p>")
    .replace(/\n/g, "<br>");
  // A heading or rule on a line of its own stands outside the paragraph it was typed in.
  return `<p>${body}</p>`
    .replace(/<p>((?:<h[1-3]>.*?<\/h[1-3]>|<hr>))<\/p>/g, "$1")
    .replace(/<p>((?:<h[1-3]>.*?<\/h[1-3]>|<hr>))<br>/g, "$1<p>")
    .replace(/<br>((?:<h[1-3]>.*?<\/h[1-3]>|<hr>))<\/p>/g, "</p>$1");
}

/** The blocks of a stored matter text; a blank text gives none. */
export function readMatterText(text: string, calloutDefaults: CalloutFrame): Block[] {
  const trimmed = text.trim();
  if (trimmed === "") return [];
  if (MARKUP_START.test(trimmed)) return parseMatterBlocks(trimmed, calloutDefaults);
  // The paragraphs of text typed without markup are loose, as a scene's are: the plain text keeps
  // the blank lines between them.
  return parseMatterBlocks(markdownToHtml(trimmed), calloutDefaults).map((block) =>
    block.kind === "paragraph" ? { ...block, loose: true } : block,
  );
}
