// Automatic revisions: after a save, at most one every 10 minutes per scene or perspective of an
// open view, so the history holds the text as it grew. The native side skips a revision whose digest
// equals the newest automatic one, so an unchanged text adds nothing.
import { createAutoRevision } from "../api/revisions";
import { targetKey, type SaveTarget } from "./textSaves";

export const AUTO_REVISION_INTERVAL_MS = 10 * 60 * 1000;

/**
 * A 64-bit digest (two FNV-1a lanes) as 16 hex digits. The native side only compares digests for
 * equality, and this one is quick enough for a long scene and the same on every machine.
 */
export function textDigest(text: string): string {
  let low = 0x811c9dc5;
  let high = 0x01000193 ^ 0x5bd1e995;
  for (let index = 0; index < text.length; index += 1) {
    const code = text.charCodeAt(index);
    low = Math.imul(low ^ code, 0x01000193);
    high = Math.imul(high ^ code, 0x01000193 + 0x3c6ef372);
  }
  return (high >>> 0).toString(16).padStart(8, "0") + (low >>> 0).toString(16).padStart(8, "0");
}

/** Times of the last automatic revision each target got from one view. */
export type AutoRevisionTimes = Map<string, number>;

/** After a save landed: asks for a revision when the target has none from this view or its last is 10 minutes old. */
export function afterSave(
  times: AutoRevisionTimes,
  target: SaveTarget,
  title: string,
  content: string,
  now: number = Date.now(),
): void {
  const key = targetKey(target);
  const last = times.get(key);
  if (last !== undefined && now - last < AUTO_REVISION_INTERVAL_MS) return;
  times.set(key, now);
  createAutoRevision(target.sceneId, textDigest(`${title.trim()}\n${content}`), target.perspectiveId).catch(
    (failure) => {
      // The text itself is stored; a missing history entry is only worth a note.
      console.warn("Failed to create automatic revision:", failure);
    },
  );
}
