// The button that opens a matter text for editing, showing the start of what is written.
import { Pencil } from "lucide-react";

/** The text without tags, "&nbsp;" as spaces, trimmed. */
export function matterPlainText(text: string | null | undefined): string {
  return String(text ?? "")
    .replace(/<[^>]*>/g, "")
    .replaceAll("&nbsp;", " ")
    .trim();
}

export function MatterTextButton({
  text,
  editLabel,
  addLabel,
  onClick,
}: {
  text: string;
  editLabel: string;
  addLabel: string;
  onClick: () => void;
}) {
  const plain = matterPlainText(text);
  return (
    <button
      type="button"
      className="flex w-full items-start gap-2 rounded border border-charcoal/15 px-2 py-1.5 text-left text-xs hover:bg-charcoal/5"
      onClick={onClick}
    >
      <Pencil className="mt-0.5 h-3 w-3 shrink-0 text-charcoal/50" aria-hidden="true" />
      <span className="min-w-0">
        <span className="block font-medium text-charcoal">{plain ? editLabel : addLabel}</span>
        {plain && (
          <span className="block truncate text-charcoal/50">
            {plain.length > 60 ? `${plain.slice(0, 60)}…` : plain}
          </span>
        )}
      </span>
    </button>
  );
}
