// The character dialog's fields as the author edits them, and how they become the wrappers' fields.
import type { CharacterFields } from "../../api/fields";
import type { Character } from "../../api/records";

export const CHARACTER_ROLES = ["Protagonist", "Antagonist", "Supporting", "Minor"] as const;
export const RELATIONSHIP_TYPES = ["Ally", "Rival", "Family", "Romantic", "Mentor", "Student", "Other"] as const;

export interface CharacterForm {
  name: string;
  role: string;
  description: string;
  appearance: string;
  backstory: string;
  traits: string[];
  /** Image reference of the portrait, or null for none. */
  portrait: string | null;
}

export const EMPTY_CHARACTER_FORM: CharacterForm = {
  name: "",
  role: "Supporting",
  description: "",
  appearance: "",
  backstory: "",
  traits: [],
  portrait: null,
};

export function formFromCharacter(character: Character): CharacterForm {
  return {
    name: character.name ?? "",
    role: character.role || "Supporting",
    description: character.description ?? "",
    appearance: character.appearance ?? "",
    backstory: character.backstory ?? "",
    traits: Array.isArray(character.traits) ? character.traits : [],
    portrait: character.avatar_url || null,
  };
}

/** Every field, for a stored character: an emptied text is null, so it clears what was stored. */
export function updateFieldsOf(form: CharacterForm): CharacterFields {
  return {
    name: form.name.trim(),
    role: form.role,
    description: form.description.trim() || null,
    appearance: form.appearance.trim() || null,
    backstory: form.backstory.trim() || null,
    traits: form.traits,
    avatar_url: form.portrait,
  };
}

/** The fields of a new character: empty texts are left out. The portrait follows by an update. */
export function createFieldsOf(form: CharacterForm): CharacterFields {
  const fields: CharacterFields = { name: form.name.trim(), role: form.role, traits: form.traits };
  const description = form.description.trim();
  const appearance = form.appearance.trim();
  const backstory = form.backstory.trim();
  if (description) fields.description = description;
  if (appearance) fields.appearance = appearance;
  if (backstory) fields.backstory = backstory;
  return fields;
}
