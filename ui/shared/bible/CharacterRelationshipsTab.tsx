// Relationships tab of the character dialog: one card per relationship and the form that adds one.
// Both act at once through their own commands; the dialog owns the list, the draft and the calls.
import { Trash2 } from "lucide-react";
import type { Character, CharacterRelationship } from "../../api/records";
import { RELATIONSHIP_TYPES } from "./characterForm";
import { FIELD, LABEL, PRIMARY_BUTTON, SECONDARY_BUTTON } from "./DialogFrame";
import { otherCharacterName } from "./relationshipName";

export interface RelationshipDraft {
  open: boolean;
  /** The other character's id; empty while none is chosen. */
  targetId: string;
  type: string;
  description: string;
}

export const EMPTY_RELATIONSHIP_DRAFT: RelationshipDraft = { open: false, targetId: "", type: "Ally", description: "" };

export interface CharacterRelationshipsTabProps {
  characterId: string;
  characters: readonly Character[];
  relationships: readonly CharacterRelationship[];
  draft: RelationshipDraft;
  setDraft: (change: Partial<RelationshipDraft>) => void;
  adding: boolean;
  onAdd: () => void;
  onDelete: (relationshipId: string) => void;
}

export function CharacterRelationshipsTab({
  characterId,
  characters,
  relationships,
  draft,
  setDraft,
  adding,
  onAdd,
  onDelete,
}: CharacterRelationshipsTabProps) {
  const choices = characters.filter((character) => character.id !== characterId);

  return (
    <div className="space-y-3">
      {relationships.length === 0 && !draft.open && (
        <p className="text-sm italic text-soft-gray">No relationships yet. Add connections between characters.</p>
      )}
      {relationships.length > 0 && (
        <ul className="space-y-2">
          {relationships.map((relationship) => (
            <li
              key={relationship.id}
              data-testid="relationship-card"
              className="flex items-start gap-3 rounded-lg border border-blush bg-warm-white px-3 py-2"
            >
              <div className="min-w-0 flex-1">
                <div className="flex items-center gap-2">
                  <span className="truncate text-sm font-medium text-charcoal">
                    {otherCharacterName(relationship, characters)}
                  </span>
                  <span className="rounded-full bg-warm-gold/10 px-2 py-0.5 text-[10px] uppercase tracking-wide text-warm-gold">
                    {relationship.type}
                  </span>
                </div>
                {relationship.description && (
                  <p className="mt-1 line-clamp-2 text-xs text-warm-gray">{relationship.description}</p>
                )}
              </div>
              <button
                type="button"
                aria-label="Delete relationship"
                className="rounded p-1 text-soft-gray hover:bg-red-50 hover:text-red-600"
                onClick={() => onDelete(relationship.id)}
              >
                <Trash2 size={14} />
              </button>
            </li>
          ))}
        </ul>
      )}
      {draft.open ? (
        <div
          role="group"
          aria-label="Add relationship"
          className="space-y-3 rounded-lg border border-blush bg-cream/50 p-3"
        >
          <div>
            <label htmlFor="relationship-target" className={LABEL}>
              Character
            </label>
            <select
              id="relationship-target"
              className={FIELD}
              value={draft.targetId}
              onChange={(event) => setDraft({ targetId: event.target.value })}
            >
              <option value="">Select a character...</option>
              {choices.map((character) => (
                <option key={character.id} value={character.id}>
                  {character.name}
                </option>
              ))}
            </select>
          </div>
          <div>
            <label htmlFor="relationship-type" className={LABEL}>
              Relationship Type
            </label>
            <select
              id="relationship-type"
              className={FIELD}
              value={draft.type}
              onChange={(event) => setDraft({ type: event.target.value })}
            >
              {RELATIONSHIP_TYPES.map((type) => (
                <option key={type} value={type}>
                  {type}
                </option>
              ))}
            </select>
          </div>
          <div>
            <label htmlFor="relationship-description" className={LABEL}>
              Description
            </label>
            <textarea
              id="relationship-description"
              rows={2}
              className={`${FIELD} resize-none`}
              placeholder="Describe the relationship..."
              value={draft.description}
              onChange={(event) => setDraft({ description: event.target.value })}
            />
          </div>
          <div className="flex justify-end gap-2">
            <button type="button" className={SECONDARY_BUTTON} onClick={() => setDraft({ open: false })}>
              Cancel
            </button>
            <button type="button" className={PRIMARY_BUTTON} disabled={draft.targetId === "" || adding} onClick={onAdd}>
              {adding ? "Adding..." : "Add"}
            </button>
          </div>
        </div>
      ) : (
        <button
          type="button"
          className="w-full rounded-lg border border-dashed border-blush py-2 text-sm text-warm-gray hover:border-warm-gold hover:text-warm-gold"
          onClick={() => setDraft({ open: true })}
        >
          + Add Relationship
        </button>
      )}
    </div>
  );
}
