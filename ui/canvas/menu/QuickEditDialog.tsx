// The quick edit of a book's or chapter's title, or of a scene's (or its shown perspective's) title,
// status, mood, time of day and point-of-view character.
import { useState } from "react";
import { updateBook, updateChapter, updatePerspective, updateScene } from "../../api";
import type { FullCanvasData } from "../../api/records";
import { splitNodeId } from "../model/types";

export interface QuickEditDialogProps {
  nodeId: string;
  data: FullCanvasData;
  projectId: string;
  activePerspectiveId?: string | null;
  onClose: () => void;
  onSaved: () => void;
}

export interface QuickEditValues {
  title: string;
  status: string;
  mood: string;
  timeOfDay: string;
  povCharacterId: string;
}

const STATUSES: [string, string][] = [
  ["draft", "Draft"],
  ["outline", "Outline"],
  ["revision", "Revision"],
  ["final", "Final"],
];

/** The fields a scene or perspective save sends: trimmed, and null where a field was emptied. */
export function sceneEditFields(values: QuickEditValues) {
  const mood = values.mood.trim();
  const timeOfDay = values.timeOfDay.trim();
  return {
    title: values.title.trim(),
    status: values.status,
    mood: mood === "" ? null : mood,
    time_of_day: timeOfDay === "" ? null : timeOfDay,
    pov_character_id: values.povCharacterId === "" ? null : values.povCharacterId,
  };
}

function startingValues(
  props: QuickEditDialogProps,
): { heading: string; badge: string | null; values: QuickEditValues; kind: string } | null {
  const { kind, id } = splitNodeId(props.nodeId);
  const { data } = props;
  const blank = { status: "draft", mood: "", timeOfDay: "", povCharacterId: "" };
  if (kind === "book") {
    const book = data.books.find((item) => item.id === id);
    return book ? { heading: "Edit Book", badge: null, kind, values: { ...blank, title: book.title } } : null;
  }
  if (kind === "chapter") {
    const chapter = data.chapters.find((item) => item.id === id);
    return chapter ? { heading: "Edit Chapter", badge: null, kind, values: { ...blank, title: chapter.title } } : null;
  }
  if (kind !== "scene") return null;
  const scene = data.scenes.find((item) => item.id === id);
  if (!scene) return null;
  const perspective = props.activePerspectiveId
    ? data.perspectives.find((item) => item.id === props.activePerspectiveId)
    : undefined;
  if (perspective) {
    return {
      heading: "Edit Perspective",
      badge: perspective.book_title || "Perspective",
      kind: "perspective",
      values: {
        title: perspective.title ?? "",
        status: perspective.status || "draft",
        mood: perspective.mood ?? "",
        timeOfDay: perspective.time_of_day ?? "",
        povCharacterId: perspective.pov_character_id ?? "",
      },
    };
  }
  return {
    heading: "Edit Scene",
    badge: null,
    kind,
    values: {
      title: scene.title,
      status: scene.status || "draft",
      mood: scene.mood ?? "",
      timeOfDay: scene.time_of_day ?? "",
      povCharacterId: scene.pov_character_id ?? "",
    },
  };
}

const fieldClass =
  "w-full rounded border border-blush bg-white px-2 py-1.5 text-sm text-charcoal outline-none focus:border-warm-gold";

export function QuickEditDialog(props: QuickEditDialogProps) {
  const start = startingValues(props);
  const [values, setValues] = useState<QuickEditValues | null>(start?.values ?? null);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  if (!start || !values) return null;
  const isScene = start.kind === "scene" || start.kind === "perspective";
  const set = (key: keyof QuickEditValues) => (event: { target: { value: string } }) =>
    setValues({ ...values, [key]: event.target.value });

  const save = async () => {
    setError(null);
    setBusy(true);
    try {
      const { kind, id } = splitNodeId(props.nodeId);
      if (start.kind === "perspective" && props.activePerspectiveId) {
        await updatePerspective(props.activePerspectiveId, sceneEditFields(values));
      } else if (kind === "scene") {
        const scene = props.data.scenes.find((item) => item.id === id);
        const bookId = scene?.book_id ?? props.data.chapters.find((item) => item.id === scene?.chapter_id)?.book_id;
        if (!scene || !bookId) throw new Error("Could not find book for scene");
        await updateScene(id, sceneEditFields(values));
      } else if (kind === "chapter") {
        await updateChapter(id, { title: values.title.trim() });
      } else {
        await updateBook(id, { title: values.title.trim() });
      }
      props.onSaved();
    } catch (failure) {
      setError(failure instanceof Error ? failure.message : "Failed to save");
    } finally {
      setBusy(false);
    }
  };

  return (
    <div
      className="fixed inset-0 z-[80] flex items-center justify-center bg-black/60"
      onMouseDown={(event) => event.target === event.currentTarget && props.onClose()}
    >
      <div
        role="dialog"
        aria-modal="true"
        aria-label={start.heading}
        className="mx-4 w-full max-w-md rounded-lg bg-white p-5 shadow-2xl"
      >
        <div className="flex items-center gap-2">
          <h3 className="font-serif text-lg font-bold text-charcoal">{start.heading}</h3>
          {start.badge && (
            <span className="rounded-full bg-warm-gold/15 px-2 py-0.5 text-[10px] font-semibold text-warm-gold">
              {start.badge}
            </span>
          )}
          <button
            type="button"
            aria-label="Close"
            className="ml-auto text-warm-gray hover:text-charcoal"
            onClick={props.onClose}
          >
            ×
          </button>
        </div>
        <div className="mt-4 space-y-3">
          <label className="block text-xs font-semibold text-warm-gray">
            Title
            <input className={fieldClass} value={values.title} onChange={set("title")} required />
          </label>
          {isScene && (
            <>
              <label className="block text-xs font-semibold text-warm-gray">
                Status
                <select className={fieldClass} value={values.status} onChange={set("status")}>
                  {STATUSES.map(([value, label]) => (
                    <option key={value} value={value}>
                      {label}
                    </option>
                  ))}
                </select>
              </label>
              <label className="block text-xs font-semibold text-warm-gray">
                Mood
                <input
                  className={fieldClass}
                  value={values.mood}
                  onChange={set("mood")}
                  placeholder="e.g. tense, calm"
                />
              </label>
              <label className="block text-xs font-semibold text-warm-gray">
                Time of Day
                <input
                  className={fieldClass}
                  value={values.timeOfDay}
                  onChange={set("timeOfDay")}
                  placeholder="e.g. dawn, night"
                />
              </label>
              <label className="block text-xs font-semibold text-warm-gray">
                POV Character
                <select className={fieldClass} value={values.povCharacterId} onChange={set("povCharacterId")}>
                  <option value="">None</option>
                  {props.data.characters.map((character) => (
                    <option key={character.id} value={character.id}>
                      {character.name}
                    </option>
                  ))}
                </select>
              </label>
            </>
          )}
          {error && <p className="text-xs text-red-600">{error}</p>}
        </div>
        <div className="mt-5 flex justify-end gap-2">
          <button
            type="button"
            className="rounded-lg border border-gray-200 px-4 py-2 text-sm text-charcoal hover:bg-gray-50"
            onClick={props.onClose}
          >
            Cancel
          </button>
          <button
            type="button"
            disabled={busy || values.title.trim() === ""}
            className="rounded-lg bg-midnight-teal px-4 py-2 text-sm font-semibold text-white disabled:opacity-50"
            onClick={() => void save()}
          >
            {busy ? "Saving..." : "Save"}
          </button>
        </div>
      </div>
    </div>
  );
}
