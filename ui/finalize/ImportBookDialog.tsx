// The "Import Book" dialog: plain-text manuscripts, each meant to become a new book. Every file's
// length is checked before the import service is asked; that service is not offered here and
// refuses, which the dialog shows. Kept mounted, so the files and the error outlive a closing.
import { X } from "lucide-react";
import { useRef, useState, type DragEvent } from "react";
import { startImport } from "../api";

export interface ImportBookDialogProps {
  open: boolean;
  onClose: () => void;
  projectId: string;
  onImported: () => void;
}

export const MIN_MANUSCRIPT_LENGTH = 500;
export const MAX_MANUSCRIPT_LENGTH = 5_000_000;

interface ChosenFile {
  name: string;
  size: number;
  file: File;
}

/** The book a file becomes: its name without a final ".txt" in any letter case. */
export function bookNameOf(fileName: string): string {
  return fileName.replace(/\.txt$/i, "");
}

function failureText(failure: unknown): string {
  if (typeof failure === "string" && failure !== "") return failure;
  if (failure instanceof Error && failure.message) return failure.message;
  return "Something went wrong";
}

function readText(file: File): Promise<string> {
  return typeof file.text === "function"
    ? file.text()
    : new Promise((resolve, reject) => {
        const reader = new FileReader();
        reader.onload = () => resolve(String(reader.result ?? ""));
        reader.onerror = () => reject(reader.error ?? new Error(`"${file.name}" could not be read.`));
        reader.readAsText(file);
      });
}

export function ImportBookDialog({ open, onClose, projectId, onImported }: ImportBookDialogProps) {
  const [files, setFiles] = useState<ChosenFile[]>([]);
  const [importing, setImporting] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [message, setMessage] = useState<string | null>(null);
  const [progress, setProgress] = useState(0);
  const [current, setCurrent] = useState(0);
  const input = useRef<HTMLInputElement>(null);

  if (!open) return null;

  const append = (picked: File[]) => {
    setFiles((list) => [...list, ...picked.map((file) => ({ name: file.name, size: file.size, file }))]);
    setError(null);
  };

  const onDrop = (event: DragEvent<HTMLDivElement>) => {
    event.preventDefault();
    if (importing) return;
    const dropped = Array.from(event.dataTransfer?.files ?? []).filter(
      (file) => file.name.endsWith(".txt") || file.type === "text/plain",
    );
    if (dropped.length === 0) setError("Please drop .txt files");
    else append(dropped);
  };

  const runImport = async () => {
    if (files.length === 0) return;
    const count = files.length;
    setImporting(true);
    setError(null);
    setMessage("Reading manuscripts...");
    setProgress(2);
    try {
      const texts: string[] = [];
      for (const entry of files) {
        const text = await readText(entry.file);
        if (text.length < MIN_MANUSCRIPT_LENGTH)
          throw new Error(`"${entry.name}" is too short (minimum 500 characters).`);
        if (text.length > MAX_MANUSCRIPT_LENGTH) throw new Error(`"${entry.name}" is too large (maximum 5MB).`);
        texts.push(text);
      }
      for (let index = 0; index < count; index += 1) {
        const prefix = count > 1 ? `Book ${index + 1} of ${count}: ` : "";
        setCurrent(index);
        setMessage(`${prefix}Starting AI analysis...`);
        setProgress(8);
        await startImport(projectId, texts[index], bookNameOf(files[index].name));
      }
      // The service never completes an import; were it to, the dialog would start afresh.
      setFiles([]);
      setMessage(null);
      setProgress(0);
      setImporting(false);
      onImported();
      onClose();
    } catch (failure) {
      setError(failureText(failure));
      setMessage(null);
      setProgress(0);
      setImporting(false);
    }
  };

  const count = files.length;
  const many = count > 1;
  const submitLabel = importing
    ? many
      ? `Importing ${count} books...`
      : "Importing..."
    : many
      ? `Import ${count} Books`
      : "Import Book";

  return (
    <div className="fixed inset-0 z-50 flex items-center justify-center bg-black/40">
      <div
        role="dialog"
        aria-modal="true"
        aria-labelledby="import-book-title"
        className="w-full max-w-lg overflow-hidden rounded-xl bg-white shadow-xl"
      >
        <div className="flex items-center justify-between bg-gradient-to-r from-midnight-teal to-deep-teal px-5 py-3">
          <h2 id="import-book-title" className="font-serif text-lg font-semibold text-white">
            Import Book
          </h2>
          <button
            type="button"
            aria-label="Close"
            disabled={importing}
            className="rounded p-1 text-white/60 hover:text-white disabled:opacity-40"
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
          <div>
            <span className="mb-1 block font-medium text-charcoal/70">
              Manuscript Files <span className="text-red-500">*</span>
            </span>
            <input
              ref={input}
              data-testid="manuscript-input"
              type="file"
              accept=".txt,.text,text/plain"
              multiple
              hidden
              onChange={(event) => {
                append(Array.from(event.target.files ?? []));
                event.target.value = "";
              }}
            />
            <div
              data-testid="drop-zone"
              aria-disabled={importing}
              className={`rounded-lg border-2 border-dashed px-4 py-5 text-center transition-colors ${count > 0 ? "border-warm-gold bg-warm-gold/5" : "border-blush"} ${importing ? "pointer-events-none opacity-60" : "cursor-pointer"}`}
              onClick={() => !importing && input.current?.click()}
              onDragOver={(event) => event.preventDefault()}
              onDrop={onDrop}
            >
              {count > 0 ? (
                <ul className="space-y-1 text-left">
                  {files.map((entry, index) => (
                    <li key={`${entry.name}-${index}`} className="flex items-center gap-2">
                      <span aria-hidden="true">📄</span>
                      <span className="flex-1 truncate">{entry.name}</span>
                      <span className="text-xs text-charcoal/50">{Math.round(entry.size / 1024)} KB</span>
                      {!importing && (
                        <button
                          type="button"
                          aria-label={`Remove ${entry.name}`}
                          className="px-1 text-charcoal/40 hover:text-red-500"
                          onClick={(event) => {
                            event.stopPropagation();
                            setFiles((list) => list.filter((_, at) => at !== index));
                          }}
                        >
                          ✕
                        </button>
                      )}
                    </li>
                  ))}
                  {!importing && (
                    <li className="pt-1 text-center text-xs text-charcoal/50">Click or drop to add more files</li>
                  )}
                </ul>
              ) : (
                <>
                  <p aria-hidden="true" className="text-2xl">
                    🗎
                  </p>
                  <p className="font-medium text-charcoal/70">Drop .txt files here or click to browse</p>
                  <p className="text-xs text-charcoal/50">Each file becomes a new book in this project</p>
                </>
              )}
            </div>
          </div>
          {importing && message ? (
            <div className="space-y-2">
              {many && (
                <p className="text-xs font-medium text-charcoal/60">
                  Book {current + 1} of {count}
                </p>
              )}
              <div className="flex items-center gap-2 rounded-md bg-cream px-3 py-2">
                <span
                  aria-hidden="true"
                  className="inline-block h-4 w-4 animate-spin rounded-full border-2 border-warm-gold border-t-transparent"
                />
                <span>{message}</span>
              </div>
              <div className="h-1.5 overflow-hidden rounded-full bg-blush">
                <div
                  role="progressbar"
                  aria-valuenow={progress}
                  className="h-full bg-warm-gold transition-[width] duration-700"
                  style={{ width: `${progress}%` }}
                />
              </div>
            </div>
          ) : null}
          {!importing && (
            <p className="text-xs text-charcoal/50">
              {`AI will analyze your manuscript${many ? "s" : ""} and add ${many ? "them as books" : "it as a book"} to this project. Existing characters and places will be automatically linked.`}
            </p>
          )}
        </div>
        <div className="flex justify-end gap-2 border-t border-blush px-5 py-3">
          <button
            type="button"
            disabled={importing}
            className="rounded-md px-3 py-1.5 text-charcoal/60 hover:text-charcoal disabled:opacity-40"
            onClick={onClose}
          >
            Cancel
          </button>
          <button
            type="button"
            disabled={importing || count === 0}
            className="rounded-md bg-warm-gold px-4 py-1.5 font-medium text-white disabled:opacity-50"
            onClick={() => void runImport()}
          >
            {submitLabel}
          </button>
        </div>
      </div>
    </div>
  );
}
