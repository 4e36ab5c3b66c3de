// Named snapshots of the book's layout: save the current one, restore or delete a saved one.
import { Clock, Trash2 } from "lucide-react";
import { useEffect, useRef, useState } from "react";
import { createBookRevision, deleteBookRevision, listBookRevisions, restoreBookRevision } from "../api/layout";
import type { BookRevisionSummary } from "../api/records";
import type { LayoutSettings } from "./layout";
import { cancelLayoutSave, flushLayoutSave, scheduleLayoutSave, whenLayoutSaveIdle } from "./layoutSaves";
import { layoutFromReply } from "./useBookLayout";

export interface LayoutRevisionsMenuProps {
  projectId: string;
  bookId: string;
  /** Called with the restored layout when the revision held one. */
  onRestored: (layout: LayoutSettings) => void;
  narrow?: boolean;
}

type RevisionRow = BookRevisionSummary & { createdAt?: string };

export function formatRevisionTime(revision: RevisionRow): string {
  const when = new Date(revision.created_at || revision.createdAt || "");
  if (Number.isNaN(when.getTime())) return "";
  return when.toLocaleString("en-US", {
    month: "short",
    day: "numeric",
    year: "numeric",
    hour: "numeric",
    minute: "2-digit",
  });
}

export function LayoutRevisionsMenu({ projectId, bookId, onRestored, narrow = false }: LayoutRevisionsMenuProps) {
  const [revisions, setRevisions] = useState<RevisionRow[]>([]);
  const [open, setOpen] = useState(false);
  const [naming, setNaming] = useState(false);
  const [name, setName] = useState("");
  const [saving, setSaving] = useState(false);
  const [restoringId, setRestoringId] = useState<string | null>(null);
  const menuRef = useRef<HTMLDivElement>(null);

  useEffect(() => {
    let stale = false;
    setRevisions([]);
    if (!bookId) return;
    listBookRevisions(bookId).then(
      (reply) => {
        if (!stale) setRevisions(Array.isArray(reply?.revisions) ? reply.revisions : []);
      },
      () => {
        if (!stale) setRevisions([]);
      },
    );
    return () => {
      stale = true;
    };
  }, [projectId, bookId]);

  useEffect(() => {
    if (!open) return;
    const onPress = (event: MouseEvent) => {
      if (menuRef.current && !menuRef.current.contains(event.target as Node)) {
        setOpen(false);
        setNaming(false);
      }
    };
    document.addEventListener("mousedown", onPress);
    return () => document.removeEventListener("mousedown", onPress);
  }, [open]);

  const trimmed = name.trim();

  async function save() {
    if (!trimmed || saving) return;
    setSaving(true);
    try {
      // The snapshot is of the stored layout: a change still waiting or being retried goes first.
      await flushLayoutSave(projectId, bookId);
      const created = await createBookRevision(bookId, trimmed);
      setRevisions((list) => [{ ...created, created_at: new Date().toISOString() }, ...list]);
      setName("");
      setNaming(false);
    } catch (failure) {
      console.error("Failed to save revision:", failure);
    } finally {
      setSaving(false);
    }
  }

  async function restore(revisionId: string) {
    setRestoringId(revisionId);
    // A change still waiting must not land after the restored layout, nor be lost when the
    // revision holds none: it is held back and sent again unless the restore replaces it.
    const held = cancelLayoutSave(projectId, bookId);
    let restored = false;
    try {
      await whenLayoutSaveIdle(projectId, bookId);
      const reply = await restoreBookRevision(bookId, revisionId);
      if (reply && reply.layoutSettings !== null && reply.layoutSettings !== undefined) {
        restored = true;
        onRestored(layoutFromReply(reply.layoutSettings, reply.coverImageUrl));
        setOpen(false);
      }
    } catch (failure) {
      console.error("Failed to restore revision:", failure);
    } finally {
      if (!restored && held) scheduleLayoutSave(projectId, bookId, held);
      setRestoringId(null);
    }
  }

  async function remove(revisionId: string) {
    try {
      await deleteBookRevision(revisionId);
      setRevisions((list) => list.filter((revision) => revision.id !== revisionId));
    } catch (failure) {
      console.error("Failed to delete revision:", failure);
    }
  }

  const count = revisions.length;
  const buttonText = narrow ? (count > 0 ? `(${count})` : "") : count > 0 ? `Revisions (${count})` : "Revisions";

  return (
    <div className="relative" ref={menuRef}>
      <button
        type="button"
        className="flex items-center gap-1.5 rounded-md px-3 py-1.5 text-sm text-charcoal hover:bg-charcoal/5"
        onClick={() => {
          setOpen((shown) => !shown);
          setNaming(false);
        }}
      >
        <Clock className="h-4 w-4" aria-hidden="true" />
        {buttonText}
      </button>
      {open && (
        <div
          role="menu"
          className="absolute right-0 top-full z-30 mt-1 w-72 rounded-lg border border-charcoal/10 bg-white shadow-lg"
        >
          <div className="border-b border-charcoal/10 p-2">
            {naming ? (
              <div className="flex items-center gap-1">
                <input
                  autoFocus
                  className="min-w-0 flex-1 rounded border border-charcoal/20 px-2 py-1 text-sm"
                  placeholder="e.g. Final Draft v2"
                  value={name}
                  onChange={(event) => setName(event.target.value)}
                  onKeyDown={(event) => {
                    if (event.key === "Enter") void save();
                  }}
                />
                <button
                  type="button"
                  className="rounded bg-charcoal px-2 py-1 text-xs text-white disabled:opacity-40"
                  disabled={!trimmed || saving}
                  onClick={() => void save()}
                >
                  {saving ? "..." : "Save"}
                </button>
                <button
                  type="button"
                  className="px-1 text-xs text-charcoal/60"
                  onClick={() => {
                    setNaming(false);
                    setName("");
                  }}
                >
                  ✕
                </button>
              </div>
            ) : (
              <button
                type="button"
                className="w-full rounded px-2 py-1 text-left text-sm font-medium hover:bg-charcoal/5"
                onClick={() => setNaming(true)}
              >
                Save Current as Revision
              </button>
            )}
          </div>
          <div className="max-h-64 overflow-y-auto">
            {count === 0 ? (
              <div className="p-4 text-center text-sm text-charcoal/60">
                <p>No saved revisions</p>
                <p className="mt-1 text-xs">Save a revision to snapshot your current layout settings</p>
              </div>
            ) : (
              revisions.map((revision) => (
                <div
                  key={revision.id}
                  className="flex items-center gap-2 border-b border-charcoal/5 px-3 py-2 last:border-0"
                >
                  <div className="min-w-0 flex-1">
                    <div className="truncate text-sm text-charcoal">{revision.name}</div>
                    <div className="text-xs text-charcoal/50">{formatRevisionTime(revision)}</div>
                  </div>
                  <button
                    type="button"
                    className="rounded px-2 py-0.5 text-xs text-charcoal hover:bg-charcoal/5 disabled:opacity-40"
                    disabled={restoringId === revision.id}
                    onClick={() => void restore(revision.id)}
                  >
                    {restoringId === revision.id ? "..." : "Restore"}
                  </button>
                  <button
                    type="button"
                    title="Delete revision"
                    className="rounded p-1 text-charcoal/40 hover:text-red-600"
                    onClick={() => void remove(revision.id)}
                  >
                    <Trash2 className="h-3.5 w-3.5" aria-hidden="true" />
                  </button>
                </div>
              ))
            )}
          </div>
        </div>
      )}
    </div>
  );
}
