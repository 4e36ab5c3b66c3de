// Scenes and chapters moved to another parent, and the scenes of a chapter put in a new order. The
// data changes at once; the stored sequence answered corrects the guess.
import { reparentChapter, reparentScene, resequenceChapterScenes } from "../../api";
import type { CanvasActions } from "../context/CanvasActionsContext";
import {
  endOfBook,
  endOfChapter,
  moveChapterToBook,
  moveSceneToChapter,
  patchChapter,
  patchScene,
  splitNodeId,
} from "../model";
import type { SceneContext } from "./sceneContext";
import { sequenceList } from "./sceneRules";

export function createSceneMoves({ v, failed, withStored }: SceneContext) {
  const moveScene = (sceneId: string, chapterId: string) => {
    v().setData((current) => {
      const moved = moveSceneToChapter(current, sceneId, chapterId);
      return patchScene(moved, sceneId, { sequence: endOfChapter(moved, chapterId, sceneId) });
    });
    withStored(sceneId, (storedId) =>
      reparentScene(storedId, chapterId).then((answer) => {
        if (answer?.scene) v().setData((current) => patchScene(current, storedId, { sequence: answer.scene.sequence }));
      }, failed("Failed to move scene:")),
    );
  };

  const moveChapter = (chapterId: string, bookId: string) => {
    v().setData((current) => {
      const moved = moveChapterToBook(current, chapterId, bookId);
      return patchChapter(moved, chapterId, { sequence: endOfBook(moved, bookId, chapterId) });
    });
    reparentChapter(chapterId, bookId).then((answer) => {
      if (answer?.chapter)
        v().setData((current) => patchChapter(current, chapterId, { sequence: answer.chapter.sequence }));
    }, failed("Failed to move chapter:"));
  };

  const actions: Partial<CanvasActions> = {
    onChapterReassign: (sceneId, chapterId) => moveScene(sceneId, chapterId),
  };

  return {
    actions,
    onReparent: (nodeId: string, kind: string, parentNodeId: string) => {
      const { id } = splitNodeId(nodeId);
      const parent = splitNodeId(parentNodeId).id;
      if (kind === "scene") moveScene(id, parent);
      else moveChapter(id, parent);
    },
    onReorderScenes: (chapterId: string, sceneIds: string[]) => {
      const list = sequenceList(sceneIds);
      const order = new Map(list.map((entry) => [entry.scene_id, entry.sequence]));
      v().setData((current) => ({
        ...current,
        scenes: current.scenes.map((scene) =>
          scene.chapter_id === chapterId && order.has(scene.id)
            ? { ...scene, sequence: order.get(scene.id) ?? scene.sequence }
            : scene,
        ),
      }));
      resequenceChapterScenes(chapterId, list).catch(failed("Failed to reorder scenes:"));
    },
  };
}
