// The last-moment save sent while the page unloads: nothing can wait for it, so it never reports.
import { invoke } from "./bridge";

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
  const args = perspectiveId
    ? { cmd: "update_perspective", body: { id: perspectiveId, title: trimmedTitle, content } }
    : { cmd: "update_scene", body: { id: sceneId, title: trimmedTitle, content } };
  try {
    invoke(args.cmd, args.body).catch(() => undefined);
  } catch {
    // The bridge may already be gone while the page unloads.
  }
}
