// Runs the pagination 300 ms after the book, the layout or the title last changed; only the newest
// run's pages are shown, and a run that is superseded or left behind is told to stop.
import { useEffect, useRef, useState } from "react";
import type { LayoutSettings } from "./layout";
import { paginateBook, pageMeasurer, type Measurer, type PaginatedPage, type PaginationBook } from "./pagination";

export const PAGINATION_DELAY_MS = 300;

export interface PaginationState {
  pages: PaginatedPage[];
  totalPages: number;
  isCalculating: boolean;
  chapterPageMap: Record<string, number>;
}

export function usePagination(
  book: PaginationBook | null | undefined,
  layout: LayoutSettings,
  bookTitle: string,
  measurer: Measurer = pageMeasurer,
): PaginationState {
  const [pages, setPages] = useState<PaginatedPage[]>([]);
  const [chapterPageMap, setChapterPageMap] = useState<Record<string, number>>({});
  const [isCalculating, setIsCalculating] = useState(false);
  const runRef = useRef<AbortController | null>(null);

  useEffect(() => {
    const timer = setTimeout(() => {
      runRef.current?.abort();
      if (!book || book.chapters.length === 0) {
        runRef.current = null;
        setPages([]);
        setChapterPageMap({});
        setIsCalculating(false);
        return;
      }
      const run = new AbortController();
      runRef.current = run;
      setIsCalculating(true);
      paginateBook(book, layout, run.signal, bookTitle, measurer).then(
        (result) => {
          if (run.signal.aborted) return;
          setPages(result.pages);
          setChapterPageMap(result.chapterPageMap);
          setIsCalculating(false);
        },
        (failure) => {
          if (run.signal.aborted) return;
          console.error("Pagination failed:", failure);
          setPages([]);
          setChapterPageMap({});
          setIsCalculating(false);
        },
      );
    }, PAGINATION_DELAY_MS);
    return () => clearTimeout(timer);
  }, [book, layout, bookTitle, measurer]);

  useEffect(() => () => runRef.current?.abort(), []);

  return { pages, totalPages: pages.length, isCalculating, chapterPageMap };
}
