// The name a relationship card shows for the other character.
import type { Character, CharacterRelationship } from "../../api/records";

/** The joined name, else the name among the project's characters, else "Unknown". */
export function otherCharacterName(
  relationship: Pick<CharacterRelationship, "target_character_id" | "target_character_name">,
  characters: readonly Pick<Character, "id" | "name">[],
): string {
  if (relationship.target_character_name) return relationship.target_character_name;
  const known = characters.find((character) => character.id === relationship.target_character_id);
  return known?.name || "Unknown";
}
