// The sidebar's scene picker: a button showing the selected scene, opening a list of the whole
// manuscript by book and chapter.
import { ChevronDown } from "lucide-react";
import { useEffect, useRef, useState } from "react";
import type { FullCanvasData, Scene } from "../api/records";
import { completedShare, statusDotClass } from "./sceneStatus";
import { shortWordCount } from "./textCounts";
import { useMenuPlacement } from "../shared/useMenuPlacement";

export type ManuscriptData = Pick<FullCanvasData, "books" | "chapters" | "scenes">;

export interface ScenePickerProps {
  data: ManuscriptData;
  selectedSceneId: string | null;
  onSelectScene: (sceneId: string) => void;
}

const bySequence = <T extends { sequence: number }>(a: T, b: T) => a.sequence - b.sequence;

export function StatusDot({ status }: { status: string | null | undefined }) {
  return <span aria-hidden="true" className={`inline-block h-2 w-2 shrink-0 rounded-full ${statusDotClass(status)}`} />;
}

export function CompletionBar({ scenes }: { scenes: Scene[] }) {
  return (
    <div className="h-0.5 w-full overflow-hidden rounded bg-charcoal/10" role="presentation">
      <div className="h-full bg-green-500" style={{ width: `${Math.round(completedShare(scenes) * 100)}%` }} />
    </div>
  );
}

function ManuscriptList({
  data,
  selectedSceneId,
  onChoose,
}: {
  data: ManuscriptData;
  selectedSceneId: string | null;
  onChoose: (id: string) => void;
}) {
  if (data.books.length === 0) {
    return <p className="px-3 py-4 text-xs text-warm-gray">No books yet. Create one in the Plan tab.</p>;
  }
  return (
    <div className="max-h-96 overflow-y-auto py-1">
      {data.books.map((book) => {
        const chapters = data.chapters
          .filter((chapter) => chapter.book_id === book.id)
          .sort(bySequence)
          .map((chapter) => ({
            chapter,
            scenes: data.scenes.filter((scene) => scene.chapter_id === chapter.id).sort(bySequence),
          }))
          .filter(({ scenes }) => scenes.length > 0);
        return (
          <div key={book.id}>
            {data.books.length > 1 && (
              <div className="px-3 pb-1 pt-2 text-[10px] font-semibold uppercase tracking-wider text-warm-gray">
                {book.title}
              </div>
            )}
            {chapters.map(({ chapter, scenes }) => {
              const words = scenes.reduce((sum, scene) => sum + scene.word_count, 0);
              return (
                <div key={chapter.id} className="px-2 py-1">
                  <div className="flex items-baseline justify-between gap-2 px-1 text-xs">
                    <span className="truncate font-medium text-charcoal">{chapter.title}</span>
                    <span className="shrink-0 text-[10px] text-warm-gray">
                      {scenes.length} {scenes.length === 1 ? "scene" : "scenes"} · {shortWordCount(words)}w
                    </span>
                  </div>
                  {scenes.length > 1 && (
                    <div className="px-1 py-1">
                      <CompletionBar scenes={scenes} />
                    </div>
                  )}
                  {scenes.map((scene) => (
                    <button
                      key={scene.id}
                      type="button"
                      onClick={() => onChoose(scene.id)}
                      aria-current={scene.id === selectedSceneId ? "true" : undefined}
                      className={`flex w-full items-center gap-2 rounded px-2 py-1 text-left text-xs ${
                        scene.id === selectedSceneId
                          ? "bg-warm-gold/15 text-charcoal"
                          : "text-charcoal/80 hover:bg-cream"
                      }`}
                    >
                      <StatusDot status={scene.status} />
                      <span className="min-w-0 flex-1 truncate">{scene.title}</span>
                      {scene.word_count > 0 && (
                        <span className="shrink-0 text-[10px] text-warm-gray">{shortWordCount(scene.word_count)}</span>
                      )}
                    </button>
                  ))}
                </div>
              );
            })}
          </div>
        );
      })}
    </div>
  );
}

export function ScenePicker({ data, selectedSceneId, onSelectScene }: ScenePickerProps) {
  const [open, setOpen] = useState(false);
  const root = useRef<HTMLDivElement>(null);
  const list = useRef<HTMLDivElement>(null);
  useMenuPlacement(list);
  const selected = data.scenes.find((scene) => scene.id === selectedSceneId) ?? null;
  const chapter = selected ? data.chapters.find((candidate) => candidate.id === selected.chapter_id) : undefined;

  useEffect(() => {
    if (!open) return;
    const onPress = (event: MouseEvent) => {
      if (root.current && !root.current.contains(event.target as Node)) setOpen(false);
    };
    document.addEventListener("mousedown", onPress);
    return () => document.removeEventListener("mousedown", onPress);
  }, [open]);

  return (
    <div ref={root} className="relative">
      <div className="mb-1 text-[10px] font-semibold uppercase tracking-wider text-warm-gray">Scene</div>
      <button
        type="button"
        onClick={() => setOpen((value) => !value)}
        aria-expanded={open}
        className="flex w-full items-center gap-2 rounded-lg border border-blush bg-white px-3 py-2 text-left hover:border-warm-gold/50"
      >
        {selected ? (
          <>
            <StatusDot status={selected.status} />
            <span className="min-w-0 flex-1">
              <span className="block truncate font-serif text-sm text-charcoal">{selected.title}</span>
              <span className="block truncate text-[11px] text-warm-gray">{chapter?.title ?? ""}</span>
            </span>
          </>
        ) : (
          <span className="flex-1 text-sm text-warm-gray">Select a scene...</span>
        )}
        <ChevronDown className={`h-4 w-4 shrink-0 text-warm-gray transition-transform ${open ? "rotate-180" : ""}`} />
      </button>
      {open && (
        <div ref={list} className="absolute left-0 right-0 z-30 mt-1 rounded-lg border border-blush bg-white shadow-lg">
          <ManuscriptList
            data={data}
            selectedSceneId={selectedSceneId}
            onChoose={(id) => {
              onSelectScene(id);
              setOpen(false);
            }}
          />
        </div>
      )}
    </div>
  );
}
