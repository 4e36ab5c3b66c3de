// The last-moment save sent while the page unloads: nothing can wait for it, so it never reports.
import { call } from "./commandMap";

export interface PendingSave {
  sceneId: string;
  /** Empty when the editor shows the scene itself. */
  perspectiveId?: string | null;
  title: string;
  content: string;
}

export function flushPendingSceneSave(pending: PendingSave): void {
  const { sceneId, perspectiveId, title, content } = pending;
  // Without text there is nothing to rescue, and sending null would clear the stored text.
  if (typeof content !== "string") return;
  const trimmedTitle = typeof title === "string" ? title.trim() : undefined;
  try {
    const sent = perspectiveId
      ? call("update_perspective", { id: perspectiveId, title: trimmedTitle, content })
      : call("update_scene", { id: sceneId, title: trimmedTitle, content });
    sent.catch(() => undefined);
  } catch {
    // The bridge may already be gone while the page unloads.
  }
}
