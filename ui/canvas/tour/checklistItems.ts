// The seven first steps the getting-started checklist ticks off, each worked out from the open
// project's data alone, so an item opens again when the data no longer shows it done. Pure.
import type { FullCanvasData } from "../../api/records";
import { isEmptyHtml, parseRichContent } from "../../shared/richContent";

export interface ChecklistItem {
  id: string;
  label: string;
  check: (data: FullCanvasData) => boolean;
  bonus?: boolean;
}

export const WORD_GOAL = 500;

function wordTotal(data: FullCanvasData): number {
  let total = 0;
  for (const scene of data.scenes) {
    const count = scene.word_count;
    if (typeof count === "number" && Number.isFinite(count)) total += count;
  }
  return total;
}

// A summary counts when it shows text: rich content is read back and its tags left out, so an
// empty editor object does not count.
function hasVisibleSummary(summary: unknown): boolean {
  return typeof summary === "string" && summary.trim() !== "" && !isEmptyHtml(parseRichContent(summary).html);
}

export const CHECKLIST_ITEMS: readonly ChecklistItem[] = [
  { id: "chapter", label: "Create your first chapter", check: (data) => data.chapters.length > 0 },
  { id: "scene", label: "Add a scene", check: (data) => data.scenes.length > 0 },
  {
    id: "summary",
    label: "Double-click a scene to add a summary",
    check: (data) => data.scenes.some((scene) => hasVisibleSummary(scene.ai_summary)),
  },
  { id: "character", label: "Create a character", check: (data) => data.characters.length > 0 },
  { id: "place", label: "Create a place", check: (data) => data.places.length > 0 },
  { id: "words", label: "Write 500 words", check: (data) => wordTotal(data) >= WORD_GOAL },
  {
    id: "connect",
    label: "Connect a character to a scene",
    check: (data) => data.scene_characters.length > 0,
    bonus: true,
  },
];

/** The ids of the done items, in list order. */
export function doneItems(data: FullCanvasData): string[] {
  return CHECKLIST_ITEMS.filter((item) => item.check(data)).map((item) => item.id);
}

/** The bar's fill: round(done / 7 x 100) per cent. */
export function progressPercent(done: number): number {
  return Math.round((done / CHECKLIST_ITEMS.length) * 100);
}
