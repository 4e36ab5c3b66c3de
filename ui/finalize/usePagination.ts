// Runs the pagination 300 ms after the book, the layout or the title last changed, and its first
// run at once (the tab opening on a book has no change to wait out); only the newest
// run's pages are shown, and a run that is superseded or left behind is told to stop. Chapters'
// pages are kept between runs, so a change that cannot move a line lays nothing out again; while a
// run goes on, the book as far as it is laid out is shown, the chapter looked at laid out first.
import { useEffect, useRef, useState } from "react";
import type { LayoutSettings } from "./layout";
import {
  createPaginationCache,
  paginateBook,
  pageMeasurer,
  type Measurer,
  type PaginatedPage,
  type PaginationBook,
  type PaginationResult,
} from "./pagination";

export const PAGINATION_DELAY_MS = 300;

/** How far the running pagination has come, while it shows the book as laid out so far. */
export interface PaginationRunProgress {
  pagesDone: number;
  pagesExpected: number;
}

export interface PaginationState {
  pages: PaginatedPage[];
  totalPages: number;
  isCalculating: boolean;
  chapterPageMap: Record<string, number>;
  /** Set while a run shows its partial book; null when the pages shown are a finished run's or none. */
  progress: PaginationRunProgress | null;
  /** The pages of the last finished run, for what must count the whole book. */
  finishedPages: PaginatedPage[];
}

export interface PaginationView {
  /** The page number being looked at; its chapter is laid out first. */
  viewedPage?: number;
  /** Told the new number of the page looked at when pages before it came out longer or shorter. */
  onViewedPageMoved?: (page: number) => void;
}

const NONE: PaginationResult = { pages: [], chapterPageMap: {} };

/** Where `page` of `before` stands in `after`: the same page of the same chapter, else the same number. */
export function movedPage(before: PaginatedPage[], after: PaginatedPage[], page: number): number {
  const chapterId = before[page - 1]?.chapterId || before[page]?.chapterId;
  if (!chapterId) return page;
  const from = before.findIndex((p) => p.chapterId === chapterId);
  const to = after.findIndex((p) => p.chapterId === chapterId);
  if (from < 0 || to < 0) return page;
  let last = to;
  while (after[last + 1]?.chapterId === chapterId) last += 1;
  return Math.min(to + (page - 1 - from), last) + 1;
}

export function usePagination(
  book: PaginationBook | null | undefined,
  layout: LayoutSettings,
  bookTitle: string,
  measurer: Measurer = pageMeasurer,
  view: PaginationView = {},
): PaginationState {
  const [shown, setShown] = useState<PaginationResult>(NONE);
  const [finishedPages, setFinishedPages] = useState<PaginatedPage[]>([]);
  const [progress, setProgress] = useState<PaginationRunProgress | null>(null);
  const [isCalculating, setIsCalculating] = useState(false);
  // Until the first run starts, a book is waiting for its pages, not a book without any.
  const [started, setStarted] = useState(false);
  const startedRef = useRef(false);
  const runRef = useRef<AbortController | null>(null);
  // Pages kept from one measurer say nothing of another's.
  const cacheRef = useRef({ measurer, cache: createPaginationCache() });
  const viewRef = useRef(view);
  viewRef.current = view;
  const shownRef = useRef(shown);

  useEffect(() => {
    if (cacheRef.current.measurer !== measurer) cacheRef.current = { measurer, cache: createPaginationCache() };
    const { cache } = cacheRef.current;
    // Shows a run's book, keeping the page looked at on the same page of its chapter.
    const show = (result: PaginationResult) => {
      const { viewedPage, onViewedPageMoved } = viewRef.current;
      if (viewedPage !== undefined && onViewedPageMoved) {
        const moved = movedPage(shownRef.current.pages, result.pages, viewedPage);
        if (moved !== viewedPage) onViewedPageMoved(moved);
      }
      shownRef.current = result;
      setShown(result);
    };
    const delay = startedRef.current ? PAGINATION_DELAY_MS : 0;
    const timer = setTimeout(() => {
      runRef.current?.abort();
      if (!book || book.chapters.length === 0) {
        runRef.current = null;
        show(NONE);
        setFinishedPages([]);
        setProgress(null);
        setIsCalculating(false);
        return;
      }
      const run = new AbortController();
      runRef.current = run;
      startedRef.current = true;
      setStarted(true);
      setIsCalculating(true);
      setProgress(null);
      const { viewedPage } = viewRef.current;
      const before = shownRef.current.pages;
      const firstChapterId =
        viewedPage === undefined ? undefined : before[viewedPage - 1]?.chapterId || before[viewedPage]?.chapterId;
      paginateBook(book, layout, run.signal, bookTitle, measurer, {
        cache,
        firstChapterId: firstChapterId || undefined,
        onProgress: (step) => {
          if (run.signal.aborted) return;
          show(step);
          setProgress({ pagesDone: step.pagesDone, pagesExpected: step.pagesExpected });
        },
      }).then(
        (result) => {
          if (run.signal.aborted) return;
          show(result);
          setFinishedPages(result.pages);
          setProgress(null);
          setIsCalculating(false);
        },
        (failure) => {
          if (run.signal.aborted) return;
          console.error("Pagination failed:", failure);
          show(NONE);
          setFinishedPages([]);
          setProgress(null);
          setIsCalculating(false);
        },
      );
    }, delay);
    return () => clearTimeout(timer);
  }, [book, layout, bookTitle, measurer]);

  useEffect(() => () => runRef.current?.abort(), []);

  return {
    pages: shown.pages,
    totalPages: shown.pages.length,
    isCalculating: isCalculating || (!started && !!book && book.chapters.length > 0),
    chapterPageMap: shown.chapterPageMap,
    progress,
    finishedPages,
  };
}
