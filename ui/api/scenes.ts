// Scenes, their moves, and the links between scenes and the story bible.
import { call, present } from "./commandMap";
import type { SceneFields } from "./fields";
import type { Scene, SceneDetail, SceneSequence } from "./records";

export async function createScene(chapterId: string, fields: SceneFields): Promise<{ scene: Scene }> {
  const scene = await call("create_scene", {
    chapterId,
    title: fields.title,
    content: fields.content ?? null,
    mood: fields.mood ?? null,
    timeOfDay: fields.time_of_day ?? null,
    status: fields.status ?? null,
    povCharacterId: fields.pov_character_id ?? null,
    imageUrl: fields.image_url ?? null,
  });
  return { scene };
}

export async function listProjectScenes(projectId: string): Promise<{ data: Scene[] }> {
  return { data: await call("list_project_scenes", { projectId }) };
}

export async function listChapterScenes(chapterId: string): Promise<{ data: Scene[] }> {
  return { data: await call("list_scenes", { chapterId }) };
}

export async function getScene(sceneId: string): Promise<{ scene: SceneDetail }> {
  return { scene: await call("get_scene", { sceneId }) };
}

export function updateScene(sceneId: string, fields: SceneFields): Promise<null> {
  return call("update_scene", {
    id: sceneId,
    ...present("title", fields.title),
    ...present("status", fields.status),
    ...present("mood", fields.mood),
    ...present("timeOfDay", fields.time_of_day),
    ...present("povCharacterId", fields.pov_character_id),
    ...present("aiSummary", fields.ai_summary),
    ...present("imageUrl", fields.image_url),
    // A null text is left out like an absent one: this wrapper never clears a scene's text.
    ...present("content", fields.content ?? undefined),
  });
}

export function deleteScene(sceneId: string): Promise<null> {
  return call("delete_scene", { id: sceneId });
}

export function splitScene(sceneId: string, paragraphIndex: number) {
  return call("split_scene", { sceneId, paragraphIndex });
}

export function mergeScenes(sceneId: string, targetSceneId: string) {
  return call("merge_scenes", { sceneId, targetSceneId });
}

export function reparentScene(sceneId: string, targetChapterId: string) {
  return call("reparent_scene", { sceneId, targetChapterId });
}

export function resequenceChapterScenes(chapterId: string, scenes: SceneSequence[]) {
  return call("resequence_chapter_scenes", { chapterId, scenes });
}

export function assignCharacterToScene(sceneId: string, characterId: string): Promise<null> {
  return call("assign_character_to_scene", { sceneId, characterId });
}

export function unassignCharacterFromScene(sceneId: string, characterId: string): Promise<null> {
  return call("unassign_character_from_scene", { sceneId, characterId });
}

export function assignPlaceToScene(sceneId: string, placeId: string): Promise<null> {
  return call("assign_place_to_scene", { sceneId, placeId });
}

export function unassignPlaceFromScene(sceneId: string, placeId: string): Promise<null> {
  return call("unassign_place_from_scene", { sceneId, placeId });
}
