// The characters or places linked to the open scene: one row each with a picture or letter badge,
// a name that opens the entity's dialog, a remove button on hover, and an "Add" menu of the rest.
import { Plus, X } from "lucide-react";
import { useEffect, useRef, useState, type ReactNode } from "react";
import { useMenuPlacement } from "../shared/useMenuPlacement";

export interface LinkedEntity {
  id: string;
  name: string;
  /** Role of a character, atmosphere of a place. */
  detail: string | null;
  picture: string | null;
}

export interface LinkedEntitiesProps {
  linked: LinkedEntity[];
  all: LinkedEntity[];
  addLabel: string;
  noneYetText: string;
  allAssignedText: string;
  editTooltip: string;
  /** The small picture or the letter badge. */
  badge: (entity: LinkedEntity) => ReactNode;
  /** How the detail line under the name looks. */
  detailClass: string;
  onEdit: (id: string) => void;
  onAdd: (id: string) => void;
  onRemove: (id: string) => void;
}

export function initialOf(name: string): string {
  return name.trim().charAt(0).toUpperCase() || "?";
}

export function LinkedEntities({
  linked,
  all,
  addLabel,
  noneYetText,
  allAssignedText,
  editTooltip,
  badge,
  detailClass,
  onEdit,
  onAdd,
  onRemove,
}: LinkedEntitiesProps) {
  const [menuOpen, setMenuOpen] = useState(false);
  const menu = useRef<HTMLDivElement>(null);
  const list = useRef<HTMLDivElement>(null);
  useMenuPlacement(list);
  const linkedIds = new Set(linked.map((entity) => entity.id));
  const unlinked = all.filter((entity) => !linkedIds.has(entity.id));

  useEffect(() => {
    if (!menuOpen) return;
    const onPress = (event: MouseEvent) => {
      if (menu.current && !menu.current.contains(event.target as Node)) setMenuOpen(false);
    };
    document.addEventListener("mousedown", onPress);
    return () => document.removeEventListener("mousedown", onPress);
  }, [menuOpen]);

  return (
    <div className="space-y-1">
      {linked.map((entity) => (
        <div key={entity.id} className="group flex items-center gap-2 rounded px-1 py-1 hover:bg-cream/60">
          {badge(entity)}
          <div className="min-w-0 flex-1">
            <button
              type="button"
              title={editTooltip}
              onClick={() => onEdit(entity.id)}
              className="block max-w-full truncate text-left text-sm text-charcoal hover:text-warm-gold"
            >
              {entity.name}
            </button>
            {entity.detail && <span className={`block truncate text-[11px] ${detailClass}`}>{entity.detail}</span>}
          </div>
          <button
            type="button"
            title="Remove from scene"
            aria-label={`Remove ${entity.name} from scene`}
            onClick={() => onRemove(entity.id)}
            className="rounded p-0.5 text-warm-gray opacity-0 hover:text-red-500 group-hover:opacity-100 focus:opacity-100"
          >
            <X className="h-3.5 w-3.5" />
          </button>
        </div>
      ))}
      <div ref={menu} className="relative">
        <button
          type="button"
          onClick={() => setMenuOpen((open) => !open)}
          aria-expanded={menuOpen}
          className="flex items-center gap-1 px-1 py-1 text-xs text-warm-gold hover:text-warm-gold/80"
        >
          <Plus className="h-3.5 w-3.5" />
          {addLabel}
        </button>
        {menuOpen && (
          <div
            ref={list}
            role="menu"
            className="absolute left-0 right-0 z-30 mt-1 max-h-60 overflow-y-auto rounded-lg border border-blush bg-white py-1 shadow-lg"
          >
            {unlinked.length === 0 ? (
              <p className="px-3 py-2 text-xs text-warm-gray">{all.length === 0 ? noneYetText : allAssignedText}</p>
            ) : (
              unlinked.map((entity) => (
                <button
                  key={entity.id}
                  type="button"
                  role="menuitem"
                  onClick={() => {
                    setMenuOpen(false);
                    onAdd(entity.id);
                  }}
                  className="flex w-full items-center gap-2 px-3 py-1.5 text-left text-sm hover:bg-cream"
                >
                  {badge(entity)}
                  <span className="min-w-0 flex-1 truncate text-charcoal">{entity.name}</span>
                  {entity.detail && (
                    <span className="shrink-0 truncate text-[11px] text-warm-gray">{entity.detail}</span>
                  )}
                </button>
              ))
            )}
          </div>
        )}
      </div>
    </div>
  );
}
