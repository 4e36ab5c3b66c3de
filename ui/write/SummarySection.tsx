// The summary of the text shown in the writing view, as the canvas keeps it, shown as markup.
import { parseRichContent } from "../shared/richContent";
import { sanitizeDisplayHtml } from "../shared/displayHtml";

export function SummarySection({ summary }: { summary: string | null | undefined }) {
  const html = sanitizeDisplayHtml(parseRichContent(summary).html);
  if (html.trim() === "") {
    return <p className="text-xs italic text-warm-gray">No summary yet. Click Generate to create one.</p>;
  }
  return (
    <div className="prose prose-sm max-w-none font-serif text-charcoal/80" dangerouslySetInnerHTML={{ __html: html }} />
  );
}
