// The layout an export uses, by export style. Every layout read back passes the layout module's
// normalise step; a Finalized export on a machine without the Finalize tab's local mirror (a new
// machine, a restored backup) uses the layout stored with the book before falling back to the defaults.
import { getBookLayoutSettings, getBookRevision } from "../api";
import { DEFAULT_LAYOUT, mergeLayoutWithDefaults, type LayoutSettings } from "./layout";
import { PLAIN_LAYOUT, readMirroredLayout, storedLayout, type ExportStyle } from "./export/exportStyles";

export const REVISION_READ_FAILED = "Failed to load revision settings. Using default layout.";

export interface LayoutChoice {
  style: ExportStyle;
  projectId: string;
  bookId: string;
  revisionId: string | null;
  storage: Pick<Storage, "getItem">;
}

export interface ResolvedLayout {
  layout: LayoutSettings;
  /** A line to show beside the export, which still goes on. */
  warning: string | null;
}

export async function resolveExportLayout(choice: LayoutChoice): Promise<ResolvedLayout> {
  if (choice.style === "plain") return { layout: mergeLayoutWithDefaults(PLAIN_LAYOUT), warning: null };
  if (choice.style === "revision") {
    try {
      if (!choice.revisionId) throw new Error("no revision chosen");
      const revision = await getBookRevision(choice.revisionId);
      return { layout: storedLayout(revision.layoutSettings), warning: null };
    } catch {
      return { layout: mergeLayoutWithDefaults(DEFAULT_LAYOUT), warning: REVISION_READ_FAILED };
    }
  }
  const mirrored = readMirroredLayout(choice.storage, choice.projectId, choice.bookId);
  if (mirrored) return { layout: mirrored, warning: null };
  try {
    const stored = await getBookLayoutSettings(choice.bookId);
    return { layout: storedLayout(stored?.layoutSettings ?? null), warning: null };
  } catch {
    return { layout: mergeLayoutWithDefaults(DEFAULT_LAYOUT), warning: null };
  }
}
