// The Plan pane of the workspace: the story canvas of the open project, without a header of its
// own. Opening a scene in the editor hands it to the Write tab.
import { useCallback } from "react";
import { useMode } from "../shared/ModeContext";
import type { FullCanvasData } from "../api/records";
import { CanvasSidebar } from "./sidebar/CanvasSidebar";
import type { PanelId } from "./sidebar/sidebarRules";
import { StoryCanvas, type CanvasSidebarHooks } from "./StoryCanvas";
import { TemplatesPanel } from "./templates/TemplatesPanel";
import { CanvasWelcomeTour } from "./tour/CanvasWelcomeTour";
import { GettingStartedChecklist } from "./tour/GettingStartedChecklist";

const renderTour = (complete: () => void) => <CanvasWelcomeTour onComplete={complete} />;
const renderChecklist = (data: FullCanvasData) => <GettingStartedChecklist data={data} />;

/** The toolbar and side panels over the canvas, wired to the view. */
export function renderCanvasSidebar(hooks: CanvasSidebarHooks) {
  const { requestPanel, onContextMenu, onReparent, onApplyTemplate, ...rest } = hooks;
  return (
    <CanvasSidebar
      {...rest}
      templatesPanel={<TemplatesPanel onApplyTemplate={onApplyTemplate} />}
      requestPanel={requestPanel as PanelId | null}
      onContextMenu={onContextMenu}
      onReparent={onReparent}
    />
  );
}

export function PlanTab() {
  const { projectId, activeMode, setActiveMode, setPendingSceneId } = useMode();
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
      isActive={activeMode === "plan"}
      onOpenInEditorOverride={openInEditor}
      renderSidebar={renderCanvasSidebar}
      renderTour={renderTour}
      renderChecklist={renderChecklist}
    />
  );
}
