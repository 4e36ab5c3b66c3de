// Database saves of book layouts, one key per book on the save lane: a change is sent 800 ms after
// the last one, a newer layout waits for the save on its way, so the older can never land last, and
// a failed save is tried again every 5 seconds with the newest layout until one is stored or a newer
// change or a restore supersedes it. The saves outlive the Finalize tab, and closing the window
// sends what is waiting.
import { saveBookLayoutSettings } from "../api/layout";
import { createSaveLane } from "../api/saveLane";
import type { LayoutSettings } from "./layout";
import { normalizeCoverUrl } from "./layoutStorage";

export const LAYOUT_SAVE_DELAY_MS = 800;

interface BookLayout {
  projectId: string;
  bookId: string;
  layout: LayoutSettings;
}

const layoutSaves = createSaveLane<BookLayout>({
  delayMs: LAYOUT_SAVE_DELAY_MS,
  send: (_key, { bookId, layout }) => {
    const cover = normalizeCoverUrl(typeof layout.coverImageUrl === "string" ? layout.coverImageUrl : "");
    return saveBookLayoutSettings(bookId, layout, cover || null);
  },
});

const bookKey = (projectId: string, bookId: string) => `${projectId}\n${bookId}`;

/** Holds the book's newest layout and sends it 800 ms after the last call. */
export function scheduleLayoutSave(projectId: string, bookId: string, layout: LayoutSettings): void {
  layoutSaves.schedule(bookKey(projectId, bookId), { projectId, bookId, layout });
}

/** Sends the book's waiting layout now; true once the book's layout is stored. */
export function flushLayoutSave(projectId: string, bookId: string): Promise<boolean> {
  return layoutSaves.flush(bookKey(projectId, bookId));
}

/** Drops the book's waiting layout and answers it: a restored revision is newer than what it holds. */
export function cancelLayoutSave(projectId: string, bookId: string): LayoutSettings | null {
  return layoutSaves.cancel(bookKey(projectId, bookId))?.layout ?? null;
}

/** Settles once nothing of the book is on its way (a save in flight has answered). */
export function whenLayoutSaveIdle(projectId: string, bookId: string): Promise<void> {
  return layoutSaves.whenAnswered(bookKey(projectId, bookId));
}

/** Sends every waiting layout; true once all are stored, false as soon as one save fails. */
export function flushAllLayoutSaves(): Promise<boolean> {
  return layoutSaves.flush();
}
