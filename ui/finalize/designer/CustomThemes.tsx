// "Your Saved Themes": apply, delete or save the current layout as a named theme.
import { X } from "lucide-react";
import { useState } from "react";
import type { LayoutSettings } from "../layout";
import { newCustomTheme, readCustomThemes, writeCustomThemes, type CustomTheme } from "./customThemes";

export function CustomThemes({ layout, onApply }: { layout: LayoutSettings; onApply: (settings: unknown) => void }) {
  const [themes, setThemes] = useState<CustomTheme[]>(readCustomThemes);
  const [naming, setNaming] = useState(false);
  const [name, setName] = useState("");
  const trimmed = name.trim();

  const store = (next: CustomTheme[]) => {
    if (writeCustomThemes(next)) setThemes(next);
  };
  const save = () => {
    if (!trimmed) return;
    store([...themes, newCustomTheme(trimmed, layout)]);
    setName("");
    setNaming(false);
  };

  return (
    <div className="rounded border border-charcoal/10 p-2">
      <div className="mb-1 text-xs font-medium text-charcoal/70">Custom Themes</div>
      {themes.length === 0 && !naming && (
        <p className="text-[11px] text-charcoal/50">Save your first custom theme to reuse across books</p>
      )}
      <ul className="space-y-1">
        {themes.map((theme) => (
          <li key={theme.id} className="flex items-center gap-1">
            <button
              type="button"
              title={`Apply "${theme.name}"`}
              className="flex-1 truncate rounded px-2 py-1 text-left text-xs hover:bg-charcoal/5"
              onClick={() => onApply(theme.settings)}
            >
              {theme.name}
            </button>
            <button
              type="button"
              title={`Delete "${theme.name}"`}
              className="rounded p-1 text-charcoal/40 hover:text-red-600"
              onClick={() => store(themes.filter((other) => other.id !== theme.id))}
            >
              <X className="h-3 w-3" />
            </button>
          </li>
        ))}
      </ul>
      {naming ? (
        <div className="mt-2 space-y-1">
          <label className="block text-[11px] text-charcoal/70">
            Theme name
            <input
              autoFocus
              className="mt-0.5 w-full rounded border border-charcoal/20 px-2 py-1 text-xs"
              placeholder="e.g. My Novel Style"
              value={name}
              onChange={(event) => setName(event.target.value)}
              onKeyDown={(event) => {
                if (event.key === "Enter") save();
                if (event.key === "Escape") {
                  setNaming(false);
                  setName("");
                }
              }}
            />
          </label>
          <div className="flex gap-1">
            <button
              type="button"
              className="rounded bg-charcoal px-2 py-0.5 text-xs text-white disabled:opacity-40"
              disabled={!trimmed}
              onClick={save}
            >
              Save
            </button>
            <button
              type="button"
              className="rounded px-2 py-0.5 text-xs text-charcoal/70"
              onClick={() => {
                setNaming(false);
                setName("");
              }}
            >
              Cancel
            </button>
          </div>
        </div>
      ) : (
        <button
          type="button"
          className="mt-2 w-full rounded border border-dashed border-charcoal/20 px-2 py-1 text-xs text-charcoal/70 hover:bg-charcoal/5"
          onClick={() => setNaming(true)}
        >
          Save Current as Theme
        </button>
      )}
    </div>
  );
}
