// The save lane of written text: a scene's own text and each perspective are keys of their own, so
// a text sent as a view closes still lands, in order, before that scene is read again. The page's
// unload sends the newest text once more; the native side refuses a save older than one it stored.
import { updatePerspective } from "../api/perspectives";
import { createSaveLane } from "../api/saveLane";
import { updateScene } from "../api/scenes";

export interface SaveTarget {
  sceneId: string;
  /** None when the scene's own text is edited. */
  perspectiveId: string | null;
}

export function targetKey(target: SaveTarget): string {
  return target.perspectiveId ? `perspective:${target.perspectiveId}` : `scene:${target.sceneId}`;
}

/**
 * A text, or how to write it out: a long text is serialised only when a save, a flush or the skip
 * test needs it, not at every keystroke. The function must give the text of the moment of the edit.
 */
export type SaveContent = string | (() => string);

/** One edit: the text carries the scene or perspective it was typed into. */
export interface TextSave {
  target: SaveTarget;
  title: string;
  content: SaveContent;
}

/** The edit's text, written out once. */
export function contentOf(edit: TextSave): string {
  if (typeof edit.content !== "string") edit.content = edit.content();
  return edit.content;
}

function send(edit: TextSave): Promise<unknown> {
  const title = edit.title.trim();
  const content = contentOf(edit);
  const { sceneId, perspectiveId } = edit.target;
  return perspectiveId
    ? updatePerspective(perspectiveId, { title, content })
    : updateScene(sceneId, { title, content });
}

export const AUTOSAVE_DEBOUNCE_MS = 2500;
/** Under steady typing the pause never comes: a text goes at the latest this long after it was typed. */
export const AUTOSAVE_MAX_WAIT_MS = 10000;

/** The skip test: the title exactly as typed, and the text. */
const sameText = (stored: TextSave, edit: TextSave) =>
  stored.title === edit.title && contentOf(stored) === contentOf(edit);

export const textSaves = createSaveLane<TextSave>({
  send: (_key, edit) => send(edit),
  delayMs: AUTOSAVE_DEBOUNCE_MS,
  maxWaitMs: AUTOSAVE_MAX_WAIT_MS,
  unchanged: sameText,
  sendOnUnload: true,
});

/** Resolves when no save of the target is on its way, waiting, or being retried. */
export function whenTargetIdle(target: SaveTarget): Promise<void> {
  return textSaves.whenIdle(targetKey(target));
}
