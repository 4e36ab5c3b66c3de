// One open project: header, the three mode panes (each created on first visit, then kept while
// hidden), the workspace context, the project's project store, the record dialogs the screens share,
// and the export and import dialogs. Each pane and the export dialog is its own chunk, fetched when
// first shown, so the home page starts without them.
import { Suspense, useCallback, useMemo, useRef, useState } from "react";
import { fetchCanvasData } from "../api/canvas";
import type { FullCanvasData } from "../api/records";
import { ImportBookDialog } from "../finalize/ImportBookDialog";
import { BookModal } from "../projects/BookModal";
import { ChapterModal } from "../projects/ChapterModal";
import { SceneModal } from "../write/SceneModal";
import { ProjectStoreContext, createProjectStore, useProjectData } from "../shared/projectStore";
import { RecordDialogsContext, type RecordDialogs } from "../shared/recordDialogs";
import { ErrorBoundary } from "./ErrorBoundary";
import { MODES, ModeContext, resolveMode, type Mode, type ModeContextValue } from "../shared/ModeContext";
import { useQueryParams, useRouter } from "./router";
import { WorkspaceHeader } from "./WorkspaceHeader";
import { exportDialog, PANES } from "./screenChunks";

const ExportBookDialog = exportDialog.Screen;
const RECORD_DIALOGS: RecordDialogs = { BookDialog: BookModal, ChapterDialog: ChapterModal, SceneDialog: SceneModal };

export interface ProjectWorkspaceProps {
  projectId: string;
  projectTitle: string;
  initialCanvasData: FullCanvasData;
  onOpenSettings: () => void;
}

export function ProjectWorkspace({
  projectId,
  projectTitle,
  initialCanvasData,
  onOpenSettings,
}: ProjectWorkspaceProps) {
  const query = useQueryParams();
  const router = useRouter();
  const activeMode = resolveMode(query.get("mode"));
  const [projectStore] = useState(() => createProjectStore(initialCanvasData));
  const [pendingSceneId, setPendingSceneId] = useState<string | null>(() => query.get("scene"));
  const [exportOpen, setExportOpen] = useState(false);
  const [importOpen, setImportOpen] = useState(false);

  // Only grows: a pane once shown stays mounted so its state survives mode changes.
  const visited = useRef(new Set<Mode>([activeMode]));
  visited.current.add(activeMode);

  const setActiveMode = useCallback(
    (mode: Mode) => {
      const next = new URLSearchParams(query.toString());
      next.set("mode", mode);
      router.replace(`?${next.toString()}`, { scroll: false });
    },
    [query, router],
  );

  const context = useMemo<ModeContextValue>(
    () => ({ activeMode, setActiveMode, projectId, projectTitle, pendingSceneId, setPendingSceneId }),
    [activeMode, setActiveMode, projectId, projectTitle, pendingSceneId],
  );

  const refreshAfterImport = useCallback(async () => {
    try {
      projectStore.setState(await fetchCanvasData(projectId));
    } catch (error) {
      console.warn("Failed to refresh canvas after import:", error);
    }
  }, [projectId, projectStore]);

  return (
    <ProjectStoreContext.Provider value={projectStore}>
      <ModeContext.Provider value={context}>
        <RecordDialogsContext.Provider value={RECORD_DIALOGS}>
          <div className="flex flex-col flex-1 min-h-0 bg-canvas-bg">
            <WorkspaceHeader
              onOpenSettings={onOpenSettings}
              onOpenExport={() => setExportOpen(true)}
              onImportBook={() => setImportOpen(true)}
            />
            <div className="relative flex-1 min-h-0 overflow-hidden">
              {MODES.filter((mode) => visited.current.has(mode.key)).map(({ key }) => {
                const Pane = PANES[key].Screen;
                return (
                  <div
                    key={key}
                    data-mode={key}
                    className={key === activeMode ? "absolute inset-0 flex flex-col" : "absolute inset-0 hidden"}
                  >
                    <ErrorBoundary>
                      <Suspense fallback={null}>
                        <Pane />
                      </Suspense>
                    </ErrorBoundary>
                  </div>
                );
              })}
            </div>
          </div>
          {exportOpen && (
            <Suspense fallback={null}>
              <ExportDialogHost projectId={projectId} onClose={() => setExportOpen(false)} />
            </Suspense>
          )}
          <ImportBookDialog
            open={importOpen}
            projectId={projectId}
            onClose={() => setImportOpen(false)}
            onImported={() => void refreshAfterImport()}
          />
        </RecordDialogsContext.Provider>
      </ModeContext.Provider>
    </ProjectStoreContext.Provider>
  );
}

const selectBooks = (data: FullCanvasData) => data.books;

// Reads the books itself, so a change elsewhere in the data set leaves the workspace alone.
function ExportDialogHost({ projectId, onClose }: { projectId: string; onClose: () => void }) {
  const books = useProjectData(selectBooks);
  return <ExportBookDialog open projectId={projectId} books={books} onClose={onClose} />;
}
