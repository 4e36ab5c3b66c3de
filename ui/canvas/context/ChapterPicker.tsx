// A searchable pick list of the project's chapters grouped by book, the current one disabled.
// Keys stay inside it (except Escape), so the canvas shortcuts do not fire while it is open.
import { useEffect, useMemo, useRef, useState } from "react";
import type { Book, Chapter } from "../../api/records";
import { useMenuPlacement } from "../../shared/useMenuPlacement";
import { bySequence } from "../model/colors";

export interface ChapterPickerProps {
  books: Book[];
  chapters: Chapter[];
  currentChapterId: string | null;
  onSelect: (chapterId: string) => void;
  /** Where the box stands, relative to the item it belongs to. */
  placement?: { left?: number | string; top?: number | string; width?: number };
}

export function ChapterPicker({ books, chapters, currentChapterId, onSelect, placement }: ChapterPickerProps) {
  const [search, setSearch] = useState("");
  const [highlight, setHighlight] = useState<string | null>(null);
  const inputRef = useRef<HTMLInputElement>(null);
  const listRef = useRef<HTMLDivElement>(null);
  const box = useRef<HTMLDivElement>(null);
  useMenuPlacement(box, { flipX: true });

  useEffect(() => {
    const timer = setTimeout(() => inputRef.current?.focus(), 30);
    return () => clearTimeout(timer);
  }, []);

  const groups = useMemo(() => {
    const needle = search.trim().toLowerCase();
    const ordered = bySequence(chapters);
    return bySequence(books)
      .map((book) => ({
        book,
        chapters: ordered.filter(
          (chapter) => chapter.book_id === book.id && chapter.title.toLowerCase().includes(needle),
        ),
      }))
      .filter((group) => group.chapters.length > 0);
  }, [books, chapters, search]);

  const enabled = useMemo(
    () =>
      groups
        .flatMap((group) => group.chapters)
        .filter((chapter) => chapter.id !== currentChapterId)
        .map((chapter) => chapter.id),
    [groups, currentChapterId],
  );

  useEffect(() => {
    setHighlight(enabled[0] ?? null);
    // eslint-disable-next-line react-hooks/exhaustive-deps -- a new search moves the highlight; a refreshed list keeps the author's place.
  }, [search]);

  useEffect(() => {
    if (!highlight) return;
    const row = listRef.current?.querySelector<HTMLElement>(`[data-chapter-id="${CSS.escape(highlight)}"]`);
    row?.scrollIntoView?.({ block: "nearest" });
  }, [highlight]);

  const onKeyDown = (event: React.KeyboardEvent) => {
    if (event.key !== "Escape") event.stopPropagation();
    const index = highlight ? enabled.indexOf(highlight) : -1;
    if (event.key === "ArrowDown") {
      event.preventDefault();
      setHighlight(enabled[Math.min(index + 1, enabled.length - 1)] ?? null);
    } else if (event.key === "ArrowUp") {
      event.preventDefault();
      setHighlight(enabled[Math.max(index - 1, 0)] ?? null);
    } else if (event.key === "Enter") {
      event.preventDefault();
      if (highlight && enabled.includes(highlight)) onSelect(highlight);
    }
  };

  return (
    <div
      ref={box}
      role="dialog"
      aria-label="Choose chapter"
      className="nodrag nopan nowheel absolute z-50 rounded-md border border-black/10 bg-white p-2 shadow-lg"
      style={{ left: placement?.left ?? "100%", top: placement?.top ?? 0, width: placement?.width ?? 280 }}
      onKeyDown={onKeyDown}
      onMouseDown={(event) => event.stopPropagation()}
      onDoubleClick={(event) => event.stopPropagation()}
    >
      <input
        ref={inputRef}
        className="mb-2 w-full rounded border border-black/10 px-2 py-1 text-xs outline-none"
        placeholder="Search chapters..."
        value={search}
        onChange={(event) => setSearch(event.target.value)}
      />
      <div ref={listRef} className="max-h-[320px] overflow-y-auto text-xs">
        {groups.length === 0 && <p className="px-2 py-1 text-charcoal/50">No chapters match “{search}”</p>}
        {groups.map(({ book, chapters: list }) => (
          <div key={book.id}>
            <p className="px-2 pt-1 text-[9px] font-semibold uppercase tracking-wider text-charcoal/40">{book.title}</p>
            {list.map((chapter) => {
              const isCurrent = chapter.id === currentChapterId;
              return (
                <button
                  key={chapter.id}
                  type="button"
                  data-chapter-id={chapter.id}
                  disabled={isCurrent}
                  className={`block w-full rounded px-2 py-1 text-left ${isCurrent ? "text-charcoal/40" : highlight === chapter.id ? "bg-warm-gold/15" : "hover:bg-black/5"}`}
                  onClick={() => onSelect(chapter.id)}
                >
                  {chapter.title}
                  {isCurrent && " (current)"}
                </button>
              );
            })}
          </div>
        ))}
      </div>
    </div>
  );
}
