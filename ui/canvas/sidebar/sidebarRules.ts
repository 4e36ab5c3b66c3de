// What the toolbar and side panels show and decide, without React: swatches and frame sizes, the
// Story Tree's filter and its reorder on a drop, the Search panel's results and the Create panel's
// first step for each kind.
import type { Book, Chapter, Character, FullCanvasData, Place, Scene } from "../../api/records";
import { bySequence } from "../model/colors";
import { NOTE_COLORS } from "../palettes";

export type PanelId = "tree" | "characters" | "places" | "create" | "templates" | "search";

export const PANELS: readonly { id: PanelId; label: string; icon?: string }[] = [
  { id: "tree", label: "Story Tree", icon: "/icons/quorvel-icon-books.svg" },
  { id: "characters", label: "Characters", icon: "/icons/quorvel-icon-characters.svg" },
  { id: "places", label: "Places", icon: "/icons/quorvel-icon-places.svg" },
  { id: "create", label: "Create" },
  { id: "templates", label: "Templates" },
  { id: "search", label: "Search" },
];

const SWATCH_LABELS: [string, string][] = [
  ["yellow", "Yellow"],
  ["rose", "Rose"],
  ["sky", "Sky"],
  ["sage", "Sage"],
  ["peach", "Peach"],
  ["lavender", "Lavender"],
];

export const NOTE_SWATCHES = SWATCH_LABELS.map(([color, label]) => ({
  color,
  label,
  bg: NOTE_COLORS[color].bg,
  accent: NOTE_COLORS[color].accent,
}));

export const FRAME_SIZES = [
  { label: "Small", width: 400, height: 300 },
  { label: "Medium", width: 600, height: 400 },
  { label: "Large", width: 900, height: 600 },
] as const;

export const CREATE_DRAG_TYPE = "application/quorvel-create";

export function frameTooltip(size: { label: string; width: number; height: number }): string {
  return `${size.label} (${size.width}×${size.height})`;
}

export const SHORTCUT_ROWS: readonly [string, string][] = [
  ["Scroll wheel", "Zoom in / out"],
  // The surface pans with the right button, so the help says so.
  ["Right-click drag", "Pan canvas"],
  ["Left-click drag", "Selection box"],
  ["Double-click node", "Edit details"],
  ["Delete / Backspace", "Remove selected"],
  ["Drag from sidebar", "Add to canvas"],
];

export interface TreeChapter {
  chapter: Chapter;
  /** Held open by the filter whatever its collapsed mark. */
  forced: boolean;
  scenes: Scene[];
}

export interface TreeBook {
  book: Book;
  forced: boolean;
  chapters: TreeChapter[];
}

function contains(title: string | null | undefined, needle: string): boolean {
  return (title ?? "").toLowerCase().includes(needle);
}

/** The rows the Story Tree shows for a search text: everything when it is blank, else the ways to matches. */
export function filterTree(data: Pick<FullCanvasData, "books" | "chapters" | "scenes">, search: string): TreeBook[] {
  const needle = search.trim().toLowerCase();
  const chapters = bySequence(data.chapters);
  const scenes = bySequence(data.scenes);
  const rows: TreeBook[] = [];
  for (const book of bySequence(data.books)) {
    const chapterRows: TreeChapter[] = [];
    for (const chapter of chapters) {
      if (chapter.book_id !== book.id) continue;
      const own = scenes.filter((scene) => scene.chapter_id === chapter.id);
      if (needle === "") {
        chapterRows.push({ chapter, forced: false, scenes: own });
        continue;
      }
      const matching = own.filter((scene) => contains(scene.title, needle));
      if (matching.length > 0 || contains(chapter.title, needle)) {
        chapterRows.push({ chapter, forced: matching.length > 0, scenes: matching });
      }
    }
    if (needle === "" || chapterRows.length > 0 || contains(book.title, needle)) {
      rows.push({ book, forced: needle !== "" && chapterRows.length > 0, chapters: chapterRows });
    }
  }
  return rows;
}

/** Where a scene row under the pointer puts the insertion marker: before it, or before the next one (null: the end). */
export function markerFor(orderedSceneIds: readonly string[], overSceneId: string, upperHalf: boolean): string | null {
  if (upperHalf) return overSceneId;
  const index = orderedSceneIds.indexOf(overSceneId);
  return index >= 0 && index + 1 < orderedSceneIds.length ? orderedSceneIds[index + 1] : null;
}

/**
 * The chapter's new order after dropping `draggedId` before `beforeId` (null: at the end), or null
 * when nothing changes, also when the marker names the dragged scene itself.
 */
export function reorderedScenes(
  orderedSceneIds: readonly string[],
  draggedId: string,
  beforeId: string | null,
): string[] | null {
  if (beforeId === draggedId) return null;
  const rest = orderedSceneIds.filter((id) => id !== draggedId);
  const at = beforeId === null ? -1 : rest.indexOf(beforeId);
  const next = at < 0 ? [...rest, draggedId] : [...rest.slice(0, at), draggedId, ...rest.slice(at)];
  const same = next.length === orderedSceneIds.length && next.every((id, index) => id === orderedSceneIds[index]);
  return same ? null : next;
}

export type SearchKind = "book" | "chapter" | "scene" | "character" | "place";

export interface SearchResult {
  kind: SearchKind;
  id: string;
  title: string;
  detail: string | null;
  record: Book | Chapter | Scene | Character | Place;
}

/** Null for a blank text; otherwise the matches, kind by kind in data order. */
export function searchResults(data: FullCanvasData, text: string): SearchResult[] | null {
  const needle = text.trim().toLowerCase();
  if (needle === "") return null;
  const books = new Map(data.books.map((book) => [book.id, book]));
  const chapters = new Map(data.chapters.map((chapter) => [chapter.id, chapter]));
  const results: SearchResult[] = [];
  for (const book of data.books) {
    if (contains(book.title, needle))
      results.push({ kind: "book", id: book.id, title: book.title, detail: null, record: book });
  }
  for (const chapter of data.chapters) {
    if (contains(chapter.title, needle)) {
      results.push({
        kind: "chapter",
        id: chapter.id,
        title: chapter.title,
        detail: books.get(chapter.book_id)?.title ?? null,
        record: chapter,
      });
    }
  }
  for (const scene of data.scenes) {
    if (contains(scene.title, needle)) {
      results.push({
        kind: "scene",
        id: scene.id,
        title: scene.title,
        detail: chapters.get(scene.chapter_id)?.title ?? null,
        record: scene,
      });
    }
  }
  for (const character of data.characters) {
    if (contains(character.name, needle))
      results.push({
        kind: "character",
        id: character.id,
        title: character.name,
        detail: character.role || null,
        record: character,
      });
  }
  for (const place of data.places) {
    if (contains(place.name, needle))
      results.push({ kind: "place", id: place.id, title: place.name, detail: place.atmosphere || null, record: place });
  }
  return results;
}

export type CreateKind = "books" | "chapters" | "scenes";

export type CreateStep =
  | { step: "pick-type" }
  | { step: "pick-book" }
  | { step: "pick-chapter" }
  | { step: "inline-create"; kind: CreateKind; parentId?: string };

/** The step a click on "Book", "Chapter" or "Scene" leads to. */
export function firstCreateStep(kind: CreateKind, data: Pick<FullCanvasData, "books" | "chapters">): CreateStep {
  if (kind === "books") return { step: "inline-create", kind };
  if (kind === "chapters") {
    return data.books.length === 1
      ? { step: "inline-create", kind, parentId: data.books[0].id }
      : { step: "pick-book" };
  }
  return data.chapters.length === 1
    ? { step: "inline-create", kind, parentId: data.chapters[0].id }
    : { step: "pick-chapter" };
}
