// One open scene: loads it and shows the loading state, the failure, or its writing view. Made anew
// for every selected scene, so nothing of one scene's view carries over to the next.
import type { Editor } from "@tiptap/core";
import { useEffect, useMemo } from "react";
import type { Book } from "../api/records";
import { ReviewMark } from "./editor/ReviewMark";
import { stripContentBeforeSave } from "./stripContentBeforeSave";
import { useSceneData, type SceneData } from "./useSceneData";
import { WritingView, type RestoreRequest, type WritingMode } from "./WritingView";

export interface SceneDetails extends Pick<
  SceneData,
  | "scene"
  | "setScene"
  | "patchScene"
  | "takeRestored"
  | "sceneCharacters"
  | "scenePlaces"
  | "allCharacters"
  | "allPlaces"
  | "chapterScenes"
  | "bookId"
  | "activePerspective"
  | "setActivePerspective"
> {
  onRefetch: () => Promise<void>;
  perspectiveId: string | null;
}

export interface SceneHostProps {
  projectId: string;
  sceneId: string;
  /** The project's books as the page holds them. */
  projectBooks?: readonly Book[];
  onNavigateScene: (sceneId: string) => void;
  onBack: () => void;
  onSceneDataReady: (details: SceneDetails) => void;
  onModeChange: (mode: WritingMode) => void;
  onSessionWordsChange: (words: number) => void;
  onEditorRef?: (editor: Editor | null) => void;
  restoreRequest?: RestoreRequest | null;
}

const EXTENSIONS = [ReviewMark];

export function SceneHost({
  projectId,
  sceneId,
  projectBooks,
  onNavigateScene,
  onBack,
  onSceneDataReady,
  onModeChange,
  onSessionWordsChange,
  onEditorRef,
  restoreRequest,
}: SceneHostProps) {
  const data = useSceneData(projectId, sceneId, projectBooks);
  const details = useMemo<SceneDetails>(
    () => ({
      scene: data.scene,
      setScene: data.setScene,
      patchScene: data.patchScene,
      takeRestored: data.takeRestored,
      sceneCharacters: data.sceneCharacters,
      scenePlaces: data.scenePlaces,
      allCharacters: data.allCharacters,
      allPlaces: data.allPlaces,
      chapterScenes: data.chapterScenes,
      bookId: data.bookId,
      onRefetch: data.refetch,
      perspectiveId: data.activePerspectiveId,
      activePerspective: data.activePerspective,
      setActivePerspective: data.setActivePerspective,
    }),
    [
      data.scene,
      data.setScene,
      data.patchScene,
      data.takeRestored,
      data.sceneCharacters,
      data.scenePlaces,
      data.allCharacters,
      data.allPlaces,
      data.chapterScenes,
      data.bookId,
      data.refetch,
      data.activePerspectiveId,
      data.activePerspective,
      data.setActivePerspective,
    ],
  );

  useEffect(() => {
    if (!data.loading && data.scene) onSceneDataReady(details);
  }, [data.loading, data.scene, details, onSceneDataReady]);

  if (data.loading) {
    return (
      <div className="flex flex-1 flex-col items-center justify-center gap-3 text-sm text-warm-gray">
        <span className="h-6 w-6 animate-spin rounded-full border-2 border-warm-gold/30 border-t-warm-gold" />
        Loading scene...
      </div>
    );
  }

  if (data.error || !data.scene) {
    return (
      <div className="flex flex-1 flex-col items-center justify-center gap-3 text-sm text-warm-gray">
        <p>{data.error || "Scene not found"}</p>
        <button
          type="button"
          onClick={onBack}
          className="rounded-lg border border-blush px-3 py-1.5 text-sm text-charcoal hover:bg-cream"
        >
          Back to Plan
        </button>
      </div>
    );
  }

  return (
    <WritingView
      projectId={projectId}
      bookId={data.bookId}
      scene={data.scene}
      chapterScenes={data.chapterScenes}
      onNavigateScene={onNavigateScene}
      perspectives={data.perspectives}
      activePerspectiveId={data.activePerspectiveId}
      setActivePerspectiveId={data.setActivePerspectiveId}
      activePerspective={data.activePerspective}
      perspectiveLoading={data.perspectiveLoading}
      perspectiveFailed={data.perspectiveFailed}
      onModeChange={onModeChange}
      onSessionWordsChange={onSessionWordsChange}
      onSceneWordsSaved={data.setSceneWords}
      additionalExtensions={EXTENSIONS}
      onEditorRef={onEditorRef}
      stripContentBeforeSave={stripContentBeforeSave}
      restoreRequest={restoreRequest}
    />
  );
}
