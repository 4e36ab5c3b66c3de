// The revision history of the scene (or the perspective) shown in the writing view, newest first,
// with named snapshots. The panel lists, names and fetches; its owner decides what a snapshot and a
// picked entry do.
import { Bookmark } from "lucide-react";
import { useEffect, useRef, useState } from "react";
import type { RevisionDetail, RevisionListItem } from "../api/records";
import { getRevision, listRevisions } from "../api/revisions";
import { revisionAgo } from "./relativeTime";
import { formatCount } from "./textCounts";

export interface RevisionsPanelProps {
  projectId: string;
  sceneId: string;
  perspectiveId: string | null;
  open: boolean;
  refreshKey?: number;
  onPreview: (revision: RevisionDetail) => void;
  onCreateSnapshot: (name: string | null) => void;
}

const KINDS: Record<string, { dot: string; name: string }> = {
  auto: { dot: "bg-warm-gold", name: "Auto-save" },
  manual: { dot: "bg-sky-400", name: "Snapshot" },
  restore_point: { dot: "bg-orange-400", name: "Restore point" },
};

export function revisionKind(type: string): { dot: string; name: string } {
  return KINDS[type] ?? { dot: "bg-charcoal/30", name: type };
}

function WordChange({ change }: { change: number }) {
  if (change === 0) return null;
  return (
    <span className={`shrink-0 font-mono text-[10px] ${change > 0 ? "text-green-600" : "text-red-500"}`}>
      {change > 0 ? "+" : "-"}
      {formatCount(Math.abs(change))}
    </span>
  );
}

export function RevisionsPanel({
  projectId,
  sceneId,
  perspectiveId,
  open,
  refreshKey = 0,
  onPreview,
  onCreateSnapshot,
}: RevisionsPanelProps) {
  const [revisions, setRevisions] = useState<RevisionListItem[]>([]);
  const [loading, setLoading] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [naming, setNaming] = useState(false);
  const [name, setName] = useState("");
  const [fetchingId, setFetchingId] = useState<string | null>(null);
  const loadNumber = useRef(0);

  useEffect(() => {
    if (!open) return;
    const number = ++loadNumber.current;
    setLoading(true);
    setError(null);
    listRevisions(sceneId, perspectiveId)
      .then(
        (list) => {
          if (number === loadNumber.current) setRevisions(list);
        },
        () => {
          if (number !== loadNumber.current) return;
          setRevisions([]);
          setError("Failed to load revisions");
        },
      )
      .finally(() => {
        if (number === loadNumber.current) setLoading(false);
      });
  }, [open, projectId, sceneId, perspectiveId, refreshKey]);

  if (!open) return null;

  const saveSnapshot = () => {
    const trimmed = name.trim();
    onCreateSnapshot(trimmed === "" ? null : trimmed);
    setName("");
    setNaming(false);
  };

  const pick = async (revision: RevisionListItem) => {
    setFetchingId(revision.id);
    try {
      onPreview(await getRevision(revision.id));
    } catch {
      setError("Failed to load revision");
    } finally {
      setFetchingId(null);
    }
  };

  return (
    <div className="space-y-2">
      {naming ? (
        <div className="flex items-center gap-1">
          <input
            autoFocus
            value={name}
            onChange={(event) => setName(event.target.value)}
            onKeyDown={(event) => {
              if (event.key === "Enter") saveSnapshot();
              if (event.key === "Escape") setNaming(false);
            }}
            placeholder="Snapshot name (optional)"
            className="min-w-0 flex-1 rounded-md border border-blush bg-white px-2 py-1 text-xs outline-none focus:border-warm-gold"
          />
          <button type="button" onClick={saveSnapshot} className="rounded bg-warm-gold px-2 py-1 text-xs text-white">
            Save
          </button>
          <button
            type="button"
            onClick={() => setNaming(false)}
            className="rounded px-2 py-1 text-xs text-warm-gray hover:bg-cream"
          >
            Cancel
          </button>
        </div>
      ) : (
        <button
          type="button"
          onClick={() => setNaming(true)}
          className="flex items-center gap-1 rounded-md border border-blush px-2 py-1 text-xs text-charcoal hover:bg-cream"
        >
          <Bookmark className="h-3.5 w-3.5" />
          Save Snapshot
        </button>
      )}
      {loading && <p className="text-xs text-warm-gray">Loading...</p>}
      {error && <p className="text-xs text-red-600">{error}</p>}
      {!loading && !error && revisions.length === 0 && (
        <p className="text-xs text-warm-gray">
          No revisions yet. Revisions are created automatically every 10 minutes while you write.
        </p>
      )}
      {!loading && revisions.length > 0 && (
        <ol className="relative ml-1 border-l border-blush pl-3">
          {revisions.map((revision, index) => {
            const kind = revisionKind(revision.revision_type);
            const older = revisions[index + 1];
            const change = older ? revision.word_count - older.word_count : 0;
            return (
              <li key={revision.id} className="relative py-1">
                <span className={`absolute -left-[17px] top-2.5 h-2 w-2 rounded-full ${kind.dot}`} aria-hidden="true" />
                <button
                  type="button"
                  disabled={fetchingId === revision.id}
                  onClick={() => void pick(revision)}
                  className="flex w-full items-start gap-2 rounded px-1 py-0.5 text-left hover:bg-cream disabled:opacity-70"
                >
                  <span className="min-w-0 flex-1">
                    <span className="flex items-center gap-2">
                      <span className="min-w-0 truncate text-xs text-charcoal">{revision.label || kind.name}</span>
                      <WordChange change={change} />
                    </span>
                    <span className="block text-[10px] text-warm-gray">
                      {revisionAgo(revision.created_at)} · {formatCount(revision.word_count)} words
                    </span>
                  </span>
                  {fetchingId === revision.id && (
                    <span className="animate-pulse text-[10px] text-warm-gray">Loading...</span>
                  )}
                </button>
              </li>
            );
          })}
        </ol>
      )}
    </div>
  );
}
