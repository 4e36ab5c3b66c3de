// A font chooser that shows every catalogue font in its own face, grouped by category; a classic
// name says which free face draws it.
import { ChevronDown } from "lucide-react";
import { useEffect, useRef, useState } from "react";
import { ensureLayoutFontFaces, findCatalogueFont, FONT_CATALOGUE, getFontCSS } from "../layout";

export interface FontPickerProps {
  value: string;
  onChange: (font: string) => void;
  className?: string;
  label?: string;
}

/** The name, and for a classic name the face drawn for it: "Georgia, drawn as Gelasio". */
function FontName({ name }: { name: string }) {
  const drawnAs = findCatalogueFont(name)?.drawnAs;
  return (
    <>
      {name}
      {drawnAs && drawnAs !== name && <span className="text-charcoal/50">, drawn as {drawnAs}</span>}
    </>
  );
}

export function FontPicker({ value, onChange, className = "", label }: FontPickerProps) {
  const [open, setOpen] = useState(false);
  const root = useRef<HTMLDivElement>(null);

  useEffect(() => {
    if (!open) return;
    ensureLayoutFontFaces();
    const onPress = (event: MouseEvent) => {
      if (root.current && !root.current.contains(event.target as Node)) setOpen(false);
    };
    document.addEventListener("mousedown", onPress);
    return () => document.removeEventListener("mousedown", onPress);
  }, [open]);

  return (
    <div ref={root} className={`relative ${className}`}>
      <button
        type="button"
        aria-label={label}
        aria-expanded={open}
        className="flex w-full items-center justify-between rounded border border-charcoal/20 px-2 py-1 text-left text-sm"
        style={{ fontFamily: getFontCSS(value) }}
        onClick={() => setOpen((shown) => !shown)}
      >
        <span className="truncate">
          <FontName name={value} />
        </span>
        <ChevronDown className="h-3.5 w-3.5 shrink-0 text-charcoal/50" aria-hidden="true" />
      </button>
      {open && (
        <div
          role="listbox"
          className="absolute left-0 right-0 top-full z-30 mt-1 max-h-64 overflow-y-auto rounded border border-charcoal/15 bg-white shadow-lg"
        >
          {FONT_CATALOGUE.map((group) => (
            <div key={group.category}>
              <div className="sticky top-0 bg-gray-50 px-2 py-1 text-[10px] font-semibold uppercase tracking-wider text-charcoal/50">
                {group.category}
              </div>
              {group.fonts.map((font) => (
                <button
                  key={font.name}
                  type="button"
                  role="option"
                  aria-selected={font.name === value}
                  className={`block w-full px-2 py-1 text-left text-sm hover:bg-charcoal/5 ${font.name === value ? "bg-teal-50 text-teal-900" : ""}`}
                  style={{ fontFamily: getFontCSS(font.name) }}
                  onClick={() => {
                    onChange(font.name);
                    setOpen(false);
                  }}
                >
                  <FontName name={font.name} />
                </button>
              ))}
            </div>
          ))}
        </div>
      )}
    </div>
  );
}
