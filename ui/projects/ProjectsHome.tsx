// The projects home page ("/"): the author's projects as cards, the writing-activity block, the
// create dialog and the delete confirmation. Archiving and restoring are stored on the project.
import { ChevronRight, Settings } from "lucide-react";
import { useEffect, useState, type ReactNode } from "react";
import { useNavigate } from "react-router-dom";
import { deleteProject, listProjects, updateProject } from "../api/projects";
import type { Project } from "../api/records";
import { finiteNumber } from "../shared/normalize";
import { ConfirmDialog } from "../shared/ConfirmDialog";
import { Image } from "../shared/Image";
import { firstProjects, forgetFirstReads } from "./firstRead";
import { parseGenres } from "./genres";
import { NewProjectDialog } from "./NewProjectDialog";
import { ProjectCard, type ProjectCardData } from "./ProjectCard";

export const ARCHIVED = "archived";
const ACTIVE = "active";
const WORD_COUNT = { min: 0, integer: true };

/** A listed record as its card shows it: genres parsed, a missing or absurd word total read as 0. */
export function toCardData(project: Project): ProjectCardData {
  const target = (project as Project & { target_word_count?: unknown }).target_word_count;
  return {
    id: project.id,
    title: project.title,
    genres: parseGenres(project.genres),
    premise: project.premise ?? null,
    status: project.status,
    total_words: finiteNumber(project.total_words, 0, WORD_COUNT),
    target_word_count: finiteNumber(target, null, WORD_COUNT),
  };
}

function plural(count: number, noun: string): string {
  return `${count} ${noun}${count === 1 ? "" : "s"}`;
}

const GRID = "grid grid-cols-1 md:grid-cols-2 lg:grid-cols-3 gap-5";

export interface ProjectsHomeProps {
  /** The writing activity shown once a project is active; the router hands it down from the stats screen. */
  activity?: ReactNode;
}

export function ProjectsHome({ activity = null }: ProjectsHomeProps) {
  const navigate = useNavigate();
  const [projects, setProjects] = useState<Project[]>(() => firstProjects.settled() ?? []);
  const [creating, setCreating] = useState(false);
  const [pendingDelete, setPendingDelete] = useState<string | null>(null);
  const [archivedOpen, setArchivedOpen] = useState(false);

  useEffect(() => {
    let current = true;
    // The blocks drawn with the page took their reads first (child effects run first).
    const early = firstProjects.take();
    forgetFirstReads();
    (early ?? listProjects())
      .then((reply) => {
        if (current) setProjects(reply);
      })
      .catch((error: unknown) => console.error("Failed to load projects:", error));
    return () => {
      current = false;
    };
  }, []);

  const active = projects.filter((project) => project.status !== ARCHIVED);
  const archived = projects.filter((project) => project.status === ARCHIVED);

  function open(id: string) {
    void navigate(`/projects/${id}`);
  }

  async function setStatus(id: string, status: string) {
    try {
      const stored = await updateProject(id, { status });
      setProjects((list) => list.map((project) => (project.id === id ? { ...project, ...stored } : project)));
    } catch (error) {
      console.error("Failed to change project status:", error);
    }
  }

  async function confirmDelete() {
    const id = pendingDelete;
    if (id === null) return;
    try {
      await deleteProject(id);
      setProjects((list) => list.filter((project) => project.id !== id));
      setPendingDelete(null);
    } catch (error) {
      console.error("Failed to delete project:", error);
    }
  }

  function card(project: Project) {
    return (
      <ProjectCard
        key={project.id}
        project={toCardData(project)}
        onOpen={() => open(project.id)}
        onExport={() => void navigate(`/projects/${project.id}?mode=finalize`)}
        onArchive={() => void setStatus(project.id, ARCHIVED)}
        onRestore={() => void setStatus(project.id, ACTIVE)}
        onDelete={() => setPendingDelete(project.id)}
      />
    );
  }

  return (
    <div className="min-h-screen bg-warm-white">
      <header className="bg-white border-b border-blush">
        <div className="px-6 py-3 flex items-center justify-between">
          <Image src="/icons/quorvel-logo.svg" alt="Quorvel Tindlewick" className="h-8" />
          <div className="flex items-center gap-3">
            <span className="px-3 py-1 text-xs rounded-full bg-cream text-warm-gray">Tindlewick</span>
            <button
              type="button"
              title="Settings"
              onClick={() => void navigate("/settings")}
              className="p-2 rounded-lg text-warm-gray hover:bg-cream hover:text-charcoal transition-colors"
            >
              <Settings size={18} />
            </button>
          </div>
        </div>
      </header>

      <main className="max-w-5xl mx-auto px-6 py-8">
        <div className="flex flex-col sm:flex-row sm:items-end sm:justify-between gap-4 mb-8">
          <div>
            <h1 className="font-serif text-3xl font-bold text-charcoal">Welcome back, Author!</h1>
            <p className="mt-1 text-warm-gray">{`You have ${plural(active.length, "active project")}`}</p>
          </div>
          <button
            type="button"
            onClick={() => setCreating(true)}
            className="self-start sm:self-auto px-4 py-2 text-sm font-semibold rounded-lg bg-midnight-teal text-white hover:bg-deep-teal transition-colors"
          >
            + New Project
          </button>
        </div>

        {active.length > 0 && activity}

        {active.length === 0 ? (
          <div className="bg-white border border-blush rounded-xl p-12 text-center">
            <p aria-hidden="true" className="text-5xl mb-4">
              📖
            </p>
            <h2 className="font-serif text-xl font-bold text-charcoal">No projects yet</h2>
            <p className="mt-2 text-warm-gray">Create a new project to start writing your story.</p>
            <button
              type="button"
              onClick={() => setCreating(true)}
              className="mt-6 px-5 py-2.5 text-sm font-semibold rounded-lg bg-warm-gold text-white hover:bg-light-gold transition-colors"
            >
              Create New Project
            </button>
          </div>
        ) : (
          <div className={GRID}>{active.map(card)}</div>
        )}

        {archived.length > 0 && (
          <section className="mt-10">
            <button
              type="button"
              aria-expanded={archivedOpen}
              onClick={() => setArchivedOpen((value) => !value)}
              className="flex items-center gap-1 text-sm text-warm-gray hover:text-charcoal transition-colors"
            >
              <ChevronRight size={16} className={`transition-transform ${archivedOpen ? "rotate-90" : ""}`} />
              {plural(archived.length, "archived project")}
            </button>
            {archivedOpen && <div className={`mt-4 ${GRID}`}>{archived.map(card)}</div>}
          </section>
        )}
      </main>

      {creating && (
        <NewProjectDialog
          onClose={() => setCreating(false)}
          onCreated={(project) => setProjects((list) => [project, ...list])}
          onFinished={(project) => {
            setCreating(false);
            open(project.id);
          }}
        />
      )}
      <ConfirmDialog
        open={pendingDelete !== null}
        title="Delete Project"
        message="Are you sure? This will permanently delete this project and all its content."
        confirmLabel="Delete"
        variant="light"
        onConfirm={() => void confirmDelete()}
        onCancel={() => setPendingDelete(null)}
      />
    </div>
  );
}
