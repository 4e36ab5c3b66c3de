// Status, point of view, mood and time of day of the open scene. Choices are saved at once; typed
// fields half a second after the last keystroke (the scene-field lane holds the pause). Each field keeps what the author gave it until its
// own save has answered.
import type { Character, SceneDetail } from "../api/records";
import { editedAgo, usDate } from "./relativeTime";
import { STATUS_CHOICES } from "./sceneStatus";
import { usePropertyFields } from "./usePropertyFields";

export const PROPERTY_DEBOUNCE_MS = 500;

export interface PropertiesSectionProps {
  scene: SceneDetail;
  patchScene: (fields: Partial<SceneDetail>) => void;
  allCharacters: Character[];
  onRefetch: () => Promise<void>;
}

const LABEL = "mb-1 block text-[10px] font-semibold uppercase tracking-wider text-warm-gray";
const FIELD =
  "w-full rounded-md border border-blush bg-white px-2 py-1.5 text-sm text-charcoal outline-none focus:border-warm-gold";

/** Made for one scene (keyed by its id): what is typed here is saved into that scene. */
export function PropertiesSection({ scene, patchScene, allCharacters, onRefetch }: PropertiesSectionProps) {
  const fields = usePropertyFields({ scene, patchScene, onFailure: () => void onRefetch() });

  return (
    <div className="space-y-3">
      <label className="block">
        <span className={LABEL}>Status</span>
        <select
          className={FIELD}
          value={fields.value("status") || "draft"}
          onChange={(event) => fields.edit("status", event.target.value, 0)}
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
          value={fields.value("pov_character_id") ?? ""}
          onChange={(event) => fields.edit("pov_character_id", event.target.value || null, 0)}
        >
          <option value="">None</option>
          {allCharacters.map((character) => (
            <option key={character.id} value={character.id}>
              {character.name}
            </option>
          ))}
        </select>
      </label>
      <label className="block">
        <span className={LABEL}>Mood</span>
        <input
          className={FIELD}
          value={fields.value("mood") ?? ""}
          placeholder="e.g. tense, joyful"
          onChange={(event) => fields.edit("mood", event.target.value, PROPERTY_DEBOUNCE_MS)}
        />
      </label>
      <label className="block">
        <span className={LABEL}>Time</span>
        <input
          className={FIELD}
          value={fields.value("time_of_day") ?? ""}
          placeholder="e.g. dawn, night"
          onChange={(event) => fields.edit("time_of_day", event.target.value, PROPERTY_DEBOUNCE_MS)}
        />
      </label>
      <div className="flex justify-between text-[11px] text-warm-gray">
        <span>Created {usDate(new Date(scene.created_at))}</span>
        <span>Edited {editedAgo(scene.updated_at)}</span>
      </div>
    </div>
  );
}
