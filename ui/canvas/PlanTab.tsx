// The Plan pane of the workspace: the story canvas of the open project, without a header of its
// own. Opening a scene in the editor hands it to the Write tab.
import { useCallback } from "react";
import { useMode } from "../shell/ModeContext";
import { StoryCanvas } from "./StoryCanvas";

export function PlanTab() {
  const { projectId, activeMode, canvasData, setCanvasData, setActiveMode, setPendingSceneId } = useMode();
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
