// Edits of scene and perspective fields, from the canvas cards and the Write tab's properties: one
// update in flight per record on the save lane, the newest fields merged into the next, a typed
// field sent after its pause. A failed change is not tried again; the view reports it.
import type { PerspectiveFields, SceneFields } from "./fields";
import { updatePerspective } from "./perspectives";
import { createSaveLane } from "./saveLane";
import { updateScene } from "./scenes";

const mergeFields = <F extends object>(waiting: F, newer: F): F => ({ ...waiting, ...newer });

export const sceneFieldSaves = createSaveLane<SceneFields>({
  send: (sceneId, fields) => updateScene(sceneId, fields),
  merge: mergeFields,
  retryMs: 0,
  onFailure: (_key, error) => console.error("Failed to update scene:", error),
});

export const perspectiveFieldSaves = createSaveLane<PerspectiveFields>({
  send: (perspectiveId, fields) => updatePerspective(perspectiveId, fields),
  merge: mergeFields,
  retryMs: 0,
  onFailure: (_key, error) => console.error("Failed to update perspective:", error),
});
