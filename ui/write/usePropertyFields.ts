// Edits of the open scene's properties. Each field shows what the author chose or typed until that
// field's own save has answered, whatever other fields' answers or reloads come in meanwhile. Saves
// of one field leave one at a time with the newest value waiting, so the stored value ends as the
// last one typed in whatever order the native side finishes.
import { useCallback, useEffect, useRef, useState } from "react";
import type { SceneFields } from "../api/fields";
import type { SceneDetail } from "../api/records";

export type PropertyField = "status" | "pov_character_id" | "mood" | "time_of_day";

export interface PropertyFieldsOptions {
  scene: SceneDetail;
  /** Updates the shown scene at once (the heading's dot, the details other parts read). */
  patchScene: (fields: Partial<SceneDetail>) => void;
  /** Stores one field of the scene. */
  save: (fields: SceneFields) => Promise<unknown>;
  /** After a failed save: loads the stored values again. */
  onFailure: (failure: unknown) => void;
}

export interface PropertyFields {
  /** What the field shows: the author's own value while its save is on its way, else the scene's. */
  value: (field: PropertyField) => string | null;
  /** The author changed a field; it is stored after `delayMs` (0: at once). */
  edit: (field: PropertyField, value: string | null, delayMs: number) => void;
}

interface Lane {
  /** The pause before a typed value is sent, with that value. */
  timer: { handle: ReturnType<typeof setTimeout>; value: string | null } | null;
  sending: boolean;
  /** The newest value while an earlier save of the field is on its way. */
  waiting: { value: string | null } | null;
}

/** The value a field's save sends: a typed field left empty clears it. */
function stored(field: PropertyField, value: string | null): string | null {
  if (field === "mood" || field === "time_of_day" || field === "pov_character_id") return value === "" ? null : value;
  return value;
}

export function usePropertyFields({ scene, patchScene, save, onFailure }: PropertyFieldsOptions): PropertyFields {
  const [drafts, setDrafts] = useState<Partial<Record<PropertyField, string | null>>>({});
  const lanes = useRef(new Map<PropertyField, Lane>());
  const alive = useRef(true);
  const latest = useRef({ patchScene, save, onFailure });
  latest.current = { patchScene, save, onFailure };

  const laneOf = (field: PropertyField): Lane => {
    let lane = lanes.current.get(field);
    if (!lane) {
      lane = { timer: null, sending: false, waiting: null };
      lanes.current.set(field, lane);
    }
    return lane;
  };

  const send = useCallback((field: PropertyField, value: string | null) => {
    const lane = laneOf(field);
    if (lane.sending) {
      lane.waiting = { value };
      return;
    }
    lane.sending = true;
    const settle = (succeeded: boolean, failure?: unknown) => {
      lane.sending = false;
      const next = lane.waiting;
      lane.waiting = null;
      if (next) send(field, next.value);
      else if (alive.current && lane.timer === null) {
        // This field's own answer and nothing newer typed: the store holds what the field shows (or,
        // after a failure, the reload brings back what it holds), so the field follows the scene again.
        if (succeeded) latest.current.patchScene({ [field]: value });
        setDrafts(({ [field]: _answered, ...others }) => others);
      }
      if (!succeeded) latest.current.onFailure(failure);
    };
    latest.current.save({ [field]: stored(field, value) }).then(
      () => settle(true),
      (failure: unknown) => settle(false, failure),
    );
  }, []);

  const edit = useCallback(
    (field: PropertyField, value: string | null, delayMs: number) => {
      const lane = laneOf(field);
      setDrafts((current) => ({ ...current, [field]: value }));
      latest.current.patchScene({ [field]: value });
      if (lane.timer !== null) clearTimeout(lane.timer.handle);
      lane.timer = null;
      if (delayMs <= 0) {
        send(field, value);
        return;
      }
      const handle = setTimeout(() => {
        lane.timer = null;
        send(field, value);
      }, delayMs);
      lane.timer = { handle, value };
    },
    [send],
  );

  // Values still waiting for their pause when the section goes away are sent at once.
  useEffect(() => {
    alive.current = true;
    const pending = lanes.current;
    return () => {
      alive.current = false;
      for (const [field, lane] of pending) {
        if (lane.timer === null) continue;
        clearTimeout(lane.timer.handle);
        const { value } = lane.timer;
        lane.timer = null;
        send(field, value);
      }
    };
  }, [send]);

  const value = (field: PropertyField) => (field in drafts ? (drafts[field] ?? null) : (scene[field] ?? null));
  return { value, edit };
}
