// The scene card's picker of characters or places: search, and a tick per linked record. It stays
// open after each click; Escape or a press outside closes it.
import { useMemo, useRef, useState } from "react";
import { avatarColor, PLACE_ACCENT } from "./cardRules";
import { useOutsidePress } from "./useOutsidePress";
import { useMenuPlacement } from "../../shared/useMenuPlacement";

export interface LinkPickerProps {
  kind: "character" | "place";
  records: { id: string; name: string }[];
  linkedIds: ReadonlySet<string>;
  align: "left" | "right";
  onToggle: (id: string, add: boolean) => void;
  onClose: () => void;
}

export function LinkPicker({ kind, records, linkedIds, align, onToggle, onClose }: LinkPickerProps) {
  const [search, setSearch] = useState("");
  const ref = useRef<HTMLDivElement>(null);
  useOutsidePress(ref, true, onClose);
  useMenuPlacement(ref);
  const shown = useMemo(() => {
    const needle = search.toLowerCase();
    return records.filter((record) => record.name.toLowerCase().includes(needle));
  }, [records, search]);
  return (
    <div
      ref={ref}
      className="nodrag nopan nowheel absolute top-full z-50 max-h-[260px] w-[220px] rounded-md border border-black/10 bg-white p-2 shadow-lg"
      style={align === "left" ? { left: 0 } : { right: 0 }}
      onDoubleClick={(event) => event.stopPropagation()}
      onKeyDown={(event) => {
        if (event.key !== "Escape") event.stopPropagation();
      }}
    >
      <input
        autoFocus
        className="mb-2 w-full rounded border border-black/10 px-2 py-1 text-xs outline-none"
        placeholder={kind === "character" ? "Search characters..." : "Search places..."}
        value={search}
        onChange={(event) => setSearch(event.target.value)}
      />
      <div className="max-h-[200px] overflow-y-auto text-xs">
        {shown.length === 0 && (
          <p className="px-1 py-1 text-charcoal/50">
            {kind === "character" ? "No characters found" : "No places found"}
          </p>
        )}
        {shown.map((record) => {
          const linked = linkedIds.has(record.id);
          return (
            <button
              key={record.id}
              type="button"
              className="flex w-full items-center gap-2 rounded px-1 py-1 text-left hover:bg-black/5"
              onClick={() => onToggle(record.id, !linked)}
            >
              {kind === "character" ? (
                <span
                  className="flex h-4 w-4 items-center justify-center rounded-full text-[8px] text-white"
                  style={{ background: avatarColor(record.id) }}
                >
                  {(record.name[0] ?? "?").toUpperCase()}
                </span>
              ) : (
                <span style={{ color: PLACE_ACCENT }}>●</span>
              )}
              <span className="flex-1 truncate">{record.name}</span>
              <input type="checkbox" readOnly checked={linked} tabIndex={-1} aria-label={record.name} />
            </button>
          );
        })}
      </div>
    </div>
  );
}
