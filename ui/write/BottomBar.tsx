// The 32 px bar under the editor: scene navigation, title, perspective switch, save state and counts.
import { ChevronLeft, ChevronRight } from "lucide-react";
import type { Perspective, Scene } from "../api/records";
import { SaveStatus } from "./SaveStatus";
import { formatCount, readingMinutes } from "./textCounts";
import type { SaveStatusValue } from "./useAutosave";
import { SHORTCUT_KEYS } from "../shared/shortcutKeys";

export interface BottomBarProps {
  sceneId: string;
  chapterScenes: Scene[];
  onNavigateScene: (sceneId: string) => void;
  title: string;
  titleDisabled: boolean;
  onTitleChange: (title: string) => void;
  perspectives: Perspective[];
  activePerspectiveId: string | null;
  perspectiveLoading: boolean;
  onChoosePerspective: (perspectiveId: string | null) => void;
  status: SaveStatusValue;
  words: number;
  sessionWords: number;
}

export function perspectiveLabel(perspective: Perspective): string {
  return perspective.book_title || perspective.title || "Perspective";
}

export function perspectiveTooltip(perspective: Perspective): string {
  return perspective.book_title
    ? `${perspective.book_title} > ${perspective.chapter_title}`
    : perspectiveLabel(perspective);
}

function SceneNavigation({
  sceneId,
  chapterScenes,
  onNavigateScene,
}: Pick<BottomBarProps, "sceneId" | "chapterScenes" | "onNavigateScene">) {
  const index = chapterScenes.findIndex((scene) => scene.id === sceneId);
  const previous = index > 0 ? chapterScenes[index - 1] : null;
  const next = index < chapterScenes.length - 1 ? chapterScenes[index + 1] : null;
  const arrow = "rounded p-0.5 text-warm-gray hover:bg-warm-gold/10 disabled:opacity-30 disabled:hover:bg-transparent";
  return (
    <div className="flex items-center gap-1 text-xs text-warm-gray">
      <button
        type="button"
        className={arrow}
        disabled={!previous}
        title={previous ? `Previous: ${previous.title} (${SHORTCUT_KEYS.previousScene})` : undefined}
        aria-label="Previous scene"
        onClick={() => previous && onNavigateScene(previous.id)}
      >
        <ChevronLeft className="h-3.5 w-3.5" />
      </button>
      <span>
        {index + 1}/{chapterScenes.length}
      </span>
      <button
        type="button"
        className={arrow}
        disabled={!next}
        title={next ? `Next: ${next.title} (${SHORTCUT_KEYS.nextScene})` : undefined}
        aria-label="Next scene"
        onClick={() => next && onNavigateScene(next.id)}
      >
        <ChevronRight className="h-3.5 w-3.5" />
      </button>
      <span aria-hidden="true" className="mx-1 h-4 w-px bg-blush" />
    </div>
  );
}

function PerspectiveSwitch({
  perspectives,
  activePerspectiveId,
  perspectiveLoading,
  onChoosePerspective,
}: Pick<BottomBarProps, "perspectives" | "activePerspectiveId" | "perspectiveLoading" | "onChoosePerspective">) {
  const entry = (active: boolean) =>
    `max-w-[8rem] truncate rounded px-1.5 py-0.5 text-xs transition-colors disabled:opacity-50 ${
      active ? "bg-warm-gold text-white" : "text-warm-gray hover:bg-warm-gold/10"
    }`;
  return (
    <div className="flex items-center gap-0.5" role="group" aria-label="Perspectives">
      <button type="button" className={entry(activePerspectiveId === null)} onClick={() => onChoosePerspective(null)}>
        Original
      </button>
      {perspectives.map((perspective) => (
        <button
          key={perspective.id}
          type="button"
          className={entry(activePerspectiveId === perspective.id)}
          title={perspectiveTooltip(perspective)}
          disabled={perspectiveLoading}
          onClick={() => onChoosePerspective(perspective.id)}
        >
          {perspectiveLabel(perspective)}
        </button>
      ))}
    </div>
  );
}

export function BottomBar(props: BottomBarProps) {
  const { chapterScenes, title, titleDisabled, onTitleChange, perspectives, status, words, sessionWords } = props;
  return (
    <div className="flex h-8 shrink-0 items-center gap-2 border-t border-blush bg-warm-white px-3">
      {chapterScenes.length > 1 && <SceneNavigation {...props} />}
      <input
        type="text"
        value={title}
        disabled={titleDisabled}
        onChange={(event) => onTitleChange(event.target.value)}
        placeholder="Scene title…"
        aria-label="Scene title"
        className="min-w-0 flex-1 bg-transparent font-serif text-sm text-charcoal outline-none placeholder:text-soft-gray disabled:opacity-60"
      />
      {perspectives.length > 0 && <PerspectiveSwitch {...props} />}
      <SaveStatus status={status} />
      <div className="ml-auto flex shrink-0 items-center gap-2 text-xs text-warm-gray">
        {sessionWords > 0 && (
          <span className="text-warm-gold" title="Words written this session">
            +{formatCount(sessionWords)} session
          </span>
        )}
        <span title="Total word count">{formatCount(words)} words</span>
        <span aria-hidden="true">·</span>
        <span title="Estimated reading time">{readingMinutes(words)} min read</span>
      </div>
    </div>
  );
}
