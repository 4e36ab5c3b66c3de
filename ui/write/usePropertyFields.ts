// Edits of the open scene's properties, through the scene-field lane the canvas uses too: a chosen
// value goes at once, a typed one after its pause, one update of the scene on its way at a time with
// the newest fields waiting, and whatever waits is sent when the window closes. Each field shows what
// the author chose or typed until the lane has answered that value, whatever other fields' answers
// or reloads come in meanwhile.
import { useCallback, useEffect, useRef, useState } from "react";
import type { SceneFields } from "../api/fields";
import { sceneFieldSaves } from "../api/fieldSaves";
import type { SceneDetail } from "../api/records";

export type PropertyField = "status" | "pov_character_id" | "mood" | "time_of_day";

export interface PropertyFieldsOptions {
  scene: SceneDetail;
  /** Updates the shown scene at once (the heading's dot, the details other parts read). */
  patchScene: (fields: Partial<SceneDetail>) => void;
  /** After a failed save (the lane has logged it): loads the stored values again. */
  onFailure: () => void;
}

export interface PropertyFields {
  /** What the field shows: the author's own value while its save is on its way, else the scene's. */
  value: (field: PropertyField) => string | null;
  /** The author changed a field; it is stored after `delayMs` (0: at once). */
  edit: (field: PropertyField, value: string | null, delayMs: number) => void;
}

const FIELDS: readonly PropertyField[] = ["status", "pov_character_id", "mood", "time_of_day"];

/** The value a field's save sends: a typed field left empty clears it. */
function stored(field: PropertyField, value: string | null): string | null {
  if (field === "mood" || field === "time_of_day" || field === "pov_character_id") return value === "" ? null : value;
  return value;
}

export function usePropertyFields({ scene, patchScene, onFailure }: PropertyFieldsOptions): PropertyFields {
  const [drafts, setDrafts] = useState<Partial<Record<PropertyField, string | null>>>({});
  const draftsRef = useRef(drafts);
  const latest = useRef({ patchScene, onFailure });
  latest.current = { patchScene, onFailure };
  const sceneId = scene.id;

  useEffect(
    () =>
      sceneFieldSaves.watch((key, fields, state) => {
        if (key !== sceneId || state === "sending") return;
        // The fields whose shown value is the one just answered follow the scene again; a field
        // typed on meanwhile keeps its draft until its own value is answered.
        const answered = FIELDS.filter(
          (field) =>
            field in fields && field in draftsRef.current && stored(field, draftsRef.current[field]!) === fields[field],
        );
        if (answered.length > 0) {
          const next = { ...draftsRef.current };
          for (const field of answered) delete next[field];
          draftsRef.current = next;
          setDrafts(next);
          if (state !== "failed") {
            latest.current.patchScene(Object.fromEntries(answered.map((field) => [field, fields[field]])));
          }
        }
        if (state === "failed") latest.current.onFailure();
      }),
    [sceneId],
  );

  const edit = useCallback(
    (field: PropertyField, value: string | null, delayMs: number) => {
      draftsRef.current = { ...draftsRef.current, [field]: value };
      setDrafts(draftsRef.current);
      latest.current.patchScene({ [field]: value });
      const change: SceneFields = { [field]: stored(field, value) };
      if (delayMs > 0) sceneFieldSaves.schedule(sceneId, change, delayMs);
      else sceneFieldSaves.push(sceneId, change);
    },
    [sceneId],
  );

  // A typed value still waiting for its pause when the section goes away is sent at once.
  useEffect(() => () => void sceneFieldSaves.flush(sceneId), [sceneId]);

  const value = (field: PropertyField) => (field in drafts ? (drafts[field] ?? null) : (scene[field] ?? null));
  return { value, edit };
}
