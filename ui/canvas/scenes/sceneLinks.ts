// Lines between scene cards: joining two scenes from a card, a line drawn on the surface, and the
// perspective offered when the two scenes lie in different books (or asked for from the menu).
import { createPerspective } from "../../api";
import { newUuid } from "../../shared/newUuid";
import type { CanvasActions } from "../context/CanvasActionsContext";
import { sideHandles, splitNodeId, type Side } from "../model";
import type { SceneContext } from "./sceneContext";
import { perspectiveOffer, type PerspectiveOffer } from "./sceneRules";

export function createSceneLinks({ v }: SceneContext, offer: (found: PerspectiveOffer) => void) {
  const checkOffer = (sceneA: string, sceneB: string) => {
    const found = perspectiveOffer(v().data(), sceneA, sceneB);
    if (found) offer(found);
  };

  const actions: Partial<CanvasActions> = {
    onConnectScenes: async (givenId: string, givenNeighbourId: string, side: Side) => {
      v().cancelPositionSave();
      const sceneId = await v().pending.whenStored(givenId);
      const neighbourId = await v().pending.whenStored(givenNeighbourId);
      if (!sceneId || !neighbourId) return;
      const handles = sideHandles(sceneId, neighbourId, side);
      const exists = v()
        .data()
        .connections.some(
          (item) =>
            item.from_type === "scene" &&
            item.from_id === sceneId &&
            item.to_type === "scene" &&
            item.to_id === neighbourId,
        );
      if (!exists) {
        v().setData((current) => ({
          ...current,
          connections: [
            ...current.connections,
            {
              id: `temp-conn-${newUuid()}`,
              project_id: v().projectId,
              from_type: "scene",
              from_id: sceneId,
              to_type: "scene",
              to_id: neighbourId,
              connection_type: "scene_to_scene",
              label: null,
              source_handle: handles.source_handle,
              target_handle: handles.target_handle,
            },
          ],
        }));
        v().saveConnectionsNow();
      }
      const ok = await v().connectionsSettled();
      if (!ok) {
        console.error("Failed to connect scenes:", "the connection list was not stored");
        return;
      }
      await v().refetch();
      checkOffer(sceneId, neighbourId);
    },
  };

  const onNewConnection = (source: string, target: string) => {
    const from = splitNodeId(source);
    const to = splitNodeId(target);
    if (from.kind !== "scene" || to.kind !== "scene") return;
    checkOffer(from.id, to.id);
    void v()
      .connectionsSettled()
      .then(() => v().refetch())
      .catch((error) => console.error("Failed to resequence after connection:", error));
  };

  return {
    actions,
    onNewConnection,
    addPerspective: (sceneId: string, bookId: string, chapterId: string) => {
      createPerspective(sceneId, { book_id: bookId, chapter_id: chapterId })
        .then(() => v().refetch())
        .catch((error) => console.error("Failed to add perspective:", error));
    },
  };
}
