// The "Export Book" dialog: a book, an export style (which layout) and a format; the file goes to
// disk through the native save dialog. Created when opened, discarded when closed.
import { X } from "lucide-react";
import { useEffect, useRef, useState } from "react";
import { fetchExportData, listBookRevisions, type BookRevisionSummary } from "../api";
import { exportDocx } from "./export/docx";
import { exportEpub } from "./export/epub";
import { EXPORT_FORMATS, EXPORT_STYLES, type ExportFormat, type ExportStyle } from "./export/exportStyles";
import { exportTxt } from "./export/txt";
import { resolveExportLayout } from "./exportLayout";

export interface ExportBookDialogProps {
  open: boolean;
  onClose: () => void;
  projectId: string;
  books: { id: string; title: string }[];
  preselectedBookId?: string;
}

const SUCCESS_SHOWN_MS = 3000;
const EXPORTERS = { txt: exportTxt, docx: exportDocx, epub: exportEpub } as const;

function failureText(failure: unknown): string {
  if (typeof failure === "string" && failure !== "") return failure;
  if (failure instanceof Error && failure.message) return failure.message;
  return "Export failed";
}

function revisionLabel(revision: BookRevisionSummary): string {
  const time = revision.created_at ? new Date(revision.created_at) : null;
  return time && !Number.isNaN(time.getTime()) ? `${revision.name} \u2014 ${time.toLocaleDateString()}` : revision.name;
}

function Spinner() {
  return (
    <span
      aria-hidden="true"
      className="inline-block h-4 w-4 animate-spin rounded-full border-2 border-current border-t-transparent"
    />
  );
}

export function ExportBookDialog({ open, onClose, projectId, books, preselectedBookId }: ExportBookDialogProps) {
  const [bookId, setBookId] = useState<string | null>(preselectedBookId ?? books[0]?.id ?? null);
  const [format, setFormat] = useState<ExportFormat>("txt");
  const [style, setStyle] = useState<ExportStyle>("finalized");
  const [revisions, setRevisions] = useState<BookRevisionSummary[]>([]);
  const [revisionId, setRevisionId] = useState<string | null>(null);
  const [loadingRevisions, setLoadingRevisions] = useState(false);
  const [exporting, setExporting] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [success, setSuccess] = useState<string | null>(null);
  const successTimer = useRef<ReturnType<typeof setTimeout> | null>(null);

  useEffect(
    () => () => {
      if (successTimer.current) clearTimeout(successTimer.current);
    },
    [],
  );

  useEffect(() => {
    if (style !== "revision" || !bookId) return;
    let current = true;
    setLoadingRevisions(true);
    listBookRevisions(bookId)
      .then(({ revisions: list }) => {
        if (!current) return;
        setRevisions(list);
        setRevisionId(list[0]?.id ?? null);
      })
      .catch(() => {
        if (!current) return;
        setRevisions([]);
        setRevisionId(null);
      })
      .finally(() => {
        if (current) setLoadingRevisions(false);
      });
    return () => {
      current = false;
    };
  }, [style, bookId, projectId]);

  if (!open) return null;

  const showSuccess = (text: string) => {
    if (successTimer.current) clearTimeout(successTimer.current);
    setSuccess(text);
    successTimer.current = setTimeout(() => setSuccess(null), SUCCESS_SHOWN_MS);
  };

  const runExport = async () => {
    if (!bookId) return;
    setExporting(true);
    setError(null);
    setSuccess(null);
    try {
      const book = await fetchExportData(bookId);
      const { layout, warning } = await resolveExportLayout({
        style,
        projectId,
        bookId,
        revisionId,
        storage: window.localStorage,
      });
      if (warning) setError(warning);
      const written = await EXPORTERS[format](book, layout);
      if (written) showSuccess(`Exported as ${format.toUpperCase()} successfully!`);
    } catch (failure) {
      setError(failureText(failure));
    } finally {
      setExporting(false);
    }
  };

  const exportDisabled = exporting || !bookId || (style === "revision" && !revisionId);
  const segment = (active: boolean) =>
    `flex-1 rounded-md px-2 py-1.5 text-left transition-colors ${active ? "bg-white shadow-sm text-charcoal" : "text-charcoal/50 hover:text-charcoal/70"}`;

  return (
    <div className="fixed inset-0 z-50 flex items-center justify-center">
      <div data-testid="export-backdrop" className="absolute inset-0 bg-black/40" onClick={onClose} />
      <div
        role="dialog"
        aria-modal="true"
        aria-labelledby="export-book-title"
        className="relative w-full max-w-md rounded-xl bg-white shadow-xl"
      >
        <div className="flex items-center justify-between border-b border-blush px-5 py-3">
          <h2 id="export-book-title" className="font-serif text-lg font-semibold text-charcoal">
            Export Book
          </h2>
          <button
            type="button"
            aria-label="Close"
            className="rounded p-1 text-charcoal/40 hover:text-charcoal/70"
            onClick={onClose}
          >
            <X size={16} />
          </button>
        </div>
        <div className="space-y-4 px-5 py-4 text-sm">
          {error && (
            <p role="alert" className="rounded-md bg-red-50 px-3 py-2 text-red-600">
              {error}
            </p>
          )}
          {success && (
            <p role="status" className="rounded-md bg-green-50 px-3 py-2 text-green-700">
              {success}
            </p>
          )}

          <label className="block">
            <span className="mb-1 block font-medium text-charcoal/70">Book</span>
            <select
              className="w-full rounded-md border border-blush px-2 py-1.5"
              value={bookId ?? ""}
              onChange={(event) => setBookId(event.target.value || null)}
            >
              {books.map((book) => (
                <option key={book.id} value={book.id}>
                  {book.title}
                </option>
              ))}
            </select>
          </label>

          <div>
            <span className="mb-1 block font-medium text-charcoal/70">Export Style</span>
            <div role="radiogroup" aria-label="Export Style" className="flex gap-1 rounded-lg bg-cream p-1">
              {EXPORT_STYLES.map((option) => (
                <button
                  key={option.value}
                  type="button"
                  role="radio"
                  aria-checked={style === option.value}
                  className={segment(style === option.value)}
                  onClick={() => setStyle(option.value)}
                >
                  <span className="block text-xs font-semibold">{option.label}</span>
                  <span className="block text-[10px] opacity-70">{option.description}</span>
                </button>
              ))}
            </div>
          </div>

          {style === "revision" && (
            <div>
              <span className="mb-1 block font-medium text-charcoal/70">Revision</span>
              {loadingRevisions ? (
                <p className="flex items-center gap-2 text-charcoal/50">
                  <Spinner />
                  Loading revisions...
                </p>
              ) : revisions.length === 0 ? (
                <div className="rounded-md border border-dashed border-blush px-3 py-2 text-charcoal/50">
                  <p>No saved revisions</p>
                  <p className="text-xs">Save a revision in the Finalize tab first</p>
                </div>
              ) : (
                <select
                  aria-label="Revision"
                  className="w-full rounded-md border border-blush px-2 py-1.5"
                  value={revisionId ?? ""}
                  onChange={(event) => setRevisionId(event.target.value || null)}
                >
                  {revisions.map((revision) => (
                    <option key={revision.id} value={revision.id}>
                      {revisionLabel(revision)}
                    </option>
                  ))}
                </select>
              )}
            </div>
          )}

          <div>
            <span className="mb-1 block font-medium text-charcoal/70">Format</span>
            <div role="radiogroup" aria-label="Format" className="grid grid-cols-2 gap-2">
              {EXPORT_FORMATS.map((option) => (
                <button
                  key={option.value}
                  type="button"
                  role="radio"
                  aria-checked={format === option.value}
                  className={`rounded-lg border px-3 py-2 text-left ${format === option.value ? "border-warm-gold bg-warm-gold/10" : "border-blush hover:border-warm-gold/50"}`}
                  onClick={() => setFormat(option.value)}
                >
                  <span className="block font-semibold text-charcoal">{option.label}</span>
                  <span className="block text-xs text-charcoal/50">{option.description}</span>
                </button>
              ))}
            </div>
          </div>
        </div>
        <div className="flex justify-end gap-2 border-t border-blush px-5 py-3">
          <button
            type="button"
            className="rounded-md px-3 py-1.5 text-charcoal/60 hover:text-charcoal"
            onClick={onClose}
          >
            Cancel
          </button>
          <button
            type="button"
            disabled={exportDisabled}
            className="flex items-center gap-2 rounded-md bg-warm-gold px-4 py-1.5 font-medium text-white disabled:opacity-50"
            onClick={() => void runExport()}
          >
            {exporting ? (
              <>
                <Spinner />
                Exporting...
              </>
            ) : (
              "Export"
            )}
          </button>
        </div>
      </div>
    </div>
  );
}
