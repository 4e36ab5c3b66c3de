// The Search panel: one field over books, chapters, scenes, characters and places; a result opens
// its record's dialog.
import { useEffect, useMemo, useRef } from "react";
import type { Chapter, FullCanvasData, Scene } from "../../api/records";
import { Image } from "../../shared/Image";
import { searchResults, type SearchKind, type SearchResult } from "./sidebarRules";

export interface SearchPanelProps {
  data: FullCanvasData;
  searchText: string;
  onSearchTextChange: (text: string) => void;
  onOpenBookModal: (bookId: string) => void;
  onOpenChapterModal: (bookId: string, chapterId: string) => void;
  onOpenSceneModal: (bookId: string, chapterId: string, sceneId: string) => void;
  onOpenCharacterModal: (characterId: string) => void;
  onOpenPlaceModal: (placeId: string) => void;
}

const ICONS: Record<SearchKind, string> = {
  book: "/icons/quorvel-icon-books.svg",
  chapter: "/icons/quorvel-icon-chapters.svg",
  scene: "/icons/quorvel-icon-scenes.svg",
  character: "/icons/quorvel-icon-characters.svg",
  place: "/icons/quorvel-icon-places.svg",
};

export function SearchPanel(props: SearchPanelProps) {
  const { data, searchText } = props;
  const field = useRef<HTMLInputElement>(null);
  useEffect(() => field.current?.focus(), []);
  const results = useMemo(() => searchResults(data, searchText), [data, searchText]);

  const open = (result: SearchResult) => {
    if (result.kind === "book") props.onOpenBookModal(result.id);
    else if (result.kind === "chapter") props.onOpenChapterModal((result.record as Chapter).book_id, result.id);
    else if (result.kind === "scene") {
      const scene = result.record as Scene;
      const chapter = data.chapters.find((item) => item.id === scene.chapter_id);
      const bookId = chapter?.book_id ?? scene.book_id;
      if (chapter && bookId) props.onOpenSceneModal(bookId, chapter.id, scene.id);
    } else if (result.kind === "character") props.onOpenCharacterModal(result.id);
    else props.onOpenPlaceModal(result.id);
  };

  return (
    <div className="flex flex-col p-2">
      <input
        ref={field}
        type="text"
        placeholder="Search everything..."
        className="mb-2 w-full rounded border border-blush bg-white px-2 py-1.5 text-xs outline-none focus:border-warm-gold"
        value={searchText}
        onChange={(event) => props.onSearchTextChange(event.target.value)}
      />
      {results === null ? (
        <p className="px-2 py-3 text-center text-xs italic text-soft-gray">
          Type to search books, chapters, scenes, characters, and places
        </p>
      ) : results.length === 0 ? (
        <p className="px-2 py-3 text-center text-xs italic text-soft-gray">No results found</p>
      ) : (
        results.map((result) => (
          <button
            key={`${result.kind}:${result.id}`}
            type="button"
            className="flex w-full items-center gap-2 rounded px-2 py-1.5 text-left hover:bg-cream"
            onClick={() => open(result)}
          >
            <Image src={ICONS[result.kind]} alt="" width={12} height={12} className="h-3 w-3 shrink-0" />
            <span className="min-w-0 flex-1">
              <span className="block truncate text-xs text-charcoal">{result.title}</span>
              {result.detail && <span className="block truncate text-[10px] text-soft-gray">{result.detail}</span>}
            </span>
            <span className="text-[9px] uppercase tracking-wide text-soft-gray">{result.kind}</span>
          </button>
        ))
      )}
    </div>
  );
}
