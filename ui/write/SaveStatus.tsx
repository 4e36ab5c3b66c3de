// The save indicator of the writing view's bottom bar.
import { Check } from "lucide-react";
import type { SaveStatusValue } from "./useAutosave";

export function SaveStatus({ status }: { status: SaveStatusValue }) {
  switch (status) {
    case "saving":
      return (
        <span className="flex items-center gap-1 text-xs text-warm-gray" role="status">
          <span className="h-3 w-3 animate-spin rounded-full border-2 border-warm-gold/30 border-t-warm-gold" />
          Saving…
        </span>
      );
    case "unsaved":
      return (
        <span className="flex items-center gap-1 text-xs text-warm-gray" role="status">
          <span className="h-1.5 w-1.5 rounded-full bg-warm-gold" />
          Unsaved
        </span>
      );
    case "error":
      return (
        <span className="flex items-center gap-1 text-xs text-red-600" role="status">
          <span className="h-1.5 w-1.5 rounded-full bg-red-500" />
          Save error
        </span>
      );
    default:
      return (
        <span className="flex items-center gap-1 text-xs text-warm-gray" role="status">
          <Check className="h-3 w-3" aria-hidden="true" />
          Saved
        </span>
      );
  }
}
