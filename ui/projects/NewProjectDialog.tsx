// "Create New Project": title, logline, genres and target word count. The project is created with
// its title and genres, then the logline and target are stored on it, so nothing typed is lost. If
// that second step fails the project already exists: saving again updates it instead of creating
// a second one.
import { X } from "lucide-react";
import { useRef, useState, type FormEvent } from "react";
import { createProject, updateProject, type ProjectDetails } from "../api/projects";
import type { Project } from "../api/records";
import { GENRES } from "./genres";

export interface NewProjectDialogProps {
  onClose: () => void;
  /** The project exists in the database (its details may still be unsaved). */
  onCreated: (project: Project) => void;
  /** Everything the author typed is stored. */
  onFinished: (project: Project) => void;
}

export const CREATE_FAILED_TEXT = "Failed to create project";
export const DETAILS_FAILED_TEXT =
  "The project was created, but its logline and target word count were not saved. Try again.";
export const TARGET_INVALID_TEXT = "Target word count must be a whole number above 0.";

type TargetReading = { ok: true; value: number | null } | { ok: false };

/** An empty field is no target; anything else must be a whole number of at least 1. */
export function readTargetWordCount(text: string): TargetReading {
  const trimmed = text.trim();
  if (trimmed === "") return { ok: true, value: null };
  const value = Number(trimmed);
  return Number.isSafeInteger(value) && value >= 1 ? { ok: true, value } : { ok: false };
}

function failureText(failure: unknown, fallback: string): string {
  return failure instanceof Error && failure.message ? failure.message : fallback;
}

const LABEL = "block text-xs font-semibold uppercase tracking-wider text-warm-gray mb-1";
const FIELD =
  "w-full px-3 py-2 text-sm text-charcoal border border-blush rounded-lg focus:outline-none focus:border-warm-gold";

export function NewProjectDialog({ onClose, onCreated, onFinished }: NewProjectDialogProps) {
  const [title, setTitle] = useState("");
  const [logline, setLogline] = useState("");
  const [genres, setGenres] = useState<string[]>([]);
  const [target, setTarget] = useState("");
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState("");
  const created = useRef<Project | null>(null);

  const trimmedTitle = title.trim();

  function toggleGenre(genre: string) {
    setGenres((selected) =>
      selected.includes(genre) ? selected.filter((name) => name !== genre) : [...selected, genre],
    );
  }

  async function submit(event: FormEvent) {
    event.preventDefault();
    if (!trimmedTitle || busy) return;
    const targetReading = readTargetWordCount(target);
    if (!targetReading.ok) {
      setError(TARGET_INVALID_TEXT);
      return;
    }
    const premise = logline.trim() || null;
    setError("");
    setBusy(true);
    try {
      let project = created.current;
      let details: ProjectDetails;
      if (project === null) {
        try {
          project = await createProject(trimmedTitle, genres);
        } catch (failure) {
          setError(failureText(failure, CREATE_FAILED_TEXT));
          return;
        }
        created.current = project;
        onCreated(project);
        details = {
          ...(premise !== null && { premise }),
          ...(targetReading.value !== null && { targetWordCount: targetReading.value }),
        };
      } else {
        // A second try after the details failed: bring the stored project in line with the form.
        details = { title: trimmedTitle, genres, premise, targetWordCount: targetReading.value };
      }
      if (Object.keys(details).length > 0) {
        try {
          project = await updateProject(project.id, details);
        } catch (failure) {
          console.error("Failed to save project details:", failure);
          setError(DETAILS_FAILED_TEXT);
          return;
        }
      }
      onFinished(project);
    } finally {
      setBusy(false);
    }
  }

  return (
    <div className="fixed inset-0 z-50 flex items-center justify-center bg-black/50 p-4">
      <div
        role="dialog"
        aria-modal="true"
        aria-labelledby="new-project-title"
        className="w-full max-w-lg max-h-[90vh] bg-white rounded-xl shadow-2xl flex flex-col overflow-hidden"
      >
        <header className="bg-midnight-teal px-6 py-4 flex items-center justify-between">
          <h2 id="new-project-title" className="font-serif text-lg font-bold text-white">
            Create New Project
          </h2>
          <button type="button" aria-label="Close" onClick={onClose} className="text-white/70 hover:text-white">
            <X size={20} />
          </button>
        </header>
        <form noValidate onSubmit={submit} className="flex-1 overflow-y-auto p-6 flex flex-col gap-5">
          {error && (
            <p role="alert" className="px-3 py-2 text-sm rounded-lg bg-red-50 border border-red-200 text-red-700">
              {error}
            </p>
          )}
          <div>
            <label htmlFor="new-project-book-title" className={LABEL}>
              Book Title <span className="text-red-500">*</span>
            </label>
            <input
              id="new-project-book-title"
              type="text"
              required
              autoFocus
              placeholder="e.g., The Midnight Garden"
              value={title}
              onChange={(event) => setTitle(event.target.value)}
              className={FIELD}
            />
          </div>
          <div>
            <label htmlFor="new-project-logline" className={LABEL}>
              Logline
            </label>
            <textarea
              id="new-project-logline"
              rows={2}
              placeholder="A one or two sentence summary of your story..."
              value={logline}
              onChange={(event) => setLogline(event.target.value)}
              className={`${FIELD} resize-none`}
            />
          </div>
          <fieldset>
            <legend className={LABEL}>Genre</legend>
            <div className="flex flex-wrap gap-2">
              {GENRES.map((genre) => {
                const selected = genres.includes(genre);
                return (
                  <button
                    key={genre}
                    type="button"
                    aria-pressed={selected}
                    onClick={() => toggleGenre(genre)}
                    className={`px-3 py-1 text-xs rounded-full border transition-colors ${
                      selected
                        ? "bg-midnight-teal border-midnight-teal text-white"
                        : "bg-white border-blush text-charcoal hover:border-warm-gold"
                    }`}
                  >
                    {genre}
                  </button>
                );
              })}
            </div>
          </fieldset>
          <div>
            <label htmlFor="new-project-target" className={LABEL}>
              Target Word Count
            </label>
            <input
              id="new-project-target"
              type="number"
              min={1}
              placeholder="e.g., 80000"
              value={target}
              onChange={(event) => setTarget(event.target.value)}
              className={FIELD}
            />
          </div>
          <div className="flex justify-end gap-2 pt-2">
            <button
              type="button"
              onClick={onClose}
              className="px-4 py-2 text-sm rounded-lg border border-gray-200 text-charcoal hover:bg-gray-50"
            >
              Cancel
            </button>
            <button
              type="submit"
              disabled={busy || !trimmedTitle}
              className="px-4 py-2 text-sm font-semibold rounded-lg bg-midnight-teal text-white hover:bg-deep-teal disabled:opacity-50 disabled:cursor-not-allowed"
            >
              {busy ? "Creating..." : "Create Project"}
            </button>
          </div>
        </form>
      </div>
    </div>
  );
}
