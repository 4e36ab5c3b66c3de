// HTML for the printed pages and the e-book screens: every page text and matter text passes the
// sanitiser's print profile (text markup, tables, ornament drawings, pictures of the uploads folder)
// before it enters the page; matter texts written as plain text with a little markdown become HTML.
import { escapeHtml } from "../shared/escapeHtml";
import { sanitizeHtml as sanitizeWith } from "../shared/sanitize";

/** Page or matter HTML cut down to what a printed page may show. */
export function sanitizeHtml(html: string): string {
  return sanitizeWith(html, "print");
}

/** A stored text (a matter text written as HTML): text markup only, styles cut to colours and numbers. */
export function sanitizeStoredHtml(html: string): string {
  return sanitizeHtml(sanitizeWith(html, "export"));
}

const HTML_START = /^<(?:p|h|ul|ol|blockquote|div)/;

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
          (_all, label: string, address: string) => `<a href="${address.replace(/"/g, "&quot;")}">${label}</a>`,
        );
    });
  const body = lines
    .join("\n")
    .replace(/\n{2,}/g, "</p><p>")
    .replace(/\n/g, "<br>");
  return `<p>${body}</p>`
    .replace(/<p>\s*<\/p>/g, "")
    .replace(/<p>((?:<h[1-3]>.*?<\/h[1-3]>|<hr>))<\/p>/g, "$1")
    .replace(/<p>((?:<h[1-3]>.*?<\/h[1-3]>|<hr>))<br>/g, "$1<p>")
    .replace(/<br>((?:<h[1-3]>.*?<\/h[1-3]>|<hr>))<\/p>/g, "</p>$1")
    .replace(/<p>\s*<\/p>/g, "");
}

/** A matter text as sanitised HTML: HTML as it stands, plain text through the little markdown. */
export function matterTextToHtml(text: string | null | undefined): string {
  if (!text) return "";
  if (HTML_START.test(text.trim())) return sanitizeStoredHtml(text);
  try {
    return sanitizeHtml(markdownToHtml(text));
  } catch {
    return sanitizeHtml(escapeHtml(text).replace(/\n/g, "<br>"));
  }
}
