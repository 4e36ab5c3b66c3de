// Checks of a layout against its paginated book before it goes to a print service: inner margin
// against the print service's minimum for the page count, an even page count, empty chapters, a
// readable body size, and the page count, spine width and word count.
import type { LayoutSettings } from "./layout";

export type CheckStatus = "pass" | "warn" | "info";

export interface ReadinessCheck {
  status: CheckStatus;
  label: string;
  detail: string;
}

/** The pages the checks read: every page's kind and chapter, and a content page's HTML. */
export interface CheckedPage {
  type: string;
  chapterId: string;
  htmlContent?: string;
}

export interface CheckedChapter {
  id: string;
  title: string;
}

const INCH = "\u2033";

/** The smallest inner margin, in inches, a print book of this many pages may have. */
export function kdpMinInnerMargin(pageCount: number): number {
  if (pageCount <= 150) return 0.375;
  if (pageCount <= 400) return 0.75;
  return 0.875;
}

/** The spine's width in inches: white paper is thinner than every other kind. */
export function spineWidthInches(pageCount: number, paperColor: string): number {
  return pageCount * (paperColor === "white" ? 0.002252 : 0.0025);
}

// A tag counts as a space, so words of adjacent paragraphs or around a line break are not run together.
function wordsOf(html: string): number {
  return html
    .replace(/<[^>]*>/g, " ")
    .split(/\s+/)
    .filter(Boolean).length;
}

export function checkPrintReadiness(
  layout: Pick<LayoutSettings, "marginInner" | "bindingGutter" | "fontSize" | "paperColor">,
  pages: readonly CheckedPage[],
  chapters: readonly CheckedChapter[],
): ReadinessCheck[] {
  const total = pages.length;
  const inner = layout.marginInner + layout.bindingGutter;
  const minimum = kdpMinInnerMargin(total);
  const withContent = new Set(pages.filter((page) => page.type === "content").map((page) => page.chapterId));
  const empty = chapters.filter((chapter) => !withContent.has(chapter.id)).map((chapter) => chapter.title);
  const words = pages.reduce(
    (sum, page) => sum + (page.type === "content" && page.htmlContent ? wordsOf(page.htmlContent) : 0),
    0,
  );
  const paperWord = layout.paperColor === "white" ? "white" : "cream";
  return [
    inner >= minimum
      ? {
          status: "pass",
          label: "Inner margins",
          detail: `${inner.toFixed(3)}${INCH} meets KDP minimum of ${minimum}${INCH}`,
        }
      : {
          status: "warn",
          label: "Inner margins too small",
          detail: `${inner.toFixed(3)}${INCH} is below KDP minimum of ${minimum}${INCH} for ${total} pages`,
        },
    total % 2 === 0
      ? { status: "pass", label: "Even page count", detail: `${total} pages` }
      : { status: "warn", label: "Odd page count", detail: `${total} pages — print books need an even number` },
    empty.length === 0
      ? { status: "pass", label: "All chapters have content", detail: "" }
      : { status: "warn", label: "Empty chapters", detail: empty.join(", ") },
    layout.fontSize >= 9
      ? { status: "pass", label: "Font size readable", detail: `${layout.fontSize}pt` }
      : { status: "warn", label: "Font size may be too small", detail: `${layout.fontSize}pt (recommended ≥ 9pt)` },
    { status: "info", label: "Total pages", detail: String(total) },
    {
      status: "info",
      label: "Spine width",
      detail: `${spineWidthInches(total, layout.paperColor).toFixed(3)}${INCH} (${total} pg × ${paperWord})`,
    },
    { status: "info", label: "Word count", detail: words.toLocaleString() },
  ];
}
