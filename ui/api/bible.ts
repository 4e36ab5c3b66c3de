// Characters, their relationships, and places.
import { call, present } from "./commandMap";
import type { CharacterFields, PlaceFields, RelationshipFields } from "./fields";
import type { Character, CharacterRelationship, Place } from "./records";

export async function listCharacters(projectId: string): Promise<{ data: Character[] }> {
  return { data: await call("list_characters", { projectId }) };
}

export async function createCharacter(projectId: string, fields: CharacterFields): Promise<{ character: Character }> {
  // A portrait is attached by a later update, never on creation.
  const character = await call("create_character", {
    projectId,
    name: fields.name,
    role: fields.role ?? null,
    description: fields.description ?? null,
    appearance: fields.appearance ?? null,
    traits: fields.traits ?? null,
    backstory: fields.backstory ?? null,
  });
  return { character };
}

export async function getCharacter(characterId: string): Promise<{ character: Character }> {
  return { character: await call("get_character", { id: characterId }) };
}

export async function updateCharacter(characterId: string, fields: CharacterFields): Promise<{ character: Character }> {
  const character = await call("update_character", {
    id: characterId,
    ...present("name", fields.name),
    ...present("role", fields.role),
    ...present("description", fields.description),
    ...present("appearance", fields.appearance),
    ...present("traits", fields.traits),
    ...present("backstory", fields.backstory),
    ...present("avatarUrl", fields.avatar_url),
  });
  return { character };
}

export function deleteCharacter(characterId: string): Promise<null> {
  return call("delete_character", { id: characterId });
}

export async function listCharacterRelationships(characterId: string): Promise<{ data: CharacterRelationship[] }> {
  return { data: await call("list_character_relationships", { characterId }) };
}

export async function createCharacterRelationship(
  characterId: string,
  fields: RelationshipFields,
): Promise<{ relationship: CharacterRelationship }> {
  const relationship = await call("create_character_relationship", {
    characterId,
    ...present("targetCharacterId", fields.target_character_id),
    ...present("relType", fields.type),
    description: fields.description ?? null,
  });
  return { relationship };
}

export async function updateCharacterRelationship(
  relationshipId: string,
  fields: RelationshipFields,
): Promise<{ relationship: CharacterRelationship }> {
  const relationship = await call("update_character_relationship", {
    id: relationshipId,
    ...present("relType", fields.type),
    ...present("description", fields.description),
  });
  return { relationship };
}

export function deleteCharacterRelationship(relationshipId: string): Promise<null> {
  return call("delete_character_relationship", { id: relationshipId });
}

export async function listPlaces(projectId: string): Promise<{ data: Place[] }> {
  return { data: await call("list_places", { projectId }) };
}

export async function createPlace(projectId: string, fields: PlaceFields): Promise<{ place: Place }> {
  const place = await call("create_place", {
    projectId,
    name: fields.name,
    description: fields.description ?? null,
    atmosphere: fields.atmosphere ?? null,
    imageUrl: fields.image_url ?? null,
  });
  return { place };
}

export async function getPlace(placeId: string): Promise<{ place: Place }> {
  return { place: await call("get_place", { id: placeId }) };
}

export async function updatePlace(placeId: string, fields: PlaceFields): Promise<{ place: Place }> {
  const place = await call("update_place", {
    id: placeId,
    ...present("name", fields.name),
    ...present("description", fields.description),
    ...present("atmosphere", fields.atmosphere),
    ...present("imageUrl", fields.image_url),
  });
  return { place };
}

export function deletePlace(placeId: string): Promise<null> {
  return call("delete_place", { id: placeId });
}
