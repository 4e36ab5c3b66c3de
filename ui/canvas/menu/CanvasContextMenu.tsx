// The right-click (or long-press) menu of a card or Story Tree row: edits, moves, links to the story
// bible, perspectives, split and merge, added children and deletion.
import { useEffect, useRef, useState } from "react";
import { createPortal } from "react-dom";
import type { FullCanvasData } from "../../api/records";
import { avatarColor, PLACE_ACCENT } from "../cards/cardRules";
import { ChapterPicker } from "../context/ChapterPicker";
import { useMenuPlacement } from "../../shared/useMenuPlacement";
import { splitNodeId } from "../model/types";
import { menuEntries, type MenuRequest, type Submenu } from "./menuRules";

export interface CanvasContextMenuProps {
  menu: MenuRequest | null;
  data: FullCanvasData;
  onClose: () => void;
  onEditNode: (nodeId: string) => void;
  onDeleteNode: (nodeId: string) => void;
  onReparent: (nodeId: string, kind: string, parentNodeId: string) => void;
  onToggleCharacter: (sceneId: string, characterId: string, add: boolean) => void;
  onTogglePlace: (sceneId: string, placeId: string, add: boolean) => void;
  onAddChild: (nodeId: string, kind: string) => void;
  onOpenInEditor: (sceneId: string) => void;
  onAddPerspective: (sceneId: string, bookId: string, chapterId: string) => void;
  onSplitScene?: (sceneId: string) => void;
  onMergeScene?: (sceneId: string, targetSceneId: string) => void;
}

const itemClass = "flex w-full items-center justify-between px-3 py-1.5 text-left text-xs hover:bg-cream";

export function CanvasContextMenu(props: CanvasContextMenuProps) {
  const { menu, data, onClose } = props;
  const [submenu, setSubmenu] = useState<Submenu | null>(null);
  const box = useRef<HTMLDivElement>(null);
  const close = useRef(onClose);
  close.current = onClose;

  useEffect(() => {
    setSubmenu(null);
  }, [menu]);
  useMenuPlacement(box, { point: menu ? { x: menu.x, y: menu.y } : null, flipX: true });

  useEffect(() => {
    if (!menu) return;
    const onPress = (event: MouseEvent) => {
      if (!box.current?.contains(event.target as Node)) close.current();
    };
    const onKey = (event: KeyboardEvent) => {
      if (event.key === "Escape") close.current();
    };
    document.addEventListener("mousedown", onPress);
    document.addEventListener("keydown", onKey);
    return () => {
      document.removeEventListener("mousedown", onPress);
      document.removeEventListener("keydown", onKey);
    };
  }, [menu]);

  if (!menu) return null;
  const { id } = splitNodeId(menu.nodeId);
  const entries = menuEntries(menu, data, { split: Boolean(props.onSplitScene), merge: Boolean(props.onMergeScene) });
  const scene = menu.nodeType === "scene" ? data.scenes.find((item) => item.id === id) : undefined;
  const chapter = menu.nodeType === "chapter" ? data.chapters.find((item) => item.id === id) : undefined;
  const act = (run: () => void) => () => {
    onClose();
    run();
  };

  const submenuBody = (name: Submenu) => {
    switch (name) {
      case "chapter":
        return (
          <ChapterPicker
            books={data.books}
            chapters={data.chapters}
            currentChapterId={scene?.chapter_id ?? null}
            placement={{ left: "100%", top: 0, width: 240 }}
            onSelect={(chapterId) => act(() => props.onReparent(menu.nodeId, "scene", `chapter:${chapterId}`))()}
          />
        );
      case "book": {
        const books = data.books.filter((book) => book.id !== chapter?.book_id);
        return (
          <SubmenuList>
            {books.length === 0 ? (
              <p className="px-3 py-1.5 text-xs text-soft-gray">No options</p>
            ) : (
              books.map((book) => (
                <button
                  key={book.id}
                  type="button"
                  role="menuitem"
                  className={itemClass}
                  onClick={act(() => props.onReparent(menu.nodeId, "chapter", `book:${book.id}`))}
                >
                  {book.title}
                </button>
              ))
            )}
          </SubmenuList>
        );
      }
      case "addPerspective":
        return (
          <SubmenuList>
            {data.books
              .map((book) => ({ book, first: data.chapters.find((item) => item.book_id === book.id) }))
              .filter((entry) => entry.first)
              .map(({ book, first }) => (
                <button
                  key={book.id}
                  type="button"
                  role="menuitem"
                  className={itemClass}
                  onClick={act(() => props.onAddPerspective(id, book.id, first!.id))}
                >
                  {book.title}
                </button>
              ))}
          </SubmenuList>
        );
      case "character":
        return (
          <AssignList
            placeholder="Search characters..."
            empty="No characters found"
            rows={data.characters.map((item) => ({ id: item.id, name: item.name }))}
            checked={
              new Set(
                data.scene_characters.flatMap((link) =>
                  link.scene_id === id && link.character_id ? [link.character_id] : [],
                ),
              )
            }
            mark={(row) => (
              <span
                className="flex h-5 w-5 shrink-0 items-center justify-center rounded-full text-[10px] font-bold text-white"
                style={{ background: avatarColor(row.id) }}
              >
                {(row.name[0] ?? "").toUpperCase()}
              </span>
            )}
            onToggle={(rowId, add) => props.onToggleCharacter(id, rowId, add)}
          />
        );
      case "place":
        return (
          <AssignList
            placeholder="Search places..."
            empty="No places found"
            rows={data.places.map((item) => ({ id: item.id, name: item.name }))}
            checked={
              new Set(
                data.scene_places.flatMap((link) => (link.scene_id === id && link.place_id ? [link.place_id] : [])),
              )
            }
            mark={() => <span style={{ color: PLACE_ACCENT }}>●</span>}
            onToggle={(rowId, add) => props.onTogglePlace(id, rowId, add)}
          />
        );
    }
  };

  return createPortal(
    <div
      ref={box}
      role="menu"
      data-canvas-context-menu=""
      className="fixed z-[1000] min-w-[180px] rounded-md border border-canvas-border bg-white py-1 shadow-lg"
      style={{ left: menu.x, top: menu.y }}
      onContextMenu={(event) => event.preventDefault()}
    >
      {entries.map((entry, index) => {
        if (entry.type === "separator") return <div key={index} className="my-1 h-px bg-blush" />;
        if (entry.type === "submenu") {
          return (
            <div
              key={index}
              className="relative"
              onMouseEnter={() => setSubmenu(entry.submenu)}
              onMouseLeave={() => setSubmenu(null)}
            >
              <button
                type="button"
                role="menuitem"
                aria-haspopup="menu"
                className={`${itemClass} text-charcoal`}
                onClick={() => setSubmenu(entry.submenu)}
              >
                <span>{entry.label}</span>
                <span aria-hidden>▸</span>
              </button>
              {submenu === entry.submenu && submenuBody(entry.submenu)}
            </div>
          );
        }
        const run = () => {
          switch (entry.action) {
            case "edit":
              return props.onEditNode(menu.nodeId);
            case "open":
              return props.onOpenInEditor(id);
            case "split":
              return props.onSplitScene?.(id);
            case "merge":
              return entry.targetId ? props.onMergeScene?.(id, entry.targetId) : undefined;
            case "addChild":
              return props.onAddChild(menu.nodeId, menu.nodeType);
            case "delete":
              return props.onDeleteNode(menu.nodeId);
          }
        };
        return (
          <button
            key={index}
            type="button"
            role="menuitem"
            className={`${itemClass} ${entry.danger ? "text-red-600" : "text-charcoal"}`}
            onClick={act(run)}
          >
            {entry.label}
          </button>
        );
      })}
    </div>,
    document.body,
  );
}

function SubmenuList({ children }: { children: React.ReactNode }) {
  const box = useRef<HTMLDivElement>(null);
  useMenuPlacement(box, { flipX: true });
  return (
    <div
      ref={box}
      role="menu"
      className="absolute left-full top-0 z-[1001] min-w-[160px] rounded-md border border-canvas-border bg-white py-1 shadow-lg"
    >
      {children}
    </div>
  );
}

interface AssignListProps {
  placeholder: string;
  empty: string;
  rows: { id: string; name: string }[];
  checked: Set<string>;
  mark: (row: { id: string; name: string }) => React.ReactNode;
  onToggle: (id: string, add: boolean) => void;
}

function AssignList({ placeholder, empty, rows, checked, mark, onToggle }: AssignListProps) {
  const [search, setSearch] = useState("");
  const field = useRef<HTMLInputElement>(null);
  const box = useRef<HTMLDivElement>(null);
  useMenuPlacement(box, { flipX: true });
  useEffect(() => {
    const timer = setTimeout(() => field.current?.focus(), 30);
    return () => clearTimeout(timer);
  }, []);
  const needle = search.toLowerCase();
  const shown = rows.filter((row) => row.name.toLowerCase().includes(needle));
  return (
    <div
      ref={box}
      role="menu"
      className="absolute left-full top-0 z-[1001] flex max-h-[280px] w-[220px] flex-col rounded-md border border-canvas-border bg-white p-1.5 shadow-lg"
    >
      <input
        ref={field}
        type="text"
        className="mb-1 w-full rounded border border-blush px-2 py-1 text-xs outline-none focus:border-warm-gold"
        placeholder={placeholder}
        value={search}
        onChange={(event) => setSearch(event.target.value)}
      />
      <div className="max-h-[220px] overflow-y-auto">
        {shown.length === 0 ? (
          <p className="px-2 py-1.5 text-xs text-soft-gray">{empty}</p>
        ) : (
          shown.map((row) => {
            const on = checked.has(row.id);
            return (
              <button
                key={row.id}
                type="button"
                role="menuitemcheckbox"
                aria-checked={on}
                className="flex w-full items-center gap-2 rounded px-2 py-1 text-left text-xs text-charcoal hover:bg-cream"
                onClick={() => onToggle(row.id, !on)}
              >
                {mark(row)}
                <span className="min-w-0 flex-1 truncate">{row.name}</span>
                <span
                  className={`flex h-3.5 w-3.5 items-center justify-center rounded-sm border text-[9px] ${on ? "border-warm-gold bg-warm-gold text-white" : "border-black/20"}`}
                >
                  {on ? "✓" : ""}
                </span>
              </button>
            );
          })
        )}
      </div>
    </div>
  );
}
