// The Story Tree: books, chapters and scenes in order, filtered by the sidebar's search text, with
// inline inputs for new rows, a context menu per row, and drags that move scenes and chapters to
// another parent or reorder the scenes of a chapter.
import { ChevronRight, Pencil, Plus } from "lucide-react";
import { useEffect, useMemo, useRef, useState, type DragEvent, type MouseEvent as ReactMouseEvent } from "react";
import type { FullCanvasData } from "../../api/records";
import { Image } from "../../shared/Image";
import { bySequence } from "../model/colors";
import { useLongPress } from "../useLongPress";
import { filterTree, markerFor, reorderedScenes } from "./sidebarRules";

export const ENTITY_DRAG_TYPE = "application/quorvel-entity";

export type TreeKind = "book" | "chapter" | "scene";

export interface StoryTreeProps {
  data: FullCanvasData;
  searchText: string;
  onCreateEntity: (kind: "books" | "chapters" | "scenes", name: string, parentId?: string) => void;
  onContextMenu: (point: { clientX: number; clientY: number }, rowKey: string, kind: TreeKind) => void;
  onReparent: (rowKey: string, kind: TreeKind, targetRowKey: string) => void;
  onReorderScenes: (chapterId: string, sceneIds: string[]) => void;
  onOpenInEditor: (sceneId: string) => void;
  onOpenBookModal: (bookId: string) => void;
  onOpenChapterModal: (bookId: string, chapterId: string) => void;
  onOpenSceneModal: (bookId: string, chapterId: string, sceneId: string) => void;
}

interface Dragged {
  entityType: TreeKind;
  entityId: string;
}

interface Marker {
  chapterId: string;
  before: string | null;
}

function InlineAddInput({
  placeholder,
  onAdd,
  onClose,
}: {
  placeholder: string;
  onAdd: (text: string) => void;
  onClose: () => void;
}) {
  const [text, setText] = useState("");
  const field = useRef<HTMLInputElement>(null);
  useEffect(() => field.current?.focus(), []);
  const submit = () => {
    if (text.trim() === "") return;
    onAdd(text.trim());
    onClose();
  };
  return (
    <div className="flex items-center gap-1 px-2 py-1">
      <input
        ref={field}
        type="text"
        className="min-w-0 flex-1 rounded border border-blush bg-white px-2 py-0.5 text-xs outline-none focus:border-warm-gold"
        placeholder={placeholder}
        value={text}
        onChange={(event) => setText(event.target.value)}
        onKeyDown={(event) => {
          if (event.key === "Enter") submit();
          if (event.key === "Escape") onClose();
        }}
      />
      <button
        type="button"
        className="rounded bg-midnight-teal px-2 py-0.5 text-[10px] font-semibold text-white"
        onClick={submit}
      >
        Add
      </button>
    </div>
  );
}

const rowBase =
  "group flex w-full cursor-pointer items-center gap-1.5 rounded px-1.5 py-1 text-xs text-charcoal hover:bg-cream";
const iconButton = "rounded p-0.5 text-warm-gray hover:bg-white hover:text-charcoal";
const dashed =
  "ml-6 my-1 rounded border border-dashed border-midnight-teal/40 px-2 py-0.5 text-[10px] text-midnight-teal hover:bg-midnight-teal/5";

export function StoryTree(props: StoryTreeProps) {
  const { data, searchText } = props;
  const [collapsed, setCollapsed] = useState<Record<string, false>>({});
  const [input, setInput] = useState<string | null>(null);
  const [dragged, setDragged] = useState<Dragged | null>(null);
  const [highlight, setHighlight] = useState<string | null>(null);
  const [marker, setMarker] = useState<Marker | null>(null);
  const { books, chapters, scenes } = data;
  const rows = useMemo(
    () => filterTree({ books, chapters, scenes }, searchText),
    [books, chapters, scenes, searchText],
  );
  const searching = searchText.trim() !== "";
  const chapterOrder = (chapterId: string) =>
    bySequence(data.scenes.filter((scene) => scene.chapter_id === chapterId)).map((scene) => scene.id);

  const longPress = useLongPress(
    (event) => {
      const row = (event.target as Element).closest?.("[data-tree-row]");
      const key = row?.getAttribute("data-tree-row");
      return key ? key : null;
    },
    (key, point) => props.onContextMenu(point, key, key.slice(0, key.indexOf(":")) as TreeKind),
  );

  const isOpen = (key: string, forced: boolean) => forced || collapsed[key] !== false;
  const toggleRow = (key: string) =>
    setCollapsed((current) => {
      const next = { ...current };
      if (next[key] === false) delete next[key];
      else next[key] = false;
      return next;
    });
  const toggleInput = (key: string) => setInput((current) => (current === key ? null : key));
  // When an add field closes (after an add too) the focus goes back to the button that opened it, or
  // to "Add book" when that button is gone, instead of falling to the page.
  const addBookButton = useRef<HTMLButtonElement>(null);
  const inputOpener = useRef<HTMLElement | null>(null);
  const focusAfterClose = useRef(false);
  const rememberOpener = (event: { currentTarget: HTMLElement }) => {
    inputOpener.current = event.currentTarget;
  };
  const closeInput = () => {
    focusAfterClose.current = true;
    setInput(null);
  };
  useEffect(() => {
    if (input !== null || !focusAfterClose.current) return;
    focusAfterClose.current = false;
    const opener = inputOpener.current;
    (opener?.isConnected ? opener : addBookButton.current)?.focus();
  }, [input]);

  const rowMenu = (event: ReactMouseEvent, key: string, kind: TreeKind) => {
    event.preventDefault();
    props.onContextMenu(event, key, kind);
  };

  const startDrag = (event: DragEvent, entityType: TreeKind, entityId: string) => {
    event.stopPropagation();
    event.dataTransfer.setData(ENTITY_DRAG_TYPE, JSON.stringify({ entityType, entityId }));
    event.dataTransfer.effectAllowed = "move";
    setDragged({ entityType, entityId });
  };
  const endDrag = () => {
    setDragged(null);
    setHighlight(null);
    setMarker(null);
  };

  /** A row that takes the dragged item as a new parent. */
  const parentTarget = (kind: "book" | "chapter", id: string) => ({
    onDragOver: (event: DragEvent) => {
      const takes = kind === "chapter" ? dragged?.entityType === "scene" : dragged?.entityType === "chapter";
      if (!takes) return;
      event.preventDefault();
      event.dataTransfer.dropEffect = "move";
      setHighlight(`${kind}:${id}`);
      setMarker(null);
    },
    onDragLeave: () => setHighlight((current) => (current === `${kind}:${id}` ? null : current)),
    onDrop: (event: DragEvent) => {
      if (!dragged) return;
      const takes = kind === "chapter" ? dragged.entityType === "scene" : dragged.entityType === "chapter";
      if (!takes) return;
      event.preventDefault();
      props.onReparent(`${dragged.entityType}:${dragged.entityId}`, dragged.entityType, `${kind}:${id}`);
      endDrag();
    },
  });

  const draggedSceneChapter = () =>
    dragged?.entityType === "scene"
      ? (data.scenes.find((scene) => scene.id === dragged.entityId)?.chapter_id ?? null)
      : null;

  /** A scene row (or a chapter's end strip, `sceneId` null) while a scene is dragged over it. */
  const sceneTarget = (chapterId: string, sceneId: string | null) => ({
    onDragOver: (event: DragEvent) => {
      if (dragged?.entityType !== "scene") return;
      event.preventDefault();
      event.dataTransfer.dropEffect = "move";
      if (draggedSceneChapter() !== chapterId) {
        setHighlight(`chapter:${chapterId}`);
        setMarker(null);
        return;
      }
      setHighlight(null);
      if (sceneId === null) {
        setMarker({ chapterId, before: null });
        return;
      }
      const rect = (event.currentTarget as HTMLElement).getBoundingClientRect();
      const upper = event.clientY < rect.top + rect.height / 2;
      setMarker({ chapterId, before: markerFor(chapterOrder(chapterId), sceneId, upper) });
    },
    onDrop: (event: DragEvent) => {
      if (dragged?.entityType !== "scene") return;
      event.preventDefault();
      const from = draggedSceneChapter();
      if (from !== chapterId || !marker || marker.chapterId !== chapterId) {
        if (from !== chapterId) props.onReparent(`scene:${dragged.entityId}`, "scene", `chapter:${chapterId}`);
        endDrag();
        return;
      }
      const order = reorderedScenes(chapterOrder(chapterId), dragged.entityId, marker.before);
      if (order) props.onReorderScenes(chapterId, order);
      endDrag();
    },
  });

  const bookInput = input === "book";
  return (
    <div
      className="flex flex-col p-2 text-xs"
      onTouchStart={longPress.onTouchStart}
      onTouchMove={longPress.onTouchMove}
      onTouchEnd={longPress.onTouchEnd}
    >
      <div className="mb-1 flex items-center justify-between px-1">
        <span className="text-[10px] font-semibold uppercase tracking-wider text-warm-gray">Story</span>
        <button
          type="button"
          title="Add book"
          aria-label="Add book"
          ref={addBookButton}
          className={iconButton}
          onClick={(event) => (rememberOpener(event), toggleInput("book"))}
        >
          <Plus size={12} />
        </button>
      </div>
      {bookInput && (
        <InlineAddInput
          placeholder="New book..."
          onAdd={(text) => props.onCreateEntity("books", text)}
          onClose={closeInput}
        />
      )}
      {rows.length === 0 && !searching && !bookInput && (
        <button
          type="button"
          className="mx-1 my-2 rounded border border-dashed border-midnight-teal/40 px-3 py-2 text-xs text-midnight-teal hover:bg-midnight-teal/5"
          onClick={(event) => (rememberOpener(event), setInput("book"))}
        >
          Add your first book
        </button>
      )}
      {rows.length === 0 && searching && <p className="px-2 py-3 text-center italic text-soft-gray">No matches</p>}
      {rows.map(({ book, forced, chapters }) => {
        const bookKey = `book:${book.id}`;
        const bookOpen = isOpen(bookKey, forced);
        return (
          <div key={book.id}>
            <div
              data-tree-row={bookKey}
              draggable
              className={`${rowBase} ${highlight === bookKey ? "bg-warm-gold/15 ring-1 ring-warm-gold" : ""}`}
              onClick={() => toggleRow(bookKey)}
              onContextMenu={(event) => rowMenu(event, bookKey, "book")}
              onDragStart={(event) => startDrag(event, "book", book.id)}
              onDragEnd={endDrag}
              {...parentTarget("book", book.id)}
            >
              <ChevronRight size={12} className={`shrink-0 transition-transform ${bookOpen ? "rotate-90" : ""}`} />
              <Image src="/icons/quorvel-icon-books.svg" alt="" width={12} height={12} className="h-3 w-3 shrink-0" />
              <span className="min-w-0 flex-1 truncate font-semibold">{book.title}</span>
              <span className="text-[10px] text-soft-gray">{chapters.length}</span>
              <button
                type="button"
                title="Edit book"
                aria-label="Edit book"
                className={`${iconButton} hidden group-hover:block`}
                onClick={(event) => (event.stopPropagation(), props.onOpenBookModal(book.id))}
              >
                <Pencil size={10} />
              </button>
              <button
                type="button"
                title="Add chapter"
                aria-label="Add chapter"
                className={iconButton}
                onClick={(event) => (event.stopPropagation(), rememberOpener(event), toggleInput(`ch:${book.id}`))}
              >
                <Plus size={11} />
              </button>
            </div>
            {input === `ch:${book.id}` && (
              <div className="ml-4">
                <InlineAddInput
                  placeholder="New chapter..."
                  onAdd={(text) => props.onCreateEntity("chapters", text, book.id)}
                  onClose={closeInput}
                />
              </div>
            )}
            {bookOpen && chapters.length === 0 && !searching && input !== `ch:${book.id}` && (
              <button
                type="button"
                className={dashed}
                onClick={(event) => (rememberOpener(event), setInput(`ch:${book.id}`))}
              >
                Add chapter
              </button>
            )}
            {bookOpen &&
              chapters.map(({ chapter, forced: chapterForced, scenes }) => {
                const chapterKey = `chapter:${chapter.id}`;
                const chapterOpen = isOpen(chapterKey, chapterForced);
                return (
                  <div key={chapter.id} className="ml-3">
                    <div
                      data-tree-row={chapterKey}
                      draggable
                      className={`${rowBase} ${highlight === chapterKey ? "bg-warm-gold/15 ring-1 ring-warm-gold" : ""}`}
                      onClick={() => toggleRow(chapterKey)}
                      onContextMenu={(event) => rowMenu(event, chapterKey, "chapter")}
                      onDragStart={(event) => startDrag(event, "chapter", chapter.id)}
                      onDragEnd={endDrag}
                      {...parentTarget("chapter", chapter.id)}
                    >
                      <ChevronRight
                        size={12}
                        className={`shrink-0 transition-transform ${chapterOpen ? "rotate-90" : ""}`}
                      />
                      <Image
                        src="/icons/quorvel-icon-chapters.svg"
                        alt=""
                        width={12}
                        height={12}
                        className="h-3 w-3 shrink-0"
                      />
                      <span className="min-w-0 flex-1 truncate">{chapter.title}</span>
                      <span className="text-[10px] text-soft-gray">{scenes.length}</span>
                      <button
                        type="button"
                        title="Edit chapter"
                        aria-label="Edit chapter"
                        className={`${iconButton} hidden group-hover:block`}
                        onClick={(event) => (event.stopPropagation(), props.onOpenChapterModal(book.id, chapter.id))}
                      >
                        <Pencil size={10} />
                      </button>
                      <button
                        type="button"
                        title="Add scene"
                        aria-label="Add scene"
                        className={iconButton}
                        onClick={(event) => (
                          event.stopPropagation(),
                          rememberOpener(event),
                          toggleInput(`sc:${chapter.id}`)
                        )}
                      >
                        <Plus size={11} />
                      </button>
                    </div>
                    {input === `sc:${chapter.id}` && (
                      <div className="ml-4">
                        <InlineAddInput
                          placeholder="New scene..."
                          onAdd={(text) => props.onCreateEntity("scenes", text, chapter.id)}
                          onClose={closeInput}
                        />
                      </div>
                    )}
                    {chapterOpen && scenes.length === 0 && !searching && input !== `sc:${chapter.id}` && (
                      <button
                        type="button"
                        className={dashed}
                        onClick={(event) => (rememberOpener(event), setInput(`sc:${chapter.id}`))}
                      >
                        Add scene
                      </button>
                    )}
                    {chapterOpen && (
                      <div className="ml-3">
                        {scenes.map((scene) => {
                          const sceneKey = `scene:${scene.id}`;
                          const markerHere = marker?.chapterId === chapter.id && marker.before === scene.id;
                          return (
                            <div key={scene.id}>
                              {markerHere && <div className="h-0.5 rounded bg-warm-gold" data-tree-marker="" />}
                              <div
                                data-tree-row={sceneKey}
                                draggable
                                className={rowBase}
                                onDoubleClick={() => props.onOpenInEditor(scene.id)}
                                onContextMenu={(event) => rowMenu(event, sceneKey, "scene")}
                                onDragStart={(event) => startDrag(event, "scene", scene.id)}
                                onDragEnd={endDrag}
                                {...sceneTarget(chapter.id, scene.id)}
                              >
                                <Image
                                  src="/icons/quorvel-icon-scenes.svg"
                                  alt=""
                                  width={12}
                                  height={12}
                                  className="h-3 w-3 shrink-0"
                                />
                                <span className="min-w-0 flex-1 truncate">{scene.title}</span>
                                {scene.status && scene.status !== "draft" && (
                                  <span className="text-[9px] uppercase tracking-wide text-soft-gray">
                                    {scene.status}
                                  </span>
                                )}
                                <button
                                  type="button"
                                  title="Edit scene"
                                  aria-label="Edit scene"
                                  className={`${iconButton} hidden group-hover:block`}
                                  onClick={(event) => (
                                    event.stopPropagation(),
                                    props.onOpenSceneModal(book.id, chapter.id, scene.id)
                                  )}
                                >
                                  <Pencil size={10} />
                                </button>
                              </div>
                            </div>
                          );
                        })}
                        {scenes.length > 0 && (
                          <div data-tree-end={chapter.id} className="h-2" {...sceneTarget(chapter.id, null)}>
                            {marker?.chapterId === chapter.id && marker.before === null && (
                              <div className="h-0.5 rounded bg-warm-gold" data-tree-marker="" />
                            )}
                          </div>
                        )}
                      </div>
                    )}
                  </div>
                );
              })}
          </div>
        );
      })}
    </div>
  );
}
