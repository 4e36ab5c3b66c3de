// The one escaper for text written into HTML or XML, in element content and in quoted attributes alike.

const REPLACEMENTS: Readonly<Record<string, string>> = {
  "&": "&amp;",
  "<": "&lt;",
  ">": "&gt;",
  '"': "&quot;",
  "'": "&#39;",
};

/** The text with "&", "<", ">" and both quote marks written as references. */
export function escapeHtml(text: string): string {
  return String(text ?? "").replace(/[&<>"']/g, (character) => REPLACEMENTS[character]);
}
