// The print preview: the paginated book as two-page spreads at their true proportions, paged by
// buttons, keys, swipes, the page-number box or a chapter, and zoomed by slider or pinch. It only
// shows; the current page belongs to the Finalize tab.
import { ChevronLeft, ChevronRight } from "lucide-react";
import { useEffect, useMemo, useRef, useState } from "react";
import { styleSafeLayout, type LayoutSettings } from "./layout";
import { inchesToPx, type PaginatedPage } from "./pagination";
import { paperColorOf, SpreadPage } from "./SpreadPage";
import {
  canGoBack,
  canGoForward,
  clampZoom,
  fitScale,
  nextSpread,
  previousSpread,
  spreadForPage,
  spreadLabel,
  spreadOf,
  spreadPages,
  swipeDirection,
  ZOOM_MAX,
  ZOOM_MIN,
} from "./spreads";

export interface PrintSpreadViewerProps {
  pages: PaginatedPage[];
  totalPages: number;
  isCalculating: boolean;
  layout: LayoutSettings;
  chapterPageMap: Record<string, number>;
  chapters: { id: string; title: string }[];
  currentPage: number;
  onPageChange: (page: number) => void;
  /** False while the pane is hidden: its keys then belong to the visible pane. */
  keysActive?: boolean;
  /** Set while the pages shown are a running pagination's book as laid out so far. */
  progress?: { pagesDone: number; pagesExpected: number } | null;
}

/** True while typing: a text field, a drop-down or editable content has the focus. */
export function isEditableTarget(target: EventTarget | null): boolean {
  if (!(target instanceof HTMLElement)) return false;
  if (target.isContentEditable) return true;
  const tag = target.tagName;
  return tag === "INPUT" || tag === "TEXTAREA" || tag === "SELECT";
}

export function PrintSpreadViewer({
  pages,
  totalPages,
  isCalculating,
  layout: given,
  chapterPageMap,
  chapters,
  currentPage,
  onPageChange,
  keysActive = true,
  progress = null,
}: PrintSpreadViewerProps) {
  // The pages take the layout only as a style may hold it, whoever passed it in.
  const layout = useMemo(() => styleSafeLayout(given), [given]);
  // A book that came out shorter than the page looked at shows its last spread.
  const spread = totalPages > 0 ? spreadForPage(currentPage, totalPages) : spreadOf(currentPage);
  const { left, right } = spreadPages(spread, totalPages);
  const label = spreadLabel(spread, totalPages);
  // What is typed into the page box, over the label it replaced: a new spread's label shows at once,
  // in the same frame as its pages.
  const [typed, setTyped] = useState<{ text: string; over: string } | null>(null);
  const boxText = typed !== null && typed.over === label.text ? typed.text : label.text;
  // Nor does it come back should the spread it was typed over be shown again.
  useEffect(() => setTyped(null), [label.text]);
  const [size, setSize] = useState<{ width: number; height: number } | null>(null);
  const [zoom, setZoom] = useState(1);
  const zoomRef = useRef(zoom);
  zoomRef.current = zoom;
  const frameRef = useRef<HTMLDivElement>(null);
  const W = inchesToPx(layout.pageWidth);
  const H = inchesToPx(layout.pageHeight);

  // The tab is told once the book is whole; a running pagination's page count is still a guess.
  const clamped = !isCalculating && totalPages > 0 && spread !== spreadOf(currentPage);
  useEffect(() => {
    if (clamped) onPageChange(spread);
  }, [clamped, spread, onPageChange]);
  // The frame element differs between the empty, busy and spread views. A running pagination shows
  // its partial book once the spread looked at is laid out in it.
  const spreadLaidOut =
    progress !== null &&
    [left, right].every((n) => n === null || (pages[n - 1] !== undefined && !pages[n - 1].pending));
  const view = isCalculating && !spreadLaidOut ? "busy" : totalPages === 0 ? "empty" : "spread";

  const goTo = (n: number) => onPageChange(spreadForPage(n, totalPages));
  const back = () => {
    if (canGoBack(spread)) onPageChange(previousSpread(spread));
  };
  const forward = () => {
    if (canGoForward(spread, totalPages)) onPageChange(nextSpread(spread));
  };
  const actions = useRef({ back, forward, goTo, totalPages });
  actions.current = { back, forward, goTo, totalPages };

  useEffect(() => {
    const frame = frameRef.current;
    if (!frame || typeof ResizeObserver === "undefined") return;
    const observer = new ResizeObserver(([entry]) =>
      setSize({ width: entry.contentRect.width, height: entry.contentRect.height }),
    );
    observer.observe(frame);
    return () => observer.disconnect();
  }, [view]);

  useEffect(() => {
    if (!keysActive) return;
    const onKey = (event: KeyboardEvent) => {
      if (isEditableTarget(event.target) || isEditableTarget(document.activeElement)) return;
      const act = actions.current;
      const keys: Record<string, () => void> = {
        ArrowLeft: act.back,
        PageUp: act.back,
        ArrowRight: act.forward,
        PageDown: act.forward,
        Home: () => act.goTo(1),
        End: () => act.goTo(act.totalPages),
      };
      const handler = keys[event.key];
      if (!handler) return;
      event.preventDefault();
      handler();
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [keysActive]);

  // Touch: a swipe pages, two fingers pinch the zoom; the page itself does not scroll meanwhile.
  const touch = useRef<{ x: number; y: number; t: number; pinch: { distance: number; zoom: number } | null } | null>(
    null,
  );
  useEffect(() => {
    const frame = frameRef.current;
    if (!frame) return;
    const distance = (event: TouchEvent) =>
      Math.hypot(
        event.touches[0].clientX - event.touches[1].clientX,
        event.touches[0].clientY - event.touches[1].clientY,
      );
    const onStart = (event: TouchEvent) => {
      if (event.touches.length === 1) {
        touch.current = { x: event.touches[0].clientX, y: event.touches[0].clientY, t: Date.now(), pinch: null };
      } else if (event.touches.length === 2) {
        touch.current = { x: 0, y: 0, t: 0, pinch: { distance: distance(event), zoom: zoomRef.current } };
      }
    };
    const onMove = (event: TouchEvent) => {
      event.preventDefault();
      const pinch = touch.current?.pinch;
      if (pinch && event.touches.length === 2 && pinch.distance > 0)
        setZoom(clampZoom((pinch.zoom * distance(event)) / pinch.distance));
    };
    const onEnd = (event: TouchEvent) => {
      const start = touch.current;
      if (!start) return;
      if (start.pinch) {
        if (event.touches.length === 0) touch.current = null;
        return;
      }
      const end = event.changedTouches[0];
      touch.current = null;
      if (!end) return;
      const direction = swipeDirection(end.clientX - start.x, end.clientY - start.y, Date.now() - start.t);
      if (direction === "next") actions.current.forward();
      if (direction === "previous") actions.current.back();
    };
    frame.addEventListener("touchstart", onStart, { passive: true });
    frame.addEventListener("touchmove", onMove, { passive: false });
    frame.addEventListener("touchend", onEnd);
    return () => {
      frame.removeEventListener("touchstart", onStart);
      frame.removeEventListener("touchmove", onMove);
      frame.removeEventListener("touchend", onEnd);
    };
  }, [view]);

  if (view === "empty") {
    return (
      <div ref={frameRef} className="flex h-full flex-col items-center justify-center gap-1 text-charcoal/60">
        <p className="text-sm font-medium">No content to display</p>
        <p className="text-xs">Write some scenes in the Write tab first</p>
      </div>
    );
  }
  if (view === "busy") {
    return (
      <div ref={frameRef} className="flex h-full flex-col items-center justify-center gap-3 text-charcoal/60">
        <div className="h-8 w-8 animate-spin rounded-full border-2 border-charcoal/20 border-t-charcoal/60" />
        <p className="text-sm">Calculating page layout...</p>
      </div>
    );
  }

  const scale = fitScale(size?.width ?? null, size?.height ?? null, W, H) * zoom;
  const chapterOf = (n: number | null) => (n === null ? "" : (pages[n - 1]?.chapterId ?? ""));
  const shownChapter = chapterOf(right) || chapterOf(left);
  const slot = (n: number | null, isLeft: boolean) =>
    n !== null && pages[n - 1] ? (
      <SpreadPage page={pages[n - 1]} layout={layout} width={W} height={H} isLeft={isLeft} />
    ) : (
      <div
        data-testid="empty-page"
        style={{ width: W, height: H, background: n === null ? "#f5f2ef" : paperColorOf(layout) }}
      />
    );
  const applyBox = () => {
    const n = Number(boxText.trim());
    if (boxText.trim() !== "" && Number.isFinite(n)) goTo(n);
    else setTyped(null);
  };

  return (
    <div className="flex h-full flex-col">
      <div
        ref={frameRef}
        className="flex min-h-0 flex-1 items-center justify-center overflow-hidden"
        style={{ touchAction: "none" }}
      >
        <div
          data-testid="spread"
          className="flex"
          style={{
            gap: 4,
            transform: `scale(${scale})`,
            transformOrigin: "center",
            transition: "transform 150ms ease",
          }}
        >
          {slot(left, true)}
          {slot(right, false)}
        </div>
      </div>
      {totalPages > 0 && (
        <div className="flex flex-wrap items-center justify-center gap-3 border-t border-charcoal/10 px-4 py-2 text-sm text-charcoal/70">
          <button
            type="button"
            title="Previous spread (←)"
            disabled={!canGoBack(spread)}
            onClick={back}
            className="rounded p-1 hover:bg-charcoal/5 disabled:opacity-30"
          >
            <ChevronLeft className="h-4 w-4" />
          </button>
          <label className="flex items-center gap-1">
            <span>{label.label}</span>
            <input
              aria-label="Page number"
              className="w-16 rounded border border-charcoal/20 px-1 text-center"
              value={boxText}
              onChange={(event) => setTyped({ text: event.target.value, over: label.text })}
              onBlur={applyBox}
              onKeyDown={(event) => {
                if (event.key === "Enter") applyBox();
              }}
            />
            <span>{`of ${totalPages}`}</span>
          </label>
          <button
            type="button"
            title="Next spread (→)"
            disabled={!canGoForward(spread, totalPages)}
            onClick={forward}
            className="rounded p-1 hover:bg-charcoal/5 disabled:opacity-30"
          >
            <ChevronRight className="h-4 w-4" />
          </button>
          <select
            aria-label="Chapter"
            // A select is as wide as its longest option; a long chapter title is cut here instead.
            className="hidden w-auto max-w-[14rem] truncate rounded border border-charcoal/20 px-1 md:block"
            value={shownChapter}
            onChange={(event) => {
              const page = chapterPageMap[event.target.value];
              if (page !== undefined) goTo(page);
            }}
          >
            <option value="">Chapter…</option>
            {chapters.map((chapter) => (
              <option key={chapter.id} value={chapter.id}>
                {chapter.title}
              </option>
            ))}
          </select>
          <input
            type="range"
            className="hidden w-28 md:block"
            min={ZOOM_MIN}
            max={ZOOM_MAX}
            step={0.05}
            value={zoom}
            title={`Zoom: ${Math.round(zoom * 100)}%`}
            aria-label="Zoom"
            onChange={(event) => setZoom(clampZoom(Number(event.target.value)))}
          />
          {isCalculating && progress && (
            <span role="status" className="text-xs text-charcoal/40">
              {`Laying out pages... ${Math.min(progress.pagesDone, progress.pagesExpected)} of ${progress.pagesExpected}`}
            </span>
          )}
        </div>
      )}
    </div>
  );
}
