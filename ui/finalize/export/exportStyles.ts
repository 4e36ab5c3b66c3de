// The export styles of the export dialog and how each resolves to a layout. Every layout read back
// (local mirror, database, revision) passes the one normalise step of the layout module.
import { DEFAULT_LAYOUT, mergeLayoutWithDefaults, type LayoutSettings } from "../layout";
import { layoutStorageKey, legacyLayoutStorageKey } from "../layoutStorage";

export type ExportStyle = "plain" | "finalized" | "revision";
export type ExportFormat = "txt" | "docx" | "epub";

export const EXPORT_FORMATS: readonly { value: ExportFormat; label: string; description: string }[] = [
  { value: "txt", label: "TXT", description: "Plain text file" },
  { value: "docx", label: "DOCX", description: "Microsoft Word" },
  { value: "epub", label: "EPUB", description: "E-book format" },
];

export const EXPORT_STYLES: readonly { value: ExportStyle; label: string; description: string }[] = [
  { value: "plain", label: "Plain", description: "Clean text, no formatting" },
  { value: "finalized", label: "Finalized", description: "Current layout settings" },
  { value: "revision", label: "From Revision", description: "Saved layout snapshot" },
];

export const PLAIN_LAYOUT: Readonly<LayoutSettings> = Object.freeze(
  mergeLayoutWithDefaults({
    fontFamily: "Georgia",
    fontSize: 12,
    lineHeight: 1.6,
    textAlign: "left",
    showDropCap: false,
    firstLineSmallCaps: false,
    showRunningHeaders: false,
    showPageNumbers: true,
    pageNumberPosition: "bottom-center",
    chapterHeaderOrnament: "none",
    chapterHeaderFontFamily: "Georgia",
    chapterHeaderBold: true,
    chapterHeaderUnderline: false,
    chapterHeaderStrikethrough: false,
    showChapterLabel: false,
    showChapterTitleLine: false,
    chapterHeaderOwnPage: false,
    chapterHeaderSpaceTop: 1,
    chapterHeaderSpaceBottom: 0.5,
    sectionSeparator: "blank-line",
    sceneStartsNewPage: false,
    showHalfTitle: false,
    showTitlePage: true,
    showCopyrightPage: false,
    showDedicationPage: false,
    showEpigraphPage: false,
    showForewordPage: false,
    showPrefacePage: false,
    showIntroductionPage: false,
    showTableOfContents: false,
    showAboutAuthor: false,
    showAlsoBy: false,
    showAcknowledgmentsPage: false,
    showAfterwordPage: false,
    showGlossaryPage: false,
    showCover: false,
  }),
);

/** The Finalize tab's local mirror of a book's layout, and the older per-project key it replaced. */
export function layoutMirrorKeys(projectId: string, bookId: string): [string, string] {
  return [layoutStorageKey(projectId, bookId), legacyLayoutStorageKey(projectId)];
}

/**
 * The layout mirrored on this machine, normalised; null when there is none or it is not JSON, so
 * the caller can fall back to the stored layout.
 */
export function readMirroredLayout(
  storage: Pick<Storage, "getItem">,
  projectId: string,
  bookId: string,
): LayoutSettings | null {
  for (const key of layoutMirrorKeys(projectId, bookId)) {
    let text: string | null;
    try {
      text = storage.getItem(key);
    } catch {
      text = null;
    }
    if (text === null) continue;
    try {
      return mergeLayoutWithDefaults(JSON.parse(text));
    } catch {
      // Text that is not JSON counts as no mirror.
    }
  }
  return null;
}

/** A stored layout (database or revision) normalised; none gives a copy of the defaults. */
export function storedLayout(stored: unknown): LayoutSettings {
  return stored === null || stored === undefined
    ? mergeLayoutWithDefaults(DEFAULT_LAYOUT)
    : mergeLayoutWithDefaults(stored);
}
