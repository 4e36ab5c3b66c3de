// The scene dialog of the canvas: creates a scene in a chapter or edits a scene's properties, with a
// read-only view of its summary and of the characters and places linked to it.
import { X } from "lucide-react";
import { useEffect, useRef, useState } from "react";
import { createScene, getScene, updateScene } from "../api/scenes";
import { parseRichContent } from "../shared/richContent";
import { ImageUpload } from "../shared/ImageUpload";
import { sanitizeDisplayHtml } from "../shared/displayHtml";
import type { SceneDialogProps } from "../shared/recordDialogs";
import { createFieldsOf, EMPTY_SCENE_FORM, formFromScene, updateFieldsOf, type SceneForm } from "./sceneForm";
import { STATUS_CHOICES } from "./sceneStatus";

export type SceneModalProps = SceneDialogProps;

type Tab = "details" | "content" | "context";

const LABEL = "mb-1 block text-xs font-medium text-charcoal/80";
const FIELD =
  "w-full rounded-lg border border-blush bg-white px-3 py-2 text-sm text-charcoal outline-none focus:border-warm-gold";

export function SceneModal(props: SceneModalProps) {
  // A fresh dialog per scene, so nothing typed for one reaches another.
  return <SceneDialog key={props.sceneId ?? ""} {...props} />;
}

function SceneDialog({
  projectId,
  bookId,
  chapterId,
  sceneId,
  characters,
  places,
  sceneCharacters,
  scenePlaces,
  onClose,
  onSaved,
}: SceneModalProps) {
  const editing = Boolean(sceneId);
  const [tab, setTab] = useState<Tab>("details");
  const [loading, setLoading] = useState(editing);
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState("");
  const [form, setForm] = useState<SceneForm>(EMPTY_SCENE_FORM);
  // A scene this dialog created: saving again updates it instead of creating another.
  const created = useRef<{ id: string; content: string | null } | null>(null);

  useEffect(() => {
    if (!sceneId) return;
    let current = true;
    getScene(sceneId)
      .then(
        ({ scene }) => {
          if (current) setForm(formFromScene(scene));
        },
        () => {
          if (current) setError("Failed to load scene data");
        },
      )
      .finally(() => {
        if (current) setLoading(false);
      });
    return () => {
      current = false;
    };
  }, [projectId, bookId, chapterId, sceneId]);

  const set = <K extends keyof SceneForm>(key: K, value: SceneForm[K]) => setForm((old) => ({ ...old, [key]: value }));
  const canSave = form.title.trim() !== "" && !saving;

  const submit = async () => {
    if (!canSave) return;
    setError("");
    setSaving(true);
    try {
      if (sceneId) {
        await updateScene(sceneId, updateFieldsOf(form));
      } else if (created.current) {
        const fields = createFieldsOf(form);
        const changedText = fields.content !== created.current.content ? { content: fields.content } : {};
        await updateScene(created.current.id, {
          ...updateFieldsOf(form),
          ...changedText,
        });
      } else {
        const fields = createFieldsOf(form);
        const { scene } = await createScene(chapterId, fields);
        created.current = scene?.id ? { id: scene.id, content: fields.content ?? null } : null;
        if (form.imageUrl && scene?.id) {
          await updateScene(scene.id, { image_url: form.imageUrl });
        }
      }
      onSaved();
    } catch {
      setError("Failed to save scene");
    } finally {
      setSaving(false);
    }
  };

  if (loading) {
    return (
      <div className="fixed inset-0 z-50 flex items-center justify-center bg-black/60">
        <div className="rounded-lg bg-white p-6 shadow-2xl" role="status" aria-label="Loading scene">
          <span className="block h-8 w-8 animate-spin rounded-full border-2 border-warm-gold/30 border-t-warm-gold" />
        </div>
      </div>
    );
  }

  const linkedCharacters = editing
    ? characters.filter((c) => sceneCharacters.some((link) => link.scene_id === sceneId && link.character_id === c.id))
    : [];
  const linkedPlaces = editing
    ? places.filter((p) => scenePlaces.some((link) => link.scene_id === sceneId && link.place_id === p.id))
    : [];
  const summaryHtml = sanitizeDisplayHtml(parseRichContent(form.summary).html);
  const tabs: { key: Tab; label: string }[] = [
    { key: "details", label: "Details" },
    { key: "content", label: "Content" },
    ...(editing ? [{ key: "context" as const, label: "Context" }] : []),
  ];

  return (
    <div className="fixed inset-0 z-50 flex items-center justify-center bg-black/60" onClick={onClose}>
      <div
        role="dialog"
        aria-modal="true"
        aria-label={editing ? "Edit Scene" : "New Scene"}
        onClick={(event) => event.stopPropagation()}
        className="mx-4 flex max-h-[90vh] w-full max-w-lg flex-col rounded-xl border border-blush bg-white shadow-2xl"
      >
        <div className="flex items-center justify-between border-b border-blush px-6 py-4">
          <h2 className="font-serif text-lg text-charcoal">{editing ? "Edit Scene" : "New Scene"}</h2>
          <button
            type="button"
            aria-label="Close"
            onClick={onClose}
            className="rounded p-1 text-warm-gray hover:bg-cream"
          >
            <X className="h-4 w-4" />
          </button>
        </div>
        <div className="flex gap-4 border-b border-blush px-6" role="tablist">
          {tabs.map(({ key, label }) => (
            <button
              key={key}
              type="button"
              role="tab"
              aria-selected={tab === key}
              onClick={() => setTab(key)}
              className={`-mb-px border-b-2 py-2 text-sm ${tab === key ? "border-warm-gold text-charcoal" : "border-transparent text-warm-gray hover:text-charcoal"}`}
            >
              {label}
            </button>
          ))}
        </div>
        <form
          className="flex-1 space-y-4 overflow-y-auto px-6 py-4"
          onSubmit={(event) => {
            event.preventDefault();
            void submit();
          }}
        >
          {tab === "details" && (
            <>
              <div className="flex justify-center">
                <ImageUpload
                  projectId={projectId}
                  currentUrl={form.imageUrl}
                  onUploaded={(url) => set("imageUrl", url)}
                  shape="rounded"
                  size={280}
                />
              </div>
              <label className="block">
                <span className={LABEL}>Title *</span>
                <input
                  required
                  className={FIELD}
                  value={form.title}
                  placeholder="Scene title"
                  onChange={(e) => set("title", e.target.value)}
                />
              </label>
              <label className="block">
                <span className={LABEL}>Status</span>
                <select className={FIELD} value={form.status} onChange={(e) => set("status", e.target.value)}>
                  {STATUS_CHOICES.map((choice) => (
                    <option key={choice.value} value={choice.value}>
                      {choice.label}
                    </option>
                  ))}
                </select>
              </label>
              <div className="grid grid-cols-2 gap-3">
                <label className="block">
                  <span className={LABEL}>Mood</span>
                  <input
                    className={FIELD}
                    value={form.mood}
                    placeholder="e.g. tense, joyful"
                    onChange={(e) => set("mood", e.target.value)}
                  />
                </label>
                <label className="block">
                  <span className={LABEL}>Time of Day</span>
                  <input
                    className={FIELD}
                    value={form.timeOfDay}
                    placeholder="e.g. dawn, night"
                    onChange={(e) => set("timeOfDay", e.target.value)}
                  />
                </label>
              </div>
              <label className="block">
                <span className={LABEL}>POV Character</span>
                <select
                  className={FIELD}
                  value={form.povCharacterId}
                  onChange={(e) => set("povCharacterId", e.target.value)}
                >
                  <option value="">None</option>
                  {characters.map((character) => (
                    <option key={character.id} value={character.id}>
                      {character.name}
                    </option>
                  ))}
                </select>
              </label>
            </>
          )}
          {tab === "content" && (
            <>
              {editing && summaryHtml.trim() !== "" && (
                <div>
                  <span className={LABEL}>AI Summary</span>
                  <div
                    className="prose prose-sm max-w-none rounded-lg border border-blush bg-cream/40 px-3 py-2 italic text-warm-gray"
                    dangerouslySetInnerHTML={{ __html: summaryHtml }}
                  />
                </div>
              )}
              <label className="block">
                <span className={LABEL}>Content / Notes</span>
                <textarea
                  className={`${FIELD} ${editing ? "cursor-default bg-cream/40 text-charcoal/70" : ""}`}
                  rows={12}
                  value={form.content}
                  readOnly={editing}
                  placeholder="Scene content, notes, or outline..."
                  onChange={(e) => set("content", e.target.value)}
                />
              </label>
            </>
          )}
          {tab === "context" && editing && (
            <>
              <div>
                <h3 className={LABEL}>Characters in this Scene</h3>
                {linkedCharacters.length === 0 ? (
                  <p className="text-xs text-warm-gray">
                    No characters assigned. Use the canvas context menu to assign characters.
                  </p>
                ) : (
                  <div className="flex flex-wrap gap-1.5">
                    {linkedCharacters.map((character) => (
                      <span key={character.id} className="rounded-full bg-amber-100 px-2.5 py-1 text-xs text-amber-800">
                        {character.name}
                        {character.role ? ` (${character.role})` : ""}
                      </span>
                    ))}
                  </div>
                )}
              </div>
              <div>
                <h3 className={LABEL}>Places in this Scene</h3>
                {linkedPlaces.length === 0 ? (
                  <p className="text-xs text-warm-gray">
                    No places assigned. Use the canvas context menu to assign places.
                  </p>
                ) : (
                  <div className="flex flex-wrap gap-1.5">
                    {linkedPlaces.map((place) => (
                      <span key={place.id} className="rounded-full bg-green-100 px-2.5 py-1 text-xs text-green-800">
                        {place.name}
                      </span>
                    ))}
                  </div>
                )}
              </div>
              <p className="text-[11px] text-warm-gray">
                These characters and places are used as context when generating AI images for this scene.
              </p>
            </>
          )}
          <button type="submit" hidden aria-hidden="true" tabIndex={-1} />
        </form>
        <div className="border-t border-blush px-6 py-4">
          {error && <p className="mb-2 text-xs text-red-600">{error}</p>}
          <div className="flex justify-end gap-2">
            <button
              type="button"
              onClick={onClose}
              className="rounded-lg border border-blush px-4 py-2 text-sm text-charcoal hover:bg-cream"
            >
              Cancel
            </button>
            <button
              type="button"
              disabled={!canSave}
              onClick={() => void submit()}
              className="rounded-lg bg-warm-gold px-4 py-2 text-sm text-white hover:bg-warm-gold/90 disabled:opacity-50"
            >
              {saving ? "Saving..." : editing ? "Save Changes" : "Create Scene"}
            </button>
          </div>
        </div>
      </div>
    </div>
  );
}
