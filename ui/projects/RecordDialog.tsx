// The dialog that creates or edits a book or a chapter: a picture, a required title and one longer
// text. Its owner supplies the texts and the commands; the dialog reads the record once when it
// edits one, sends the fields it owns, and reports success through `onSaved` (the owner closes it).
// A create that succeeded is remembered: if the picture update after it fails, saving again updates
// that record instead of creating a second one.
import { X } from "lucide-react";
import { useEffect, useId, useRef, useState, type FormEvent } from "react";
import { ImageUpload } from "../shared/ImageUpload";
import { saveRecord } from "../shared/saveRecord";

export interface RecordFields {
  title: string;
  text: string | null;
  picture: string | null;
}

export interface RecordDialogTexts {
  editHeading: string;
  newHeading: string;
  createLabel: string;
  titlePlaceholder: string;
  textLabel: string;
  textPlaceholder: string;
  loadFailed: string;
  saveFailed: string;
}

export interface RecordDialogProps {
  projectId: string;
  /** The record being edited; absent for a new one. */
  recordId?: string;
  pictureSize: number;
  texts: RecordDialogTexts;
  load: (id: string) => Promise<RecordFields>;
  create: (fields: RecordFields) => Promise<string | undefined>;
  update: (id: string, fields: RecordFields) => Promise<unknown>;
  setPicture: (id: string, picture: string) => Promise<unknown>;
  onClose: () => void;
  onSaved: () => void;
}

export function RecordDialog(props: RecordDialogProps) {
  const { projectId, recordId, pictureSize, texts, onClose, onSaved } = props;
  const editing = recordId !== undefined;
  const [loading, setLoading] = useState(editing);
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState("");
  const [title, setTitle] = useState("");
  const [text, setText] = useState("");
  const [picture, setPicture] = useState<string | null>(null);
  const createdId = useRef<string | null>(null);
  const titleId = useId();
  const textId = useId();
  const { load } = props;

  useEffect(() => {
    if (recordId === undefined) return;
    let current = true;
    load(recordId)
      .then((fields) => {
        if (!current) return;
        setTitle(fields.title);
        setText(fields.text ?? "");
        setPicture(fields.picture ?? null);
      })
      .catch((failure: unknown) => {
        console.error(`${texts.loadFailed}:`, failure);
        if (current) setError(texts.loadFailed);
      })
      .finally(() => {
        if (current) setLoading(false);
      });
    return () => {
      current = false;
    };
    // eslint-disable-next-line react-hooks/exhaustive-deps -- one read per opened record; the owner's function and texts do not matter.
  }, [recordId]);

  const trimmedTitle = title.trim();

  async function submit(event: FormEvent) {
    event.preventDefault();
    if (!trimmedTitle || saving) return;
    const fields: RecordFields = { title: trimmedTitle, text: text.trim() || null, picture };
    setError("");
    setSaving(true);
    try {
      await saveRecord(createdId, {
        editedId: recordId,
        create: () => props.create(fields),
        update: (id) => props.update(id, fields),
        setPicture: picture ? (id) => props.setPicture(id, picture) : undefined,
      });
      onSaved();
    } catch (failure) {
      console.error(`${texts.saveFailed}:`, failure);
      setError(texts.saveFailed);
    } finally {
      setSaving(false);
    }
  }

  if (loading) {
    return (
      <div className="fixed inset-0 z-50 flex items-center justify-center bg-black/60">
        <div className="bg-white rounded-lg p-4 shadow-xl">
          <span
            role="status"
            aria-label="Loading"
            className="block w-6 h-6 border-2 border-warm-gold border-t-transparent rounded-full animate-spin"
          />
        </div>
      </div>
    );
  }

  const heading = editing ? texts.editHeading : texts.newHeading;
  return (
    <div className="fixed inset-0 z-50 flex items-center justify-center bg-black/60 p-4" onClick={onClose}>
      <div
        role="dialog"
        aria-modal="true"
        aria-label={heading}
        className="w-full max-w-md max-h-[90vh] bg-white border border-blush rounded-xl shadow-2xl flex flex-col overflow-hidden"
        onClick={(event) => event.stopPropagation()}
      >
        <header className="px-6 py-4 flex items-center justify-between">
          <h2 className="font-serif text-lg font-bold text-charcoal">{heading}</h2>
          <button type="button" aria-label="Close" onClick={onClose} className="text-warm-gray hover:text-charcoal">
            <X size={20} />
          </button>
        </header>
        <form onSubmit={submit} className="flex-1 min-h-0 flex flex-col">
          <div className="flex-1 overflow-y-auto px-6 pb-4 flex flex-col gap-4">
            <div className="flex justify-center">
              <ImageUpload
                projectId={projectId}
                currentUrl={picture}
                onUploaded={setPicture}
                shape="rounded"
                size={pictureSize}
              />
            </div>
            <div>
              <label htmlFor={titleId} className="block text-sm font-semibold text-charcoal mb-1">
                Title *
              </label>
              <input
                id={titleId}
                type="text"
                required
                placeholder={texts.titlePlaceholder}
                value={title}
                onChange={(event) => setTitle(event.target.value)}
                className="w-full px-3 py-2 text-sm text-charcoal border border-blush rounded-lg focus:outline-none focus:border-warm-gold"
              />
            </div>
            <div>
              <label htmlFor={textId} className="block text-sm font-semibold text-charcoal mb-1">
                {texts.textLabel}
              </label>
              <textarea
                id={textId}
                rows={4}
                placeholder={texts.textPlaceholder}
                value={text}
                onChange={(event) => setText(event.target.value)}
                className="w-full px-3 py-2 text-sm text-charcoal border border-blush rounded-lg resize-none focus:outline-none focus:border-warm-gold"
              />
            </div>
          </div>
          <footer className="px-6 py-4 border-t border-blush flex items-center justify-end gap-2">
            {error && <p className="mr-auto text-xs text-red-600">{error}</p>}
            <button
              type="button"
              onClick={onClose}
              className="px-4 py-2 text-sm rounded-lg border border-gray-200 text-charcoal hover:bg-gray-50"
            >
              Cancel
            </button>
            <button
              type="submit"
              disabled={saving || !trimmedTitle}
              className="px-4 py-2 text-sm font-semibold rounded-lg bg-midnight-teal text-white hover:bg-deep-teal disabled:opacity-50 disabled:cursor-not-allowed"
            >
              {saving ? "Saving..." : editing ? "Save Changes" : texts.createLabel}
            </button>
          </footer>
        </form>
      </div>
    </div>
  );
}
