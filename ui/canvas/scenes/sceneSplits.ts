// A scene split at one of its blank lines, and a scene merged into another; both then reload the
// project.
import { mergeScenes, splitScene } from "../../api";
import type { SceneContext } from "./sceneContext";
import { splitPieces } from "./sceneRules";

/** `setSplitting` opens the split dialog for a scene (null closes it). */
export function createSceneSplits({ v }: SceneContext, setSplitting: (sceneId: string | null) => void) {
  return {
    requestSplit: (sceneId: string) => {
      const scene = v()
        .data()
        .scenes.find((item) => item.id === sceneId);
      if (scene && splitPieces(scene.content).length >= 2) setSplitting(sceneId);
    },
    split: (sceneId: string, paragraphIndex: number) => {
      setSplitting(null);
      splitScene(sceneId, paragraphIndex)
        .then(() => v().refetch())
        .catch((error) => console.error("Failed to split scene:", error));
    },
    mergeScene: (sceneId: string, targetSceneId: string) => {
      mergeScenes(sceneId, targetSceneId)
        .then(() => v().refetch())
        .catch((error) => console.error("Failed to merge scenes:", error));
    },
  };
}
