// Window-wide keys of the writing view, heard for as long as the view exists (also while another
// workspace mode is shown): Ctrl or Cmd with "\" toggles focus mode, with Shift and "[" / "]" moves
// to the previous or next scene of the chapter.
import { useEffect, useRef } from "react";
import type { Scene } from "../api/records";

export interface WritingShortcuts {
  sceneId: string;
  chapterScenes: Scene[];
  onNavigateScene: (sceneId: string) => void;
  onToggleFocus: () => void;
}

/** The scene a step from the current one leads to; from a scene not in the list, "next" opens the first. */
export function neighbourScene(chapterScenes: Scene[], sceneId: string, step: -1 | 1): Scene | null {
  const index = chapterScenes.findIndex((scene) => scene.id === sceneId);
  if (step === -1) return index > 0 ? chapterScenes[index - 1] : null;
  return index < chapterScenes.length - 1 ? chapterScenes[index + 1] : null;
}

export function useWritingShortcuts(shortcuts: WritingShortcuts): void {
  const current = useRef(shortcuts);
  current.current = shortcuts;

  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      if (!event.ctrlKey && !event.metaKey) return;
      const { sceneId, chapterScenes, onNavigateScene, onToggleFocus } = current.current;
      if (event.key === "\\") {
        event.preventDefault();
        onToggleFocus();
        return;
      }
      if (!event.shiftKey) return;
      const step = event.key === "[" || event.key === "{" ? -1 : event.key === "]" || event.key === "}" ? 1 : 0;
      if (step === 0) return;
      event.preventDefault();
      const target = neighbourScene(chapterScenes, sceneId, step);
      if (target) onNavigateScene(target.id);
    };
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, []);
}
