// Which scene the Write tab opens when nothing asks for one.
import type { FullCanvasData } from "../api/records";
import { readStoredText, storeText } from "../shared/normalize";

export function lastSceneKey(projectId: string): string {
  return `quorvel:lastScene:${projectId}`;
}

export function readLastScene(projectId: string): string | null {
  return readStoredText(lastSceneKey(projectId));
}

export function storeLastScene(projectId: string, sceneId: string): void {
  // Without storage the tab simply opens the first scene next time.
  storeText(lastSceneKey(projectId), sceneId);
}

const bySequence = <T extends { sequence: number }>(a: T, b: T) => a.sequence - b.sequence;

/** The first scene in manuscript order: books, then their chapters, then the first chapter's scenes. */
export function firstSceneId(data: Pick<FullCanvasData, "books" | "chapters" | "scenes">): string | null {
  for (const book of [...data.books].sort(bySequence)) {
    const chapters = data.chapters.filter((chapter) => chapter.book_id === book.id).sort(bySequence);
    for (const chapter of chapters) {
      const scenes = data.scenes.filter((scene) => scene.chapter_id === chapter.id).sort(bySequence);
      if (scenes.length > 0) return scenes[0].id;
    }
  }
  // A scene whose chapter is not listed still beats showing nothing.
  return data.scenes[0]?.id ?? null;
}

/** The remembered scene when it still exists, else the first in manuscript order. */
export function initialSceneId(
  data: Pick<FullCanvasData, "books" | "chapters" | "scenes">,
  remembered: string | null,
): string | null {
  if (remembered && data.scenes.some((scene) => scene.id === remembered)) return remembered;
  return firstSceneId(data);
}
