// Dialog that creates a place or edits and deletes a stored one. It never closes itself: its host
// closes it after `onClose`, or after `onSaved` and a reload of its own data.
import { useEffect, useRef, useState, type FormEvent } from "react";
import { createPlace, deletePlace, getPlace, updatePlace } from "../api/bible";
import { ImageUpload } from "../shell/ImageUpload";
import { saveRecord } from "../shell/saveRecord";
import {
  DANGER_ARMED_BUTTON,
  DANGER_BUTTON,
  DialogFrame,
  DialogLoading,
  FIELD,
  LABEL,
  LoadFailed,
  PRIMARY_BUTTON,
  SECONDARY_BUTTON,
} from "./DialogFrame";
import { EMPTY_PLACE_FORM, createFieldsOf, formFromPlace, updateFieldsOf, type PlaceForm } from "./placeForm";

export interface PlaceModalProps {
  projectId: string;
  /** The place to edit; null or absent opens the dialog for a new place. */
  placeId?: string | null;
  onClose: () => void;
  onSaved: () => void;
}

export function PlaceModal(props: PlaceModalProps) {
  // A fresh dialog per place: nothing typed for one place, and no late reply about it, reaches another.
  return <PlaceDialog key={`${props.projectId}\n${props.placeId ?? ""}`} {...props} />;
}

function PlaceDialog({ projectId, placeId, onClose, onSaved }: PlaceModalProps) {
  const editing = Boolean(placeId);
  const [loading, setLoading] = useState(editing);
  const [loadFailed, setLoadFailed] = useState(false);
  const [loadAttempt, setLoadAttempt] = useState(0);
  const [saving, setSaving] = useState(false);
  const [deleting, setDeleting] = useState(false);
  const [confirming, setConfirming] = useState(false);
  const [error, setError] = useState("");
  const [form, setForm] = useState<PlaceForm>(EMPTY_PLACE_FORM);
  // The id of a place this dialog created: a later save updates it instead of creating another.
  const createdId = useRef<string | null>(null);
  const busy = useRef(false);

  useEffect(() => {
    if (!placeId) return;
    let current = true;
    getPlace(projectId, placeId).then(
      ({ place }) => {
        if (!current) return;
        setForm(formFromPlace(place));
        setLoading(false);
      },
      () => {
        if (!current) return;
        setError("Failed to load place data");
        setLoadFailed(true);
        setLoading(false);
      },
    );
    return () => {
      current = false;
    };
  }, [projectId, placeId, loadAttempt]);

  function retryLoad() {
    setError("");
    setLoadFailed(false);
    setLoading(true);
    setLoadAttempt((attempt) => attempt + 1);
  }

  function setField<K extends keyof PlaceForm>(key: K, value: PlaceForm[K]) {
    setForm((previous) => ({ ...previous, [key]: value }));
  }

  async function save(event: FormEvent) {
    event.preventDefault();
    if (form.name.trim() === "" || busy.current) return;
    busy.current = true;
    setSaving(true);
    setError("");
    try {
      await saveRecord(createdId, {
        editedId: placeId,
        create: async () => (await createPlace(projectId, createFieldsOf(form))).place?.id,
        update: (id) => updatePlace(projectId, id, updateFieldsOf(form)),
        setPicture: form.picture ? (id) => updatePlace(projectId, id, { image_url: form.picture }) : undefined,
      });
      onSaved();
    } catch {
      setError("Failed to save place");
    } finally {
      busy.current = false;
      setSaving(false);
    }
  }

  async function onDeleteClick() {
    if (!placeId || deleting) return;
    if (!confirming) {
      setConfirming(true);
      return;
    }
    setDeleting(true);
    try {
      await deletePlace(projectId, placeId);
      onSaved();
    } catch {
      setError("Failed to delete place");
      setDeleting(false);
    }
  }

  if (loading) return <DialogLoading />;

  const title = editing ? "Edit Place" : "New Place";
  if (loadFailed) {
    return (
      <DialogFrame title={title} widthClass="max-w-md" onClose={onClose}>
        <LoadFailed message={error} onRetry={retryLoad} onClose={onClose} />
      </DialogFrame>
    );
  }

  const submitLabel = saving ? "Saving..." : editing ? "Save Changes" : "Create Place";
  return (
    <DialogFrame title={title} widthClass="max-w-md" onClose={onClose}>
      <form className="flex min-h-0 flex-1 flex-col" onSubmit={save}>
        <div className="flex-1 space-y-4 overflow-y-auto px-5 py-4">
          <div className="flex justify-center">
            <ImageUpload
              projectId={projectId}
              currentUrl={form.picture}
              onUploaded={(url) => setField("picture", url)}
              entityType="place"
              entityId={placeId ?? undefined}
              shape="rounded"
              size={240}
            />
          </div>
          <div>
            <label htmlFor="place-name" className={LABEL}>
              Name *
            </label>
            <input
              id="place-name"
              type="text"
              aria-required="true"
              className={FIELD}
              placeholder="Place name"
              value={form.name}
              onChange={(event) => setField("name", event.target.value)}
            />
          </div>
          <div>
            <label htmlFor="place-description" className={LABEL}>
              Description
            </label>
            <textarea
              id="place-description"
              rows={4}
              className={`${FIELD} resize-none`}
              placeholder="What is this place? What happens here?"
              value={form.description}
              onChange={(event) => setField("description", event.target.value)}
            />
          </div>
          <div>
            <label htmlFor="place-atmosphere" className={LABEL}>
              Atmosphere
            </label>
            <input
              id="place-atmosphere"
              type="text"
              className={FIELD}
              placeholder="e.g. eerie, bustling, serene, foreboding"
              value={form.atmosphere}
              onChange={(event) => setField("atmosphere", event.target.value)}
            />
          </div>
        </div>
        <div className="border-t border-blush px-5 py-3">
          {error && <p className="mb-2 text-xs text-red-600">{error}</p>}
          <div className="flex items-center gap-2">
            {editing && (
              <button
                type="button"
                disabled={deleting}
                className={confirming ? DANGER_ARMED_BUTTON : DANGER_BUTTON}
                onClick={onDeleteClick}
              >
                {deleting ? "Deleting..." : confirming ? "Confirm Delete" : "Delete"}
              </button>
            )}
            <span className="flex-1" />
            <button type="button" className={SECONDARY_BUTTON} onClick={onClose}>
              Cancel
            </button>
            <button type="submit" className={PRIMARY_BUTTON} disabled={saving || form.name.trim() === ""}>
              {submitLabel}
            </button>
          </div>
        </div>
      </form>
    </DialogFrame>
  );
}
