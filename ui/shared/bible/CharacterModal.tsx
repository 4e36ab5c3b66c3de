// Dialog that creates a character, or edits, deletes and relates a stored one. It never closes
// itself: its host closes it after `onClose`, or after `onSaved` and a reload of its own data.
import { useState } from "react";
import {
  createCharacter,
  createCharacterRelationship,
  deleteCharacter,
  deleteCharacterRelationship,
  getCharacter,
  listCharacterRelationships,
  updateCharacter,
} from "../../api/bible";
import type { Character, CharacterRelationship } from "../../api/records";
import { CharacterPersonalityTab } from "./CharacterPersonalityTab";
import { CharacterProfileTab } from "./CharacterProfileTab";
import {
  CharacterRelationshipsTab,
  EMPTY_RELATIONSHIP_DRAFT,
  type RelationshipDraft,
} from "./CharacterRelationshipsTab";
import { EMPTY_CHARACTER_FORM, createFieldsOf, formFromCharacter, updateFieldsOf } from "./characterForm";
import { DialogFooter, DialogFrame, DialogLoading, LoadFailed } from "./DialogFrame";
import { useEntityDialog } from "./useEntityDialog";

export interface CharacterModalProps {
  projectId: string;
  /** The character to edit; null, empty or absent opens the dialog for a new character. */
  characterId?: string | null;
  /** The project's characters: the choices for a relationship and the names it shows. */
  characters: readonly Character[];
  onClose: () => void;
  onSaved: () => void;
}

type Tab = "profile" | "personality" | "relationships";

const CHARACTER_TEXTS = {
  loadFailed: "Failed to load character data",
  saveFailed: "Failed to save character",
  deleteFailed: "Failed to delete character",
};

export function CharacterModal(props: CharacterModalProps) {
  // A fresh dialog per character: nothing typed for one, and no late reply about it, reaches another.
  return <CharacterDialog key={`${props.projectId}\n${props.characterId ?? ""}`} {...props} />;
}

function CharacterDialog({ projectId, characterId, characters, onClose, onSaved }: CharacterModalProps) {
  const editedId = characterId || null;
  const [tab, setTab] = useState<Tab>("profile");
  const [adding, setAdding] = useState(false);
  const [typedTrait, setTypedTrait] = useState("");
  const [relationships, setRelationships] = useState<CharacterRelationship[]>([]);
  const [draft, setDraftState] = useState<RelationshipDraft>(EMPTY_RELATIONSHIP_DRAFT);
  const dialog = useEntityDialog({
    projectId,
    editedId,
    emptyForm: EMPTY_CHARACTER_FORM,
    texts: CHARACTER_TEXTS,
    load: (id) => Promise.all([getCharacter(id), listCharacterRelationships(id)]),
    formOf: ([{ character }, { data }]) => {
      setRelationships(Array.isArray(data) ? data : []);
      return formFromCharacter(character);
    },
    canSave: (form) => form.name.trim() !== "",
    create: async (form) => (await createCharacter(projectId, createFieldsOf(form))).character?.id,
    update: (id, form) => updateCharacter(id, updateFieldsOf(form)),
    // The portrait alone, so the update touches no other column.
    setPicture: (form) => (form.portrait ? (id) => updateCharacter(id, { avatar_url: form.portrait }) : undefined),
    remove: (id) => deleteCharacter(id),
    onSaved,
  });
  const {
    form,
    setField,
    loading,
    loadFailed,
    retryLoad,
    saving,
    deleting,
    deleteArmed,
    error,
    setError,
    save,
    onDeleteClick,
  } = dialog;

  function setDraft(change: Partial<RelationshipDraft>) {
    setDraftState((previous) => ({ ...previous, ...change }));
  }

  async function addRelationship() {
    if (!editedId || draft.targetId === "" || adding) return;
    setAdding(true);
    try {
      const description = draft.description.trim();
      const { relationship } = await createCharacterRelationship(editedId, {
        target_character_id: draft.targetId,
        type: draft.type,
        ...(description ? { description } : {}),
      });
      setRelationships((previous) => [...previous, relationship]);
      setDraftState(EMPTY_RELATIONSHIP_DRAFT);
    } catch {
      setError("Failed to add relationship");
    } finally {
      setAdding(false);
    }
  }

  async function removeRelationship(relationshipId: string) {
    if (!editedId) return;
    try {
      await deleteCharacterRelationship(relationshipId);
      setRelationships((previous) => previous.filter((relationship) => relationship.id !== relationshipId));
    } catch {
      setError("Failed to delete relationship");
    }
  }

  if (loading) return <DialogLoading />;

  const title = editedId ? "Edit Character" : "New Character";
  if (loadFailed) {
    return (
      <DialogFrame title={title} widthClass="max-w-2xl" onClose={onClose}>
        <LoadFailed message={error} onRetry={retryLoad} onClose={onClose} />
      </DialogFrame>
    );
  }

  const tabs: { id: Tab; label: string }[] = [
    { id: "profile", label: "Profile" },
    { id: "personality", label: "Personality" },
    ...(editedId ? [{ id: "relationships" as const, label: "Relationships" }] : []),
  ];
  const submitLabel = saving ? "Saving..." : editedId ? "Save Changes" : "Create Character";

  return (
    <DialogFrame title={title} widthClass="max-w-2xl" onClose={onClose}>
      <div role="tablist" className="flex gap-4 border-b border-blush px-5">
        {tabs.map(({ id, label }) => (
          <button
            key={id}
            type="button"
            role="tab"
            aria-selected={tab === id}
            className={`-mb-px flex items-center gap-1.5 border-b-2 py-2 text-sm ${
              tab === id ? "border-warm-gold text-charcoal" : "border-transparent text-warm-gray hover:text-charcoal"
            }`}
            onClick={() => setTab(id)}
          >
            {label}
            {id === "relationships" && relationships.length > 0 && (
              <span
                data-testid="relationship-count"
                className="rounded-full bg-warm-gold/15 px-1.5 text-[10px] text-warm-gold"
              >
                {relationships.length}
              </span>
            )}
          </button>
        ))}
      </div>
      <form className="flex min-h-0 flex-1 flex-col" onSubmit={save}>
        <div className="flex-1 overflow-y-auto px-5 py-4">
          {tab === "profile" && <CharacterProfileTab projectId={projectId} form={form} setField={setField} />}
          {tab === "personality" && (
            <CharacterPersonalityTab
              form={form}
              setField={setField}
              typedTrait={typedTrait}
              setTypedTrait={setTypedTrait}
            />
          )}
          {tab === "relationships" && editedId && (
            <CharacterRelationshipsTab
              characterId={editedId}
              characters={characters}
              relationships={relationships}
              draft={draft}
              setDraft={setDraft}
              adding={adding}
              onAdd={addRelationship}
              onDelete={removeRelationship}
            />
          )}
        </div>
        <DialogFooter
          error={error}
          deletable={Boolean(editedId)}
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
