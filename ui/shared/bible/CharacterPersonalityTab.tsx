// Personality tab of the character dialog: the trait chips with their entry field, and the backstory.
import { X } from "lucide-react";
import type { KeyboardEvent } from "react";
import type { CharacterForm } from "./characterForm";
import { FIELD, LABEL } from "./DialogFrame";
import { withTrait, withoutTrait } from "./traits";

export interface CharacterPersonalityTabProps {
  form: CharacterForm;
  setField: <K extends keyof CharacterForm>(key: K, value: CharacterForm[K]) => void;
  /** The trait being typed; held by the dialog so switching tabs keeps it. */
  typedTrait: string;
  setTypedTrait: (text: string) => void;
}

export function CharacterPersonalityTab({ form, setField, typedTrait, setTypedTrait }: CharacterPersonalityTabProps) {
  function addTyped() {
    setField("traits", withTrait(form.traits, typedTrait));
    setTypedTrait("");
  }

  function onTraitKeyDown(event: KeyboardEvent<HTMLInputElement>) {
    if (event.key !== "Enter") return;
    // Enter adds the trait; it must not submit the dialog.
    event.preventDefault();
    addTyped();
  }

  return (
    <div className="space-y-4">
      <div>
        <label htmlFor="character-trait" className={LABEL}>
          Traits
        </label>
        {form.traits.length > 0 && (
          <ul className="mb-2 flex flex-wrap gap-1.5">
            {form.traits.map((trait) => (
              <li
                key={trait}
                className="flex items-center gap-1 rounded-full bg-warm-gold/10 px-2.5 py-1 text-xs text-charcoal"
              >
                {trait}
                <button
                  type="button"
                  aria-label={`Remove ${trait}`}
                  className="text-warm-gray hover:text-red-600"
                  onClick={() => setField("traits", withoutTrait(form.traits, trait))}
                >
                  <X size={12} />
                </button>
              </li>
            ))}
          </ul>
        )}
        <div className="flex gap-2">
          <input
            id="character-trait"
            type="text"
            className={FIELD}
            placeholder="Type a trait and press Enter"
            value={typedTrait}
            onChange={(event) => setTypedTrait(event.target.value)}
            onKeyDown={onTraitKeyDown}
          />
          <button
            type="button"
            className="rounded-lg border border-blush px-3 text-sm text-charcoal hover:bg-cream"
            onClick={addTyped}
          >
            Add
          </button>
        </div>
      </div>
      <div>
        <label htmlFor="character-backstory" className={LABEL}>
          Backstory
        </label>
        <textarea
          id="character-backstory"
          rows={8}
          className={`${FIELD} resize-none`}
          placeholder="Character history, origin, formative experiences..."
          value={form.backstory}
          onChange={(event) => setField("backstory", event.target.value)}
        />
      </div>
    </div>
  );
}
