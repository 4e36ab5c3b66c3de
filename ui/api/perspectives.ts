// Perspectives of a scene and their links to the story bible.
import { call, present } from "./commandMap";
import type { PerspectiveFields } from "./fields";
import type { Perspective, PerspectiveDetail } from "./records";

export async function createPerspective(
  sceneId: string,
  fields: PerspectiveFields,
): Promise<{ perspective: Perspective }> {
  const perspective = await call("create_perspective", {
    sceneId,
    ...present("bookId", fields.book_id),
    ...present("chapterId", fields.chapter_id),
    title: fields.title ?? null,
    povCharacterId: fields.pov_character_id ?? null,
    mood: fields.mood ?? null,
    timeOfDay: fields.time_of_day ?? null,
    status: fields.status ?? null,
    ...present("content", fields.content ?? undefined),
  });
  return { perspective };
}

export async function updatePerspective(
  perspectiveId: string,
  fields: PerspectiveFields,
): Promise<{ perspective: Perspective }> {
  const perspective = await call("update_perspective", {
    id: perspectiveId,
    ...present("title", fields.title),
    ...present("content", fields.content),
    ...present("aiSummary", fields.ai_summary),
    ...present("povCharacterId", fields.pov_character_id),
    ...present("mood", fields.mood),
    ...present("timeOfDay", fields.time_of_day),
    ...present("status", fields.status),
    ...present("chapterId", fields.chapter_id),
  });
  return { perspective };
}

export function deletePerspective(perspectiveId: string): Promise<null> {
  return call("delete_perspective", { id: perspectiveId });
}

export async function listPerspectives(sceneId: string): Promise<{ data: Perspective[] }> {
  return { data: await call("list_perspectives", { sceneId }) };
}

export async function getPerspective(perspectiveId: string): Promise<{ perspective: PerspectiveDetail }> {
  return { perspective: await call("get_perspective", { perspectiveId }) };
}

export function assignCharacterToPerspective(perspectiveId: string, characterId: string): Promise<null> {
  return call("assign_character_to_perspective", { perspectiveId, characterId });
}

export function assignPlaceToPerspective(perspectiveId: string, placeId: string): Promise<null> {
  return call("assign_place_to_perspective", { perspectiveId, placeId });
}

export function unassignCharacterFromPerspective(perspectiveId: string, characterId: string): Promise<null> {
  return call("unassign_character_from_perspective", { perspectiveId, characterId });
}

export function unassignPlaceFromPerspective(perspectiveId: string, placeId: string): Promise<null> {
  return call("unassign_place_from_perspective", { perspectiveId, placeId });
}
