// Stored HTML shown as markup outside the editor (a scene's summary): the sanitiser's display profile.
import { sanitizeHtml } from "./sanitize";

export { filterInlineStyle } from "./sanitize";

export function sanitizeDisplayHtml(html: string): string {
  return sanitizeHtml(html, "display");
}
