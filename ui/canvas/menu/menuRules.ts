// What the canvas context menu offers for each kind of card or tree row, and which deletions ask first.
import type { FullCanvasData } from "../../api/records";
import { splitNodeId } from "../model/types";
import { nextSceneInChapter, splitPieces } from "../scenes/sceneRules";

export type MenuKind = "scene" | "chapter" | "book" | "character" | "place";

export const MENU_KINDS: readonly MenuKind[] = ["scene", "chapter", "book", "character", "place"];

export interface MenuRequest {
  x: number;
  y: number;
  nodeId: string;
  nodeType: MenuKind;
}

export type Submenu = "chapter" | "character" | "place" | "addPerspective" | "book";

export type MenuEntry =
  | { type: "separator" }
  | {
      type: "action";
      label: string;
      action: "edit" | "open" | "split" | "merge" | "addChild" | "delete";
      danger?: boolean;
      targetId?: string;
    }
  | { type: "submenu"; label: string; submenu: Submenu };

const SEPARATOR: MenuEntry = { type: "separator" };

export function menuEntries(
  request: Pick<MenuRequest, "nodeId" | "nodeType">,
  data: FullCanvasData,
  offered: { split: boolean; merge: boolean },
): MenuEntry[] {
  const { id } = splitNodeId(request.nodeId);
  switch (request.nodeType) {
    case "scene": {
      const scene = data.scenes.find((item) => item.id === id);
      const entries: MenuEntry[] = [
        { type: "action", label: "Edit Scene...", action: "edit" },
        { type: "action", label: "Open in Editor", action: "open" },
        SEPARATOR,
        { type: "submenu", label: "Move to Chapter", submenu: "chapter" },
        { type: "submenu", label: "Assign Character", submenu: "character" },
        { type: "submenu", label: "Assign Place", submenu: "place" },
      ];
      if (data.books.some((book) => data.chapters.some((chapter) => chapter.book_id === book.id))) {
        entries.push({ type: "submenu", label: "Add Perspective", submenu: "addPerspective" });
      }
      if (offered.split || offered.merge) {
        const tail: MenuEntry[] = [];
        // Editor text has no blank lines: a split is offered only where it yields two pieces.
        if (offered.split && scene && scene.word_count > 0 && splitPieces(scene.content).length >= 2) {
          tail.push({ type: "action", label: "Split Scene...", action: "split" });
        }
        const next = offered.merge ? nextSceneInChapter(data, id) : null;
        if (next)
          tail.push({ type: "action", label: `Merge with "${next.title}"`, action: "merge", targetId: next.id });
        if (tail.length > 0) entries.push(SEPARATOR, ...tail);
      }
      entries.push(SEPARATOR, { type: "action", label: "Delete Scene", action: "delete", danger: true });
      return entries;
    }
    case "chapter":
      return [
        { type: "action", label: "Edit Chapter...", action: "edit" },
        { type: "action", label: "Add Scene", action: "addChild" },
        SEPARATOR,
        { type: "submenu", label: "Move to Book", submenu: "book" },
        SEPARATOR,
        { type: "action", label: "Delete Chapter", action: "delete", danger: true },
      ];
    case "book":
      return [
        { type: "action", label: "Edit Book...", action: "edit" },
        { type: "action", label: "Add Chapter", action: "addChild" },
        SEPARATOR,
        { type: "action", label: "Delete Book", action: "delete", danger: true },
      ];
    case "character":
      return [
        { type: "action", label: "Edit Character...", action: "edit" },
        SEPARATOR,
        { type: "action", label: "Remove from Canvas", action: "delete" },
      ];
    case "place":
      return [
        { type: "action", label: "Edit Place...", action: "edit" },
        SEPARATOR,
        { type: "action", label: "Remove from Canvas", action: "delete" },
      ];
  }
}

function plural(count: number, noun: string): string {
  return `${count} ${noun}${count === 1 ? "" : "s"}`;
}

function hasText(content: string | null): boolean {
  return (content ?? "").replace(/<[^>]*>/g, "").trim() !== "";
}

/**
 * The question to ask before deleting these items, or null when nothing of substance goes: a book or
 * chapter holding scenes, or a scene with text or perspectives, is named with what goes with it.
 */
export function deletionQuestion(
  data: FullCanvasData,
  nodeIds: readonly string[],
): { title: string; message: string } | null {
  const lines: string[] = [];
  for (const nodeId of nodeIds) {
    const { kind, id } = splitNodeId(nodeId);
    if (kind === "book") {
      const book = data.books.find((item) => item.id === id);
      const chapterIds = new Set(data.chapters.filter((item) => item.book_id === id).map((item) => item.id));
      const scenes = data.scenes.filter((item) => chapterIds.has(item.chapter_id)).length;
      if (book && scenes > 0)
        lines.push(
          `the book “${book.title}” with ${plural(chapterIds.size, "chapter")} and ${plural(scenes, "scene")}`,
        );
    } else if (kind === "chapter") {
      const chapter = data.chapters.find((item) => item.id === id);
      const scenes = data.scenes.filter((item) => item.chapter_id === id).length;
      if (chapter && scenes > 0) lines.push(`the chapter “${chapter.title}” with ${plural(scenes, "scene")}`);
    } else if (kind === "scene") {
      const scene = data.scenes.find((item) => item.id === id);
      if (!scene) continue;
      const perspectives = data.perspectives.filter((item) => item.scene_id === id).length;
      const text = scene.word_count > 0 || hasText(scene.content);
      if (!text && perspectives === 0) continue;
      const parts = [
        text ? `${plural(scene.word_count, "word")} of text` : null,
        perspectives > 0 ? plural(perspectives, "perspective") : null,
      ].filter(Boolean);
      lines.push(`the scene “${scene.title}” with ${parts.join(" and ")}`);
    }
  }
  if (lines.length === 0) return null;
  return { title: "Delete for good?", message: `This deletes ${lines.join("; ")}.` };
}
