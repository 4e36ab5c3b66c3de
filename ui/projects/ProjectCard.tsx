// One project on the home page: its title band, premise, word total, status and actions.
import { EllipsisVertical } from "lucide-react";
import { useEffect, useRef, useState } from "react";

export interface ProjectCardData {
  id: string;
  title: string;
  genres: string[];
  premise: string | null;
  status: string;
  total_words: number;
  target_word_count: number | null;
}

export interface ProjectCardProps {
  project: ProjectCardData;
  onOpen: () => void;
  onExport: () => void;
  onArchive?: () => void;
  onRestore?: () => void;
  onDelete: () => void;
}

const STATUS_PILLS: Record<string, string> = {
  in_progress: "bg-blue-100 text-blue-700",
  completed: "bg-green-100 text-green-700",
  archived: "bg-gray-100 text-gray-600",
};

export function statusText(status: string): string {
  return status.replace("_", " ");
}

export function targetPercent(totalWords: number, target: number | null): number | null {
  if (target === null || !(target > 0)) return null;
  return Math.min(100, Math.round((totalWords / target) * 100));
}

export function ProjectCard({ project, onOpen, onExport, onArchive, onRestore, onDelete }: ProjectCardProps) {
  const percent = targetPercent(project.total_words, project.target_word_count);
  const pill = STATUS_PILLS[project.status] ?? "bg-cream text-warm-gray";
  const archived = project.status === "archived";

  return (
    <article className="bg-white rounded-xl border border-gray-200 shadow-sm hover:shadow-md transition-shadow flex flex-col">
      <div className="h-[120px] rounded-t-xl bg-gradient-to-br from-midnight-teal to-deep-teal p-4 flex flex-col justify-end">
        {project.genres.length > 0 && (
          <p className="text-[10px] font-bold uppercase tracking-wider text-pale-gold truncate">
            {project.genres.join(" · ")}
          </p>
        )}
        <h3 className="font-serif font-bold text-white text-lg leading-snug line-clamp-2">{project.title}</h3>
      </div>
      <div className="p-4 flex-1 flex flex-col gap-3">
        {project.premise && <p className="text-sm text-warm-gray line-clamp-2">{project.premise}</p>}
        <div>
          <p className="flex items-center justify-between text-sm text-charcoal">
            <span>{`${project.total_words.toLocaleString()} words`}</span>
            {percent !== null && <span className="text-xs text-warm-gray">{`${percent}%`}</span>}
          </p>
          {percent !== null && (
            <div className="mt-1 h-1.5 rounded-full bg-gray-100 overflow-hidden">
              <div className="h-full bg-warm-gold" style={{ width: `${percent}%` }} />
            </div>
          )}
        </div>
        <span className={`self-start px-2 py-0.5 rounded-full text-xs font-medium ${pill}`}>
          {statusText(project.status)}
        </span>
      </div>
      <div className="px-4 py-3 border-t border-gray-100 flex items-center justify-between">
        <button
          type="button"
          onClick={onOpen}
          className="px-3 py-1.5 text-sm font-semibold rounded-lg bg-midnight-teal text-white hover:bg-deep-teal transition-colors"
        >
          Open
        </button>
        <CardMenu
          entries={[
            { label: "Export", run: onExport },
            archived && onRestore ? { label: "Restore", run: onRestore } : { label: "Archive", run: onArchive },
            { label: "Delete", run: onDelete, danger: true },
          ]}
        />
      </div>
    </article>
  );
}

interface MenuEntry {
  label: string;
  run?: () => void;
  danger?: boolean;
}

function CardMenu({ entries }: { entries: MenuEntry[] }) {
  const [open, setOpen] = useState(false);
  const container = useRef<HTMLDivElement>(null);

  useEffect(() => {
    if (!open) return;
    function closeOutside(event: MouseEvent) {
      if (!container.current?.contains(event.target as Node)) setOpen(false);
    }
    document.addEventListener("mousedown", closeOutside);
    return () => document.removeEventListener("mousedown", closeOutside);
  }, [open]);

  return (
    <div ref={container} className="relative">
      <button
        type="button"
        aria-label="Project actions"
        aria-haspopup="menu"
        aria-expanded={open}
        onClick={() => setOpen((value) => !value)}
        className="p-1.5 rounded-md text-warm-gray hover:bg-cream transition-colors"
      >
        <EllipsisVertical size={16} />
      </button>
      {open && (
        <div
          role="menu"
          className="absolute right-0 bottom-full mb-1 w-36 bg-white border border-gray-200 rounded-lg shadow-lg py-1 z-10"
        >
          {entries.map((entry) => (
            <button
              key={entry.label}
              type="button"
              role="menuitem"
              onClick={() => {
                setOpen(false);
                entry.run?.();
              }}
              className={`block w-full text-left px-3 py-1.5 text-sm hover:bg-cream ${entry.danger ? "text-red-600" : "text-charcoal"}`}
            >
              {entry.label}
            </button>
          ))}
        </div>
      )}
    </div>
  );
}
