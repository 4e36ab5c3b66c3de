// Inline edits from a scene card: its fields (to the perspective the card shows, if any), its
// character and place links, which perspective it shows, and opening it in the editor.
import {
  assignCharacterToPerspective,
  assignCharacterToScene,
  assignPlaceToPerspective,
  assignPlaceToScene,
  unassignCharacterFromPerspective,
  unassignCharacterFromScene,
  unassignPlaceFromPerspective,
  unassignPlaceFromScene,
} from "../../api";
import type { Perspective, PerspectiveFields, Scene, SceneFields } from "../../api";
import type { CanvasActions } from "../context/CanvasActionsContext";
import { patchPerspective, patchScene, toggleSceneCharacter, toggleScenePlace, togglePerspectiveLink } from "../model";
import { perspectiveFieldSaves, sceneFieldSaves } from "../../api/fieldSaves";
import { bookOf, type SceneContext } from "./sceneContext";
import { nextShownPerspective } from "./sceneRules";

type SceneField = "title" | "ai_summary" | "mood" | "time_of_day" | "status";

export function createSceneEdits({ v, serial, failed, withStored }: SceneContext) {
  const editField = (sceneId: string, field: SceneField, value: string) => {
    const data = v().data();
    const scene = data.scenes.find((item) => item.id === sceneId);
    if (!scene || !bookOf(data, scene)) return;
    const cleared = field === "title" || field === "status" ? value : value === "" ? null : value;
    const perspectiveId = v().shown.get(sceneId);
    const perspective = perspectiveId ? data.perspectives.find((item) => item.id === perspectiveId) : undefined;
    if (perspective) {
      v().setData((current) => patchPerspective(current, perspective.id, { [field]: cleared } as Partial<Perspective>));
      perspectiveFieldSaves.push(perspective.id, { [field]: cleared } as PerspectiveFields);
      return;
    }
    v().setData((current) => patchScene(current, sceneId, { [field]: cleared } as Partial<Scene>));
    withStored(sceneId, async (storedId) => sceneFieldSaves.push(storedId, { [field]: cleared } as SceneFields));
  };

  /** From a card: to the perspective it shows, if any; from the menu (`ofScene`): to the scene itself. */
  const toggle = (kind: "character" | "place", sceneId: string, entityId: string, add: boolean, ofScene = false) => {
    const perspectiveId = ofScene ? undefined : v().shown.get(sceneId);
    const data = v().data();
    if (perspectiveId && data.perspectives.some((item) => item.id === perspectiveId)) {
      v().setData((current) => togglePerspectiveLink(current, perspectiveId, kind, entityId, add));
      const send =
        kind === "character"
          ? add
            ? assignCharacterToPerspective
            : unassignCharacterFromPerspective
          : add
            ? assignPlaceToPerspective
            : unassignPlaceFromPerspective;
      void serial(`perspective:${perspectiveId}:${kind}:${entityId}`, () => send(perspectiveId, entityId)).catch(
        failed("Failed to update perspective links:"),
      );
      return;
    }
    v().setData((current) =>
      (kind === "character" ? toggleSceneCharacter : toggleScenePlace)(current, sceneId, entityId, add),
    );
    withStored(sceneId, (storedId) => {
      const send =
        kind === "character"
          ? add
            ? assignCharacterToScene
            : unassignCharacterFromScene
          : add
            ? assignPlaceToScene
            : unassignPlaceFromScene;
      return serial(`scene:${storedId}:${kind}:${entityId}`, () => send(storedId, entityId)).catch(
        failed("Failed to update scene links:"),
      );
    });
  };

  const actions: Partial<CanvasActions> = {
    onTitleEdit: (sceneId, value) => editField(sceneId, "title", value),
    onSummaryEdit: (sceneId, value) => editField(sceneId, "ai_summary", value),
    onMoodEdit: (sceneId, value) => editField(sceneId, "mood", value),
    onTimeOfDayEdit: (sceneId, value) => editField(sceneId, "time_of_day", value),
    onStatusEdit: (sceneId, value) => editField(sceneId, "status", value),
    onToggleCharacter: (sceneId, characterId, add) => toggle("character", sceneId, characterId, add),
    onTogglePlace: (sceneId, placeId, add) => toggle("place", sceneId, placeId, add),
    onOpenInEditor: (sceneId) => withStored(sceneId, async (storedId) => v().openInEditor(storedId)),
    onCyclePerspective: (sceneId) => {
      const perspectives = v()
        .data()
        .perspectives.filter((item) => item.scene_id === sceneId);
      if (perspectives.length === 0) return;
      v().setShown((shown) => {
        const next = new Map(shown);
        const following = nextShownPerspective(perspectives, shown.get(sceneId));
        if (following) next.set(sceneId, following);
        else next.delete(sceneId);
        return next;
      });
    },
  };

  return {
    actions,
    /** From the menu: always the scene's own links. */
    toggleSceneLink: (kind: "character" | "place", sceneId: string, entityId: string, add: boolean) =>
      toggle(kind, sceneId, entityId, add, true),
  };
}
