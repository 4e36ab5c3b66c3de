// Profile tab of the character dialog: portrait, name, role, description and appearance.
import { ImageUpload } from "../ImageUpload";
import { CHARACTER_ROLES, type CharacterForm } from "./characterForm";
import { FIELD, LABEL } from "./DialogFrame";

export interface CharacterProfileTabProps {
  projectId: string;
  form: CharacterForm;
  setField: <K extends keyof CharacterForm>(key: K, value: CharacterForm[K]) => void;
}

export function CharacterProfileTab({ projectId, form, setField }: CharacterProfileTabProps) {
  // A stored role of another tool's making stays selectable, so saving sends it back unchanged.
  const roles: readonly string[] = CHARACTER_ROLES.includes(form.role as (typeof CHARACTER_ROLES)[number])
    ? CHARACTER_ROLES
    : [...CHARACTER_ROLES, form.role];

  return (
    <div className="space-y-4">
      <div className="flex gap-4">
        <ImageUpload
          projectId={projectId}
          currentUrl={form.portrait}
          onUploaded={(url) => setField("portrait", url)}
          shape="circle"
          size={96}
        />
        <div className="flex-1 space-y-3">
          <div>
            <label htmlFor="character-name" className={LABEL}>
              Name *
            </label>
            <input
              id="character-name"
              type="text"
              aria-required="true"
              className={FIELD}
              placeholder="Character name"
              value={form.name}
              onChange={(event) => setField("name", event.target.value)}
            />
          </div>
          <div>
            <label htmlFor="character-role" className={LABEL}>
              Role
            </label>
            <select
              id="character-role"
              className={FIELD}
              value={form.role}
              onChange={(event) => setField("role", event.target.value)}
            >
              {roles.map((role) => (
                <option key={role} value={role}>
                  {role}
                </option>
              ))}
            </select>
          </div>
        </div>
      </div>
      <div>
        <label htmlFor="character-description" className={LABEL}>
          Description
        </label>
        <textarea
          id="character-description"
          rows={3}
          className={`${FIELD} resize-none`}
          placeholder="Who is this character? What drives them?"
          value={form.description}
          onChange={(event) => setField("description", event.target.value)}
        />
      </div>
      <div>
        <label htmlFor="character-appearance" className={LABEL}>
          Appearance
        </label>
        <textarea
          id="character-appearance"
          rows={3}
          className={`${FIELD} resize-none`}
          placeholder="Physical traits, clothing, distinguishing features..."
          value={form.appearance}
          onChange={(event) => setField("appearance", event.target.value)}
        />
      </div>
    </div>
  );
}
