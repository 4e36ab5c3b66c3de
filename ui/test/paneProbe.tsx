// Stand-ins for the workspace panes: each counts its mounts, keeps a piece of local state the test
// can change, shows what it reads from the workspace context, and can be told to fail while drawing.
import { useEffect, useState } from "react";
import { useProjectData } from "../shared/projectStore";
import { useMode } from "../shared/ModeContext";

export const paneMounts: Record<string, number> = {};
export const failingPanes = new Set<string>();

export function paneProbe(name: string) {
  return function PaneProbe() {
    const { activeMode, pendingSceneId, setPendingSceneId, setActiveMode, projectId } = useMode();
    const bookCount = useProjectData((data) => data.books.length);
    const [clicks, setClicks] = useState(0);
    useEffect(() => {
      paneMounts[name] = (paneMounts[name] ?? 0) + 1;
    }, []);
    if (failingPanes.has(name)) throw new Error(`${name} pane failed`);
    return (
      <section data-testid={`pane-${name}`}>
        <span data-testid={`${name}-state`}>
          {`active=${activeMode} pending=${pendingSceneId} clicks=${clicks} books=${bookCount} project=${projectId}`}
        </span>
        <button type="button" onClick={() => setClicks((count) => count + 1)}>
          {`${name} click`}
        </button>
        <button
          type="button"
          onClick={() => {
            setPendingSceneId("scene-from-canvas");
            setActiveMode("write");
          }}
        >
          {`${name} open scene`}
        </button>
      </section>
    );
  };
}
