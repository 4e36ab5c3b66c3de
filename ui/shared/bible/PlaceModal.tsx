// Dialog that creates a place or edits and deletes a stored one. It never closes itself: its host
// closes it after `onClose`, or after `onSaved` and a reload of its own data.
import { createPlace, deletePlace, getPlace, updatePlace } from "../../api/bible";
import { ImageUpload } from "../ImageUpload";
import { DialogFooter, DialogFrame, DialogLoading, FIELD, LABEL, LoadFailed } from "./DialogFrame";
import { EMPTY_PLACE_FORM, createFieldsOf, formFromPlace, updateFieldsOf } from "./placeForm";
import { useEntityDialog } from "./useEntityDialog";

const PLACE_TEXTS = {
  loadFailed: "Failed to load place data",
  saveFailed: "Failed to save place",
  deleteFailed: "Failed to delete place",
};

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
  const editedId = placeId || null;
  const editing = editedId !== null;
  const { form, setField, loading, loadFailed, retryLoad, saving, deleting, deleteArmed, error, save, onDeleteClick } =
    useEntityDialog({
      projectId,
      editedId,
      emptyForm: EMPTY_PLACE_FORM,
      texts: PLACE_TEXTS,
      load: (id) => getPlace(id),
      formOf: ({ place }) => formFromPlace(place),
      canSave: (fields) => fields.name.trim() !== "",
      create: async (fields) => (await createPlace(projectId, createFieldsOf(fields))).place?.id,
      update: (id, fields) => updatePlace(id, updateFieldsOf(fields)),
      setPicture: (fields) => (fields.picture ? (id) => updatePlace(id, { image_url: fields.picture }) : undefined),
      remove: (id) => deletePlace(id),
      onSaved,
    });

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
        <DialogFooter
          error={error}
          deletable={Boolean(editing)}
          deleting={deleting}
          deleteArmed={deleteArmed}
          onDeleteClick={onDeleteClick}
          onClose={onClose}
          saveDisabled={saving || form.name.trim() === ""}
          submitLabel={submitLabel}
        />
      </form>
    </DialogFrame>
  );
}
