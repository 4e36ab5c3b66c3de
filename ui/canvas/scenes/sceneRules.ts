// Geometry and small decisions of the scene operations, without React or the bridge.
import type { FullCanvasData, Perspective, SceneSequence } from "../../api/records";
import { bySequence } from "../model/colors";
import type { Box } from "../model/records";
import type { Side } from "../model/positions";

export const NEW_SCENE_SIZE = { width: 240, height: 200 };
export const DUPLICATE_GAP = 12;
export const SPLIT_PREVIEW_CHARS = 150;

/** The duplicate's box beside a card at `corner` of `size`. */
export function duplicateBox(
  corner: { x: number; y: number },
  side: Side,
  size: { width: number; height: number },
): Box {
  const { width, height } = size;
  const { x, y } = corner;
  switch (side) {
    case "left":
      return { x: x - width - DUPLICATE_GAP, y, width, height };
    case "bottom":
      return { x, y: y + height + DUPLICATE_GAP, width, height };
    case "top":
      return { x, y: y - height - DUPLICATE_GAP, width, height };
    default:
      return { x: x + width + DUPLICATE_GAP, y, width, height };
  }
}

/** A new scene's card centred on the point where a drag was released. */
export function boxCentredOn(point: { x: number; y: number }): Box {
  return { x: point.x - NEW_SCENE_SIZE.width / 2, y: point.y - NEW_SCENE_SIZE.height / 2, ...NEW_SCENE_SIZE };
}

export function sequenceList(sceneIds: readonly string[]): SceneSequence[] {
  return sceneIds.map((sceneId, index) => ({ scene_id: sceneId, sequence: index + 1 }));
}

/** The perspective the card shows next (null: the scene itself). */
export function nextShownPerspective(
  perspectives: readonly Perspective[],
  shownId: string | null | undefined,
): string | null {
  if (perspectives.length === 0) return null;
  const index = shownId ? perspectives.findIndex((item) => item.id === shownId) : -1;
  if (index < 0) return shownId ? null : perspectives[0].id;
  return index + 1 < perspectives.length ? perspectives[index + 1].id : null;
}

/** The scene after this one in its chapter, by ascending `sequence`. */
export function nextSceneInChapter(data: Pick<FullCanvasData, "scenes">, sceneId: string) {
  const scene = data.scenes.find((item) => item.id === sceneId);
  if (!scene) return null;
  const ordered = bySequence(data.scenes.filter((item) => item.chapter_id === scene.chapter_id));
  const index = ordered.findIndex((item) => item.id === sceneId);
  return ordered[index + 1] ?? null;
}

/** The text's pieces as a split cuts it: at blank lines, empty pieces dropped. */
export function splitPieces(content: string | null | undefined): string[] {
  return (content ?? "").split("\n\n").filter((piece) => piece.trim() !== "");
}

/** A piece as the split dialog shows it: its words without any markup, shortened. */
export function splitPreview(piece: string): string {
  const plain = markupFree(piece).trim();
  return plain.length > SPLIT_PREVIEW_CHARS ? `${plain.slice(0, SPLIT_PREVIEW_CHARS)}...` : plain;
}

function markupFree(text: string): string {
  if (!/[<&]/.test(text)) return text;
  if (typeof DOMParser === "undefined") return text.replace(/<[^>]*>/g, "");
  // A parsed document that is never attached runs no script and loads nothing.
  return new DOMParser().parseFromString(text, "text/html").body.textContent ?? "";
}

export interface PerspectiveOffer {
  sceneId: string;
  sceneTitle: string;
  bookId: string;
  bookTitle: string;
  chapterId: string;
}

/** Whether joining scene A to scene B of another book offers B a perspective in A's book. */
export function perspectiveOffer(data: FullCanvasData, sceneAId: string, sceneBId: string): PerspectiveOffer | null {
  const bookOf = (sceneId: string) => {
    const scene = data.scenes.find((item) => item.id === sceneId);
    if (!scene) return null;
    return scene.book_id ?? data.chapters.find((chapter) => chapter.id === scene.chapter_id)?.book_id ?? null;
  };
  const bookA = bookOf(sceneAId);
  const bookB = bookOf(sceneBId);
  if (!bookA || !bookB || bookA === bookB) return null;
  if (data.perspectives.some((item) => item.scene_id === sceneBId && item.book_id === bookA)) return null;
  const book = data.books.find((item) => item.id === bookA);
  if (!book) return null;
  const chapter = data.chapters.find((item) => item.book_id === bookA);
  if (!chapter) return null;
  const sceneB = data.scenes.find((item) => item.id === sceneBId);
  return {
    sceneId: sceneBId,
    sceneTitle: sceneB?.title ?? "",
    bookId: bookA,
    bookTitle: book.title,
    chapterId: chapter.id,
  };
}
