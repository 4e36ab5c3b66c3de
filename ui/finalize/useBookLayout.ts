// The layout of the book being designed, kept in three places: this state, the local-storage mirror
// and the database. Loading a book reads the database, falls back to the mirror (moving a layout
// found only there into the database) and then to the defaults. While a newly chosen book loads,
// changes are shown but neither mirrored nor saved: they were made on the previous book's layout.
import { useCallback, useEffect, useRef, useState } from "react";
import { getBookLayoutSettings, saveBookLayoutSettings } from "../api/layout";
import { DEFAULT_LAYOUT, mergeLayoutWithDefaults, type LayoutSettings } from "./layout";
import { cancelLayoutSave, flushLayoutSave, scheduleLayoutSave } from "./layoutSaves";
import { normalizeCoverUrl, readMirroredLayout, writeMirroredLayout } from "./layoutStorage";

/** A layout from the database or a revision: merged, its own cover column winning when set. */
export function layoutFromReply(layoutSettings: unknown, coverImageUrl: string | null | undefined): LayoutSettings {
  const layout = mergeLayoutWithDefaults(layoutSettings);
  if (coverImageUrl) layout.coverImageUrl = coverImageUrl;
  return layout;
}

export interface BookLayout {
  layout: LayoutSettings;
  layoutLoaded: boolean;
  /** The designer's change: shown, mirrored at once, saved 800 ms after the last one. */
  changeLayout: (layout: LayoutSettings) => void;
  /** A restored revision: replaces the layout and drops the save still waiting from before. */
  replaceLayout: (layout: LayoutSettings) => void;
}

export function useBookLayout(projectId: string, bookId: string): BookLayout {
  const [layout, setLayout] = useState<LayoutSettings>(() => mergeLayoutWithDefaults(DEFAULT_LAYOUT));
  const [layoutLoaded, setLayoutLoaded] = useState(false);
  const loadingRef = useRef(false);
  const runRef = useRef(0);

  useEffect(() => {
    const run = ++runRef.current;
    const current = () => run === runRef.current;
    if (!bookId) {
      loadingRef.current = false;
      setLayoutLoaded(true);
      return;
    }
    loadingRef.current = true;
    void (async () => {
      try {
        const reply = await getBookLayoutSettings(bookId);
        if (!current()) return;
        if (reply && reply.layoutSettings !== null && reply.layoutSettings !== undefined) {
          const loaded = layoutFromReply(reply.layoutSettings, reply.coverImageUrl);
          setLayout(loaded);
          writeMirroredLayout(projectId, bookId, loaded);
          return;
        }
        const mirrored = readMirroredLayout(projectId, bookId);
        if (!mirrored) {
          setLayout(mergeLayoutWithDefaults(DEFAULT_LAYOUT));
          return;
        }
        setLayout(mirrored);
        try {
          await saveBookLayoutSettings(bookId, mirrored, normalizeCoverUrl(mirrored.coverImageUrl) || null);
          writeMirroredLayout(projectId, bookId, mirrored);
        } catch {
          // The mirrored layout stays shown; the next change saves it.
        }
      } catch {
        if (!current()) return;
        setLayout(readMirroredLayout(projectId, bookId) ?? mergeLayoutWithDefaults(DEFAULT_LAYOUT));
      } finally {
        if (current()) {
          loadingRef.current = false;
          setLayoutLoaded(true);
        }
      }
    })();
    // Leaving the book, or the tab, sends its waiting change now: the next load would otherwise
    // rewrite the mirror from the database and the change would be gone.
    return () => void flushLayoutSave(projectId, bookId);
  }, [projectId, bookId]);

  const changeLayout = useCallback(
    (next: LayoutSettings) => {
      setLayout(next);
      if (loadingRef.current || !bookId) return;
      writeMirroredLayout(projectId, bookId, next);
      scheduleLayoutSave(projectId, bookId, next);
    },
    [projectId, bookId],
  );

  const replaceLayout = useCallback(
    (next: LayoutSettings) => {
      if (bookId) cancelLayoutSave(projectId, bookId);
      setLayout(next);
      if (bookId) writeMirroredLayout(projectId, bookId, next);
    },
    [projectId, bookId],
  );

  return { layout, layoutLoaded, changeLayout, replaceLayout };
}
