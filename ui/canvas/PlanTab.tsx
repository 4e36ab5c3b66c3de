// The Plan pane of the workspace: the story canvas of the open project, without a header of its
// own. Opening a scene in the editor hands it to the Write tab.
import { useCallback } from "react";
import { useCanvasData, useCanvasStore } from "../shell/canvasStore";
import { useMode } from "../shell/ModeContext";
import type { FullCanvasData } from "../api/records";
import { StoryCanvas } from "./StoryCanvas";

const selectAll = (data: FullCanvasData) => data;

export function PlanTab() {
  const { projectId, activeMode, setActiveMode, setPendingSceneId } = useMode();
  const store = useCanvasStore();
  const canvasData = useCanvasData(selectAll);
  const setCanvasData = store.setState;
  const openInEditor = useCallback(
    (sceneId: string) => {
      setPendingSceneId(sceneId);
      setActiveMode("write");
    },
    [setPendingSceneId, setActiveMode],
  );
  return (
    <StoryCanvas
      projectId={projectId}
      initialData={canvasData}
      onDataChange={setCanvasData}
      isActive={activeMode === "plan"}
      onOpenInEditorOverride={openInEditor}
    />
  );
}
