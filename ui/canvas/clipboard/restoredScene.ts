// What an undone scene deletion puts back besides the card: the scene's old place in its chapter and
// its perspectives with their text and links. The text of a perspective is not in the canvas data, so
// it is read before the scene's delete is sent.
import {
  assignCharacterToPerspective,
  assignPlaceToPerspective,
  createPerspective,
  getPerspective,
  updatePerspective,
} from "../../api/perspectives";
import type { FullCanvasData, Perspective, SceneSequence } from "../../api/records";
import { resequenceChapterScenes } from "../../api/scenes";

export interface DeletedPerspective {
  perspective: Perspective;
  characterIds: string[];
  placeIds: string[];
  /** Read before the delete; null when that read failed. */
  content: string | null;
}

export interface SceneRestoreFacts {
  /** The chapter's stored order when the scene went, the scene among them. */
  chapterOrder: SceneSequence[];
  perspectives: DeletedPerspective[];
}

/** The facts to keep for a scene about to be deleted (its perspectives' text still unread). */
export function sceneRestoreFacts(data: FullCanvasData, sceneId: string): SceneRestoreFacts | null {
  const scene = data.scenes.find((item) => item.id === sceneId);
  if (!scene) return null;
  const chapterOrder = data.scenes
    .filter((item) => item.chapter_id === scene.chapter_id)
    .map((item) => ({ scene_id: item.id, sequence: item.sequence }));
  const perspectives = data.perspectives
    .filter((item) => item.scene_id === sceneId)
    .map((perspective) => ({
      perspective: { ...perspective },
      characterIds: data.perspective_characters.flatMap((link) =>
        link.perspective_id === perspective.id && link.character_id ? [link.character_id] : [],
      ),
      placeIds: data.perspective_places.flatMap((link) =>
        link.perspective_id === perspective.id && link.place_id ? [link.place_id] : [],
      ),
      content: null,
    }));
  return { chapterOrder, perspectives };
}

/** Reads the perspectives' text into `facts`; never rejects, so the delete can always follow. */
export async function readPerspectiveTexts(facts: SceneRestoreFacts): Promise<void> {
  await Promise.all(
    facts.perspectives.map(async (item) => {
      try {
        item.content = (await getPerspective(item.perspective.id)).perspective.content;
      } catch (error) {
        console.warn("Could not keep a perspective's text for undo:", error);
      }
    }),
  );
}

/**
 * The chapter's order with the restored scene back at its old number: scenes that were there keep
 * their old numbers, scenes added since follow after the largest, in their present order.
 */
export function restoredOrder(
  oldOrder: readonly SceneSequence[],
  oldId: string,
  restoredId: string,
  present: readonly SceneSequence[],
): SceneSequence[] {
  const old = new Map(oldOrder.map((item) => [item.scene_id, item.sequence]));
  const restoredSequence = old.get(oldId);
  let next = Math.max(-1, ...oldOrder.map((item) => item.sequence)) + 1;
  const result: SceneSequence[] = [];
  for (const item of [...present].sort((a, b) => a.sequence - b.sequence)) {
    if (item.scene_id === restoredId && restoredSequence !== undefined) {
      result.push({ scene_id: item.scene_id, sequence: restoredSequence });
    } else if (old.has(item.scene_id)) {
      result.push({ scene_id: item.scene_id, sequence: old.get(item.scene_id)! });
    } else {
      result.push({ scene_id: item.scene_id, sequence: next++ });
    }
  }
  return result;
}

/** Puts the restored scene back in its place and its perspectives back on it; local data follows. */
export async function restoreSceneFacts(
  facts: SceneRestoreFacts,
  oldId: string,
  restoredId: string,
  data: () => FullCanvasData,
  setData: (change: (data: FullCanvasData) => FullCanvasData) => void,
): Promise<void> {
  const current = data();
  const chapterId = current.scenes.find((item) => item.id === restoredId)?.chapter_id;
  if (chapterId) {
    const present = current.scenes
      .filter((item) => item.chapter_id === chapterId)
      .map((item) => ({ scene_id: item.id, sequence: item.sequence }));
    const order = restoredOrder(facts.chapterOrder, oldId, restoredId, present);
    await resequenceChapterScenes(chapterId, order);
    const numbers = new Map(order.map((item) => [item.scene_id, item.sequence]));
    setData((value) => ({
      ...value,
      scenes: value.scenes.map((scene) =>
        numbers.has(scene.id) ? { ...scene, sequence: numbers.get(scene.id)! } : scene,
      ),
    }));
  }
  for (const item of facts.perspectives) {
    const { perspective: old } = item;
    const { perspective } = await createPerspective(restoredId, {
      book_id: old.book_id,
      chapter_id: old.chapter_id,
      title: old.title,
      pov_character_id: old.pov_character_id,
      mood: old.mood,
      time_of_day: old.time_of_day,
      status: old.status,
      // Created with its text, so the text put back is not taken for words written today.
      ...(item.content !== null ? { content: item.content } : {}),
    });
    const { perspective: filled } = await updatePerspective(perspective.id, { ai_summary: old.ai_summary });
    await Promise.all([
      ...item.characterIds.map((id) => assignCharacterToPerspective(perspective.id, id)),
      ...item.placeIds.map((id) => assignPlaceToPerspective(perspective.id, id)),
    ]);
    setData((value) => ({
      ...value,
      perspectives: [...value.perspectives, { ...old, ...filled, id: perspective.id, scene_id: restoredId }],
      perspective_characters: [
        ...value.perspective_characters,
        ...item.characterIds.map((id) => ({ perspective_id: perspective.id, character_id: id })),
      ],
      perspective_places: [
        ...value.perspective_places,
        ...item.placeIds.map((id) => ({ perspective_id: perspective.id, place_id: id })),
      ],
    }));
  }
}
