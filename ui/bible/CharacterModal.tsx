// Dialog that creates a character, or edits, deletes and relates a stored one. It never closes
// itself: its host closes it after `onClose`, or after `onSaved` and a reload of its own data.
import { useEffect, useRef, useState, type FormEvent } from "react";
import {
  createCharacter,
  createCharacterRelationship,
  deleteCharacter,
  deleteCharacterRelationship,
  getCharacter,
  listCharacterRelationships,
  updateCharacter,
} from "../api/bible";
import type { Character, CharacterRelationship } from "../api/records";
import { saveRecord } from "../shell/saveRecord";
import { CharacterPersonalityTab } from "./CharacterPersonalityTab";
import { CharacterProfileTab } from "./CharacterProfileTab";
import {
  CharacterRelationshipsTab,
  EMPTY_RELATIONSHIP_DRAFT,
  type RelationshipDraft,
} from "./CharacterRelationshipsTab";
import {
  EMPTY_CHARACTER_FORM,
  createFieldsOf,
  formFromCharacter,
  updateFieldsOf,
  type CharacterForm,
} from "./characterForm";
import {
  DANGER_ARMED_BUTTON,
  DANGER_BUTTON,
  DialogFrame,
  DialogLoading,
  LoadFailed,
  PRIMARY_BUTTON,
  SECONDARY_BUTTON,
} from "./DialogFrame";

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

export function CharacterModal(props: CharacterModalProps) {
  // A fresh dialog per character: nothing typed for one, and no late reply about it, reaches another.
  return <CharacterDialog key={`${props.projectId}\n${props.characterId ?? ""}`} {...props} />;
}

function CharacterDialog({ projectId, characterId, characters, onClose, onSaved }: CharacterModalProps) {
  const editedId = characterId || null;
  const [tab, setTab] = useState<Tab>("profile");
  const [loading, setLoading] = useState(editedId !== null);
  const [loadFailed, setLoadFailed] = useState(false);
  const [loadAttempt, setLoadAttempt] = useState(0);
  const [saving, setSaving] = useState(false);
  const [deleting, setDeleting] = useState(false);
  const [deleteArmed, setDeleteArmed] = useState(false);
  const [adding, setAdding] = useState(false);
  const [error, setError] = useState("");
  const [form, setForm] = useState<CharacterForm>(EMPTY_CHARACTER_FORM);
  const [typedTrait, setTypedTrait] = useState("");
  const [relationships, setRelationships] = useState<CharacterRelationship[]>([]);
  const [draft, setDraftState] = useState<RelationshipDraft>(EMPTY_RELATIONSHIP_DRAFT);
  // The id of a character this dialog created: a later save updates it instead of creating another.
  const createdId = useRef<string | null>(null);
  const busy = useRef(false);

  useEffect(() => {
    if (!editedId) return;
    let current = true;
    Promise.all([getCharacter(projectId, editedId), listCharacterRelationships(projectId, editedId)]).then(
      ([{ character }, { data }]) => {
        if (!current) return;
        setForm(formFromCharacter(character));
        setRelationships(Array.isArray(data) ? data : []);
        setLoading(false);
      },
      () => {
        if (!current) return;
        setError("Failed to load character data");
        setLoadFailed(true);
        setLoading(false);
      },
    );
    return () => {
      current = false;
    };
  }, [projectId, editedId, loadAttempt]);

  function retryLoad() {
    setError("");
    setLoadFailed(false);
    setLoading(true);
    setLoadAttempt((attempt) => attempt + 1);
  }

  function setField<K extends keyof CharacterForm>(key: K, value: CharacterForm[K]) {
    setForm((previous) => ({ ...previous, [key]: value }));
  }

  function setDraft(change: Partial<RelationshipDraft>) {
    setDraftState((previous) => ({ ...previous, ...change }));
  }

  async function save(event: FormEvent) {
    event.preventDefault();
    if (form.name.trim() === "" || busy.current) return;
    busy.current = true;
    setSaving(true);
    setError("");
    try {
      await saveRecord(createdId, {
        editedId,
        create: async () => (await createCharacter(projectId, createFieldsOf(form))).character?.id,
        update: (id) => updateCharacter(projectId, id, updateFieldsOf(form)),
        // The portrait alone, so the update touches no other column.
        setPicture: form.portrait ? (id) => updateCharacter(projectId, id, { avatar_url: form.portrait }) : undefined,
      });
      onSaved();
    } catch {
      setError("Failed to save character");
    } finally {
      busy.current = false;
      setSaving(false);
    }
  }

  async function onDeleteClick() {
    if (!editedId || deleting) return;
    if (!deleteArmed) {
      setDeleteArmed(true);
      return;
    }
    setDeleting(true);
    try {
      await deleteCharacter(projectId, editedId);
      // Stays in the deleting state until the host closes the dialog.
      onSaved();
    } catch {
      setError("Failed to delete character");
      setDeleting(false);
    }
  }

  async function addRelationship() {
    if (!editedId || draft.targetId === "" || adding) return;
    setAdding(true);
    try {
      const description = draft.description.trim();
      const { relationship } = await createCharacterRelationship(projectId, editedId, {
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
      await deleteCharacterRelationship(projectId, editedId, relationshipId);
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
              <span data-testid="relationship-count" className="rounded-full bg-warm-gold/15 px-1.5 text-[10px] text-warm-gold">
                {relationships.length}
              </span>
            )}
          </button>
        ))}
      </div>
      <form className="flex min-h-0 flex-1 flex-col" onSubmit={save}>
        <div className="flex-1 overflow-y-auto px-5 py-4">
          {tab === "profile" && (
            <CharacterProfileTab projectId={projectId} characterId={editedId} form={form} setField={setField} />
          )}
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
        <div className="border-t border-blush px-5 py-3">
          {error && <p className="mb-2 text-xs text-red-600">{error}</p>}
          <div className="flex items-center gap-2">
            {editedId && (
              <button
                type="button"
                disabled={deleting}
                className={deleteArmed ? DANGER_ARMED_BUTTON : DANGER_BUTTON}
                onClick={onDeleteClick}
              >
                {deleting ? "Deleting..." : deleteArmed ? "Confirm Delete" : "Delete"}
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
