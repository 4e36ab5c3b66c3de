// Status, point of view, mood and time of day of the open scene. Choices are saved at once; typed
// fields half a second after the last keystroke, each into the scene it was typed for.
import { useEffect, useRef } from "react";
import type { SceneFields } from "../api/fields";
import type { Character, SceneDetail } from "../api/records";
import { updateScene } from "../api/scenes";
import { editedAgo, usDate } from "./relativeTime";
import { STATUS_CHOICES } from "./sceneStatus";

export const PROPERTY_DEBOUNCE_MS = 500;

export interface PropertiesSectionProps {
  projectId: string;
  bookId: string | null;
  scene: SceneDetail;
  setScene: (scene: SceneDetail) => void;
  allCharacters: Character[];
  onRefetch: () => Promise<void>;
}

type TypedField = "mood" | "time_of_day";

const LABEL = "mb-1 block text-[10px] font-semibold uppercase tracking-wider text-warm-gray";
const FIELD = "w-full rounded-md border border-blush bg-white px-2 py-1.5 text-sm text-charcoal outline-none focus:border-warm-gold";

export function PropertiesSection({ projectId, bookId, scene, setScene, allCharacters, onRefetch }: PropertiesSectionProps) {
  const timers = useRef(new Map<TypedField, { timer: ReturnType<typeof setTimeout>; sceneId: string; send: () => void }>());
  const refetch = useRef(onRefetch);
  refetch.current = onRefetch;

  const save = (sceneId: string, chapterId: string, fields: SceneFields) => {
    updateScene(projectId, bookId ?? "", chapterId, sceneId, fields).catch((failure) => {
      console.warn("Failed to update scene:", failure);
      void refetch.current();
    });
  };

  // Typed values still waiting when the sidebar goes away are sent at once.
  useEffect(() => {
    const pending = timers.current;
    return () => {
      for (const { timer, send } of pending.values()) {
        clearTimeout(timer);
        send();
      }
      pending.clear();
    };
  }, []);

  const choose = (fields: SceneFields, shown: Partial<SceneDetail>) => {
    setScene({ ...scene, ...shown });
    save(scene.id, scene.chapter_id, fields);
  };

  const type = (field: TypedField, value: string) => {
    setScene({ ...scene, [field]: value });
    const { id, chapter_id } = scene;
    const waiting = timers.current.get(field);
    if (waiting) {
      clearTimeout(waiting.timer);
      // A value typed for another scene goes now instead of being replaced.
      if (waiting.sceneId !== id) waiting.send();
    }
    const send = () => {
      if (timers.current.get(field)?.send === send) timers.current.delete(field);
      save(id, chapter_id, { [field]: value === "" ? null : value });
    };
    timers.current.set(field, { timer: setTimeout(send, PROPERTY_DEBOUNCE_MS), sceneId: id, send });
  };

  return (
    <div className="space-y-3">
      <label className="block">
        <span className={LABEL}>Status</span>
        <select
          className={FIELD}
          value={scene.status || "draft"}
          onChange={(event) => choose({ status: event.target.value }, { status: event.target.value })}
        >
          {STATUS_CHOICES.map((choice) => (
            <option key={choice.value} value={choice.value}>
              {choice.label}
            </option>
          ))}
        </select>
      </label>
      <label className="block">
        <span className={LABEL}>POV</span>
        <select
          className={FIELD}
          value={scene.pov_character_id ?? ""}
          onChange={(event) =>
            choose({ pov_character_id: event.target.value || null }, { pov_character_id: event.target.value || null })
          }
        >
          <option value="">None</option>
          {allCharacters.map((character) => (
            <option key={character.id} value={character.id}>
              {character.name}
            </option>
          ))}
        </select>
      </label>
      <div className="grid grid-cols-2 gap-2">
        <label className="block">
          <span className={LABEL}>Mood</span>
          <input
            className={FIELD}
            value={scene.mood ?? ""}
            placeholder="e.g. tense, joyful"
            onChange={(event) => type("mood", event.target.value)}
          />
        </label>
        <label className="block">
          <span className={LABEL}>Time</span>
          <input
            className={FIELD}
            value={scene.time_of_day ?? ""}
            placeholder="e.g. dawn, night"
            onChange={(event) => type("time_of_day", event.target.value)}
          />
        </label>
      </div>
      <div className="flex justify-between text-[11px] text-warm-gray">
        <span>Created {usDate(new Date(scene.created_at))}</span>
        <span>Edited {editedAgo(scene.updated_at)}</span>
      </div>
    </div>
  );
}
