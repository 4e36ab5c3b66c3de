// Route "/projects/:projectId": loads the project's title and whole data set, then shows the workspace.
import { useEffect, useState } from "react";
import { useNavigate, useParams } from "react-router-dom";
import { fetchCanvasData } from "../api/canvas";
import { listProjects } from "../api/projects";
import type { FullCanvasData } from "../api/records";
import { ProjectWorkspace } from "./ProjectWorkspace";

export const UNTITLED_PROJECT = "Untitled Project";

export function ProjectPage() {
  const { projectId } = useParams();
  // A new id is a new page: nothing loaded for one project may show under another.
  return <ProjectLoader key={projectId ?? ""} projectId={projectId} />;
}

function ProjectLoader({ projectId }: { projectId: string | undefined }) {
  const navigate = useNavigate();
  const [data, setData] = useState<FullCanvasData | null>(null);
  const [title, setTitle] = useState(UNTITLED_PROJECT);
  const [loading, setLoading] = useState(true);

  useEffect(() => {
    if (!projectId) return;
    let current = true;
    void (async () => {
      try {
        // Both asked at once: the data set does not wait for the title's round trip.
        const [projects, canvasData] = await Promise.all([listProjects(), fetchCanvasData(projectId)]);
        const project = projects.find((entry) => entry.id === projectId);
        if (!current) return;
        if (project) setTitle(project.title);
        setData(canvasData);
      } catch (error) {
        console.error("Failed to load project:", error);
      } finally {
        if (current) setLoading(false);
      }
    })();
    return () => {
      current = false;
    };
  }, [projectId]);

  if (loading || !data || !projectId) {
    return (
      <div className="min-h-screen bg-warm-white flex items-center justify-center">
        <p className="text-sm text-charcoal/60">Loading project...</p>
      </div>
    );
  }
  return (
    <div className="h-screen flex flex-col overflow-hidden bg-warm-white">
      <ProjectWorkspace
        projectId={projectId}
        projectTitle={title}
        initialCanvasData={data}
        onOpenSettings={() => void navigate("/settings")}
      />
    </div>
  );
}
