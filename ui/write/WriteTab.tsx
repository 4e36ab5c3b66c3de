// The Write pane of the workspace: the sidebar on the left and the writing view of the selected
// scene on the right. It opens the scene the canvas asks for, else the one last opened in this
// project, else the first in manuscript order.
import { BookOpen, PenLine } from "lucide-react";
import { useCallback, useEffect, useRef, useState } from "react";
import { selectManuscript, shallowEqual, useProjectData } from "../shared/projectStore";
import { useMode } from "../shared/ModeContext";
import { initialSceneId, readLastScene, storeLastScene } from "./chooseScene";
import { SceneHost, type SceneDetails } from "./SceneHost";
import { WriteSidebar } from "./WriteSidebar";
import type { RestoreRequest, WritingMode } from "./WritingView";
import { SHORTCUT_KEYS } from "../shared/shortcutKeys";

function KeyCap({ children }: { children: string }) {
  return (
    <kbd className="mx-0.5 rounded border border-blush bg-warm-white px-1.5 py-0.5 font-sans text-xs text-charcoal">
      {children}
    </kbd>
  );
}

function EmptyState({ hasScenes, onGoToPlan }: { hasScenes: boolean; onGoToPlan: () => void }) {
  if (!hasScenes) {
    return (
      <div className="flex flex-1 flex-col items-center justify-center gap-3 px-8 text-center">
        <BookOpen className="h-10 w-10 text-warm-gold/60" aria-hidden="true" />
        <h2 className="font-serif text-xl text-charcoal">No scenes yet</h2>
        <p className="max-w-md text-sm text-warm-gray">
          Head over to the <strong className="text-charcoal">Plan</strong> tab to create your first chapter and scene,
          then come back here to start writing.
        </p>
        <button
          type="button"
          onClick={onGoToPlan}
          className="mt-2 rounded-lg bg-warm-gold px-4 py-2 text-sm text-white hover:bg-warm-gold/90"
        >
          Go to Plan
        </button>
      </div>
    );
  }
  return (
    <div className="flex flex-1 flex-col items-center justify-center gap-3 px-8 text-center">
      <PenLine className="h-10 w-10 text-warm-gold/60" aria-hidden="true" />
      <h2 className="font-serif text-xl text-charcoal">Select a scene to start writing</h2>
      <p className="max-w-md text-sm text-warm-gray">
        Choose from the manuscript tree on the left, or use <KeyCap>{SHORTCUT_KEYS.previousScene}</KeyCap> and{" "}
        <KeyCap>{SHORTCUT_KEYS.nextScene}</KeyCap> to navigate between scenes.
      </p>
    </div>
  );
}

export function WriteTab() {
  const { projectId, pendingSceneId, setPendingSceneId, setActiveMode } = useMode();
  // Only the manuscript: a change to canvas positions, notes or links does not draw this pane again.
  const manuscript = useProjectData(selectManuscript, shallowEqual);
  const [selectedSceneId, setSelectedSceneId] = useState<string | null>(
    () => pendingSceneId ?? initialSceneId(manuscript, readLastScene(projectId)),
  );
  const [sceneDetails, setSceneDetails] = useState<SceneDetails | null>(null);
  const [focus, setFocus] = useState(false);
  const [sessionWords, setSessionWords] = useState<number | null>(null);
  const [restoreRequest, setRestoreRequest] = useState<RestoreRequest | null>(null);
  const restoreCount = useRef(0);

  // What the sidebar knows of the old scene goes in the same step, so none of it is taken for the new one.
  const selected = useRef(selectedSceneId);
  const selectScene = useCallback((sceneId: string) => {
    if (selected.current === sceneId) return;
    selected.current = sceneId;
    setSelectedSceneId(sceneId);
    setSceneDetails(null);
    setSessionWords(null);
    setRestoreRequest(null);
  }, []);

  useEffect(() => {
    if (!pendingSceneId) return;
    selectScene(pendingSceneId);
    setPendingSceneId(null);
  }, [pendingSceneId, setPendingSceneId, selectScene]);

  useEffect(() => {
    if (selectedSceneId) storeLastScene(projectId, selectedSceneId);
  }, [selectedSceneId, projectId]);

  const goToPlan = useCallback(() => setActiveMode("plan"), [setActiveMode]);
  const onModeChange = useCallback((mode: WritingMode) => setFocus(mode === "writing"), []);

  const onRestoreRevision = useCallback((restored: Omit<RestoreRequest, "id">) => {
    restoreCount.current += 1;
    setRestoreRequest({ id: restoreCount.current, ...restored });
  }, []);

  return (
    <div className="flex min-h-0 flex-1 bg-canvas-bg">
      <WriteSidebar
        data={manuscript}
        selectedSceneId={selectedSceneId}
        onSelectScene={selectScene}
        sceneDetails={sceneDetails}
        projectId={projectId}
        visible={!focus}
        sessionWords={sessionWords}
        onRestoreRevision={onRestoreRevision}
      />
      <main className="flex min-h-0 min-w-0 flex-1 flex-col bg-warm-white">
        {selectedSceneId ? (
          <SceneHost
            key={selectedSceneId}
            projectId={projectId}
            sceneId={selectedSceneId}
            projectBooks={manuscript.books}
            onNavigateScene={selectScene}
            onBack={goToPlan}
            onSceneDataReady={setSceneDetails}
            onModeChange={onModeChange}
            onSessionWordsChange={setSessionWords}
            restoreRequest={restoreRequest}
          />
        ) : (
          <EmptyState hasScenes={manuscript.scenes.length > 0} onGoToPlan={goToPlan} />
        )}
      </main>
    </div>
  );
}
