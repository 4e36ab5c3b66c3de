// The sidebar list design shared by the character and place panels: a filter with an add button, the
// filtered rows (each opens its dialog and can be dragged onto the canvas), a right-click menu with
// Edit and a two-step Delete, and a footer that counts every record.
import { Plus } from "lucide-react";
import { useEffect, useMemo, useRef, useState, type DragEvent, type MouseEvent } from "react";
import { createPortal } from "react-dom";
import { Image } from "../Image";
import { countLabel, filterByName } from "./nameFilter";

/** Drag data type that carries {entityType, entityId} to the canvas. */
export const ENTITY_DRAG_TYPE = "application/quorvel-entity";

export interface ListedEntity {
  id: string;
  name: string;
  /** Second text of the row, shown when not empty. */
  detail?: string | null;
}

export interface EntityListTexts {
  filterPlaceholder: string;
  addTitle: string;
  icon: string;
  noMatch: string;
  noneYet: string;
  addFirst: string;
  noun: string;
}

export interface EntityListPanelProps {
  entityType: "character" | "place";
  records: readonly ListedEntity[];
  texts: EntityListTexts;
  onOpen: (id?: string) => void;
  onDelete?: (id: string) => void;
}

interface OpenMenu {
  x: number;
  y: number;
  id: string;
}

export function EntityListPanel({ entityType, records, texts, onOpen, onDelete }: EntityListPanelProps) {
  const [filter, setFilter] = useState("");
  const [menu, setMenu] = useState<OpenMenu | null>(null);
  const [armedId, setArmedId] = useState<string | null>(null);
  const menuElement = useRef<HTMLDivElement>(null);
  const shown = useMemo(() => filterByName(records, filter), [records, filter]);

  useEffect(() => {
    if (!menu) return;
    function onPress(event: globalThis.MouseEvent) {
      if (menuElement.current?.contains(event.target as Node)) return;
      setMenu(null);
      setArmedId(null);
    }
    document.addEventListener("mousedown", onPress);
    return () => document.removeEventListener("mousedown", onPress);
  }, [menu]);

  function openMenu(event: MouseEvent, id: string) {
    event.preventDefault();
    setMenu({ x: event.clientX, y: event.clientY, id });
    setArmedId(null);
  }

  function startDrag(event: DragEvent, id: string) {
    event.dataTransfer.setData(ENTITY_DRAG_TYPE, JSON.stringify({ entityType, entityId: id }));
    event.dataTransfer.effectAllowed = "move";
  }

  function closeMenu() {
    setMenu(null);
    setArmedId(null);
  }

  return (
    <div className="flex h-full min-h-0 flex-col">
      <div className="flex items-center gap-1.5 border-b border-blush p-2">
        <input
          type="text"
          className="min-w-0 flex-1 rounded border border-blush bg-cream px-2 py-1 text-xs text-charcoal placeholder:text-soft-gray focus:border-warm-gold focus:outline-none"
          placeholder={texts.filterPlaceholder}
          value={filter}
          onChange={(event) => setFilter(event.target.value)}
        />
        <button
          type="button"
          title={texts.addTitle}
          aria-label={texts.addTitle}
          className="rounded p-1 text-warm-gray hover:bg-cream hover:text-charcoal"
          onClick={() => onOpen()}
        >
          <Plus size={14} />
        </button>
      </div>
      <div className="min-h-0 flex-1 overflow-y-auto py-1">
        {shown.length === 0 ? (
          <div className="flex flex-col items-center gap-2 px-3 py-6 text-center">
            <p className="text-xs italic text-soft-gray">{filter === "" ? texts.noneYet : texts.noMatch}</p>
            {filter === "" && (
              <button
                type="button"
                className="rounded border border-dashed border-midnight-teal/50 px-3 py-1 text-xs text-midnight-teal hover:bg-midnight-teal/5"
                onClick={() => onOpen()}
              >
                {texts.addFirst}
              </button>
            )}
          </div>
        ) : (
          <ul>
            {shown.map((record) => (
              <li key={record.id}>
                <button
                  type="button"
                  draggable
                  className="flex w-full items-center gap-2 px-3 py-1.5 text-left text-xs text-charcoal/80 hover:bg-cream hover:text-charcoal"
                  onClick={() => onOpen(record.id)}
                  onContextMenu={(event) => openMenu(event, record.id)}
                  onDragStart={(event) => startDrag(event, record.id)}
                >
                  <Image src={texts.icon} alt="" width={12} height={12} className="h-3 w-3 shrink-0" />
                  <span className="min-w-0 flex-1 truncate">{record.name}</span>
                  {record.detail && (
                    <span className="max-w-[50%] shrink-0 truncate text-[9px] uppercase tracking-wide text-soft-gray">
                      {record.detail}
                    </span>
                  )}
                </button>
              </li>
            ))}
          </ul>
        )}
      </div>
      <div className="border-t border-blush px-3 py-1.5 text-[10px] text-soft-gray">
        {countLabel(records.length, texts.noun)}
      </div>
      {menu &&
        onDelete &&
        createPortal(
          <div
            ref={menuElement}
            role="menu"
            data-toolbar-ctx-menu=""
            className="fixed z-[1000] min-w-[120px] rounded-md border border-canvas-border bg-white py-1 shadow-lg"
            style={{ left: menu.x, top: menu.y }}
          >
            <button
              type="button"
              role="menuitem"
              className="block w-full px-3 py-1.5 text-left text-xs text-charcoal hover:bg-cream"
              onClick={() => {
                onOpen(menu.id);
                closeMenu();
              }}
            >
              Edit
            </button>
            {armedId === menu.id ? (
              <button
                type="button"
                role="menuitem"
                className="block w-full px-3 py-1.5 text-left text-xs font-bold text-red-600 hover:bg-red-50"
                onClick={() => {
                  onDelete(menu.id);
                  closeMenu();
                }}
              >
                Confirm Delete
              </button>
            ) : (
              <button
                type="button"
                role="menuitem"
                className="block w-full px-3 py-1.5 text-left text-xs text-red-600 hover:bg-red-50"
                onClick={() => setArmedId(menu.id)}
              >
                Delete
              </button>
            )}
          </div>,
          document.body,
        )}
    </div>
  );
}
