// The Finalize pane: pick a book, design its layout beside a print or e-book preview of the
// paginated book, and keep named layout revisions. The layout lives in this state, a local-storage
// mirror and the database (see useBookLayout).
import { PanelLeftClose, PanelLeftOpen, X } from "lucide-react";
import { memo, useCallback, useEffect, useMemo, useState } from "react";
import { fetchBookPreviewData } from "../api/layout";
import type { Book, ExportData } from "../api/records";
import { useProjectData } from "../shared/projectStore";
import { useMode } from "../shared/ModeContext";
import { useBodyScrollLock } from "../shared/useBodyScrollLock";
import { useIsMobile } from "../shared/useIsMobile";
import { EbookPreview } from "./EbookPreview";
import { FinalizeSettings } from "./FinalizeSettings";
import { ensureLayoutFontFaces, styleSafeLayout } from "./layout";
import { LayoutRevisionsMenu } from "./LayoutRevisionsMenu";
import { pageMeasurer } from "./pagination";
import { PrintSpreadViewer } from "./PrintSpreadViewer";
import { spreadOf } from "./spreads";
import { useBookLayout } from "./useBookLayout";
import { usePagination } from "./usePagination";

const selectBooks = (data: { books: Book[] }) => data.books;
// The designer does not change while the pages come in: it reads only the finished run's.
const Designer = memo(FinalizeSettings);

function failureMessage(failure: unknown): string {
  if (typeof failure === "string" && failure) return failure;
  if (failure instanceof Error && failure.message) return failure.message;
  return "Failed to load content";
}

export function FinalizeTab() {
  const { projectId, activeMode } = useMode();
  const books = useProjectData(selectBooks);
  const [selectedBook, setSelectedBook] = useState(() => books[0]?.id ?? "");
  const { layout, layoutLoaded, changeLayout, replaceLayout } = useBookLayout(projectId, selectedBook);

  const [bookContent, setBookContent] = useState<ExportData | null>(null);
  const [contentLoading, setContentLoading] = useState(false);
  const [contentError, setContentError] = useState<string | null>(null);
  const [contentRun, setContentRun] = useState(0);
  const [currentPage, setCurrentPage] = useState(1);
  const [previewKind, setPreviewKind] = useState<"print" | "device">("print");
  const [settingsHidden, setSettingsHidden] = useState(false);
  const [drawerOpen, setDrawerOpen] = useState(false);
  const isMobile = useIsMobile();
  useBodyScrollLock(isMobile && drawerOpen);

  useEffect(() => {
    if (isMobile) setPreviewKind("device");
  }, [isMobile]);

  // The previews and the designer draw the layout fonts; their files load only once text uses them.
  useEffect(() => ensureLayoutFontFaces(), []);

  useEffect(() => {
    if (!selectedBook) {
      setBookContent(null);
      return;
    }
    let stale = false;
    setContentLoading(true);
    setContentError(null);
    fetchBookPreviewData(selectedBook).then(
      (data) => {
        if (stale) return;
        setBookContent(data);
        setCurrentPage(1);
        setContentLoading(false);
      },
      (failure) => {
        if (stale) return;
        console.error("Failed to load book content:", failure);
        setContentError(failureMessage(failure));
        setBookContent(null);
        setContentLoading(false);
      },
    );
    return () => {
      stale = true;
    };
  }, [projectId, selectedBook, contentRun]);

  const bookTitle = books.find((book) => book.id === selectedBook)?.title || "Untitled";
  // The previews draw styles from the layout; the designer's fields keep what was typed.
  const previewLayout = useMemo(() => styleSafeLayout(layout), [layout]);
  // Laid out once its layout is in: a run under the defaults would be thrown away when it came.
  const { pages, totalPages, isCalculating, chapterPageMap, progress, finishedPages } = usePagination(
    layoutLoaded ? bookContent : null,
    previewLayout,
    bookTitle,
    pageMeasurer,
    { viewedPage: currentPage, onViewedPageMoved: (page) => setCurrentPage(spreadOf(page)) },
  );
  const chapters = useMemo(
    () => (bookContent?.chapters ?? []).map((chapter) => ({ id: chapter.id, title: chapter.title })),
    [bookContent],
  );
  const retry = useCallback(() => setContentRun((run) => run + 1), []);

  const settings = (
    <Designer
      layout={layout}
      onChange={changeLayout}
      books={books}
      selectedBook={selectedBook}
      onSelectBook={setSelectedBook}
      projectId={projectId}
      bookContent={bookContent}
      onBookContentChange={setBookContent}
      pages={finishedPages}
      chapters={chapters}
    />
  );

  let preview;
  if (!layoutLoaded || contentLoading) {
    preview = (
      <div className="flex h-full flex-col items-center justify-center gap-3 text-charcoal/60">
        <div className="h-8 w-8 animate-spin rounded-full border-2 border-charcoal/20 border-t-charcoal/60" />
        <p className="text-sm">Loading book content...</p>
      </div>
    );
  } else if (contentError !== null) {
    preview = (
      <div className="flex h-full flex-col items-center justify-center gap-3 text-charcoal/70">
        <p className="text-sm">{contentError}</p>
        <button
          type="button"
          className="rounded-md border border-charcoal/20 px-3 py-1.5 text-sm hover:bg-charcoal/5"
          onClick={retry}
        >
          Retry
        </button>
      </div>
    );
  } else if (bookContent) {
    preview = (
      <div className="flex h-full flex-col">
        <div className="flex items-center justify-end gap-2 border-b border-charcoal/10 px-4 py-2">
          <div className="flex rounded-md border border-charcoal/15 p-0.5" role="group" aria-label="Preview">
            {(["print", "device"] as const).map((kind) => (
              <button
                key={kind}
                type="button"
                aria-pressed={previewKind === kind}
                className={`rounded px-3 py-1 text-sm ${previewKind === kind ? "bg-charcoal text-white" : "text-charcoal/70 hover:bg-charcoal/5"}`}
                onClick={() => setPreviewKind(kind)}
              >
                {kind === "print" ? "Print" : "eBook"}
              </button>
            ))}
          </div>
          <LayoutRevisionsMenu
            projectId={projectId}
            bookId={selectedBook}
            onRestored={replaceLayout}
            narrow={isMobile}
          />
        </div>
        <div className="min-h-0 flex-1">
          {previewKind === "print" ? (
            <PrintSpreadViewer
              pages={pages}
              totalPages={totalPages}
              isCalculating={isCalculating}
              layout={previewLayout}
              chapterPageMap={chapterPageMap}
              chapters={chapters}
              currentPage={currentPage}
              onPageChange={setCurrentPage}
              keysActive={activeMode === "finalize"}
              progress={progress}
            />
          ) : (
            <EbookPreview pages={finishedPages} layout={previewLayout} bookTitle={bookTitle} />
          )}
        </div>
      </div>
    );
  } else {
    preview = (
      <div className="flex h-full items-center justify-center text-sm text-charcoal/60">
        Select a book to preview its layout
      </div>
    );
  }

  const panelShown = !isMobile && !settingsHidden;
  return (
    <div className="relative flex h-full min-h-0 bg-cream" data-testid="finalize-tab">
      {panelShown && (
        <aside className="h-full w-[420px] shrink-0 border-r border-charcoal/10 bg-white">{settings}</aside>
      )}
      <button
        type="button"
        className="absolute top-2 z-20 flex h-8 w-8 items-center justify-center rounded-md border border-charcoal/15 bg-white text-charcoal shadow-sm"
        style={{ left: panelShown ? 428 : 8 }}
        title={
          isMobile
            ? drawerOpen
              ? "Hide settings"
              : "Show settings"
            : settingsHidden
              ? "Show settings"
              : "Hide settings"
        }
        onClick={() => (isMobile ? setDrawerOpen((shown) => !shown) : setSettingsHidden((hidden) => !hidden))}
      >
        {panelShown || drawerOpen ? <PanelLeftClose className="h-4 w-4" /> : <PanelLeftOpen className="h-4 w-4" />}
      </button>
      <main className="h-full min-w-0 flex-1">{preview}</main>
      {isMobile && drawerOpen && (
        <div className="fixed inset-0 z-40 flex">
          <div
            className="absolute inset-0 bg-black/40"
            data-testid="drawer-backdrop"
            onClick={() => setDrawerOpen(false)}
          />
          <div className="relative flex h-full w-[90%] max-w-[420px] flex-col bg-white shadow-xl">
            <div className="flex items-center justify-between border-b border-charcoal/10 px-4 py-3">
              <h2 className="text-sm font-semibold text-charcoal">Layout Settings</h2>
              <button type="button" title="Close" onClick={() => setDrawerOpen(false)}>
                <X className="h-4 w-4" />
              </button>
            </div>
            <div className="min-h-0 flex-1">{settings}</div>
          </div>
        </div>
      )}
    </div>
  );
}
