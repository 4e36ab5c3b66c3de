// The text pages of one chapter. Chapters start on a page of their own, so what a chapter's pages
// hold depends only on its own text, its heading and the layout's geometry and typography, never on
// the chapters before it: a filler turns one chapter into its pages without numbers, and the book
// is put together from them.
import type { ChapterOverride, LayoutSettings } from "../layout";
import {
  splitBlockToFit,
  inertDocument,
  plainRule,
  separatorPlaceholder,
  type Block,
  type PrintChapter,
} from "./blocks";
import { OVERFLOW_TOLERANCE, type PageGeometry } from "./geometry";
import { bareOpening, bareParagraph, EMPHASIS_TAGS, OPENING_PARAGRAPH } from "./bareParagraph";
import { columnBox, UnknownPiece, type ColumnBox } from "./columnBox";
import type { OpenMeasureBox } from "./measure";
import type { PaginatedPage } from "./paginate";
import { inlineChapterHeadingHtml } from "./typography";

export type BookChapter = Pick<PrintChapter, "id" | "title" | "image_url">;
export type UnnumberedPage = Omit<PaginatedPage, "pageNumber">;

/** The chapter's override; own members only, so an id such as "constructor" finds no prototype. */
export function overrideOf(layout: LayoutSettings, chapterId: string): ChapterOverride {
  return Object.hasOwn(layout.chapterOverrides, chapterId) ? layout.chapterOverrides[chapterId] : {};
}

/** The page flags a chapter's override sets on its heading and text pages. */
export function hiddenFlags(
  override: ChapterOverride,
): Pick<PaginatedPage, "forceHidePageNumber" | "forceHideRunningHeader"> {
  return {
    ...(override.hidePageNumbers !== undefined ? { forceHidePageNumber: override.hidePageNumbers } : {}),
    ...(override.hideRunningHeaders !== undefined ? { forceHideRunningHeader: override.hideRunningHeaders } : {}),
  };
}

/** The inline heading the chapter's text pages start with, or null when it has none. */
export function inlineHeadingOf(chapter: BookChapter, layout: LayoutSettings): string | null {
  if (layout.chapterHeaderOwnPage || overrideOf(layout, chapter.id).hideChapterHeading) return null;
  return inlineChapterHeadingHtml(chapter.title, layout, chapter.image_url);
}

// A paragraph of plain text and emphasis: no float, margin or box inside it can take up a bottom
// padding, which then adds exactly its pixels to the page, so a page of them that was measured to
// leave those pixels free still fits once they are spread over its gaps.
function padsExactly(html: string): boolean {
  const open = bareOpening(html);
  if (open === 0 || !html.endsWith("</p>")) return false;
  const end = html.length - 4;
  for (let at = html.indexOf("<", open); at >= 0 && at < end; at = html.indexOf("<", at + 1)) {
    const close = html.indexOf(">", at);
    if (close < 0 || close >= end || !EMPHASIS_TAGS.has(html.slice(at, close + 1))) return false;
  }
  return true;
}
// A chapter's long run of short paragraphs is laid out ahead a page's worth at a time, not at once.
const LOOK_AHEAD_BLOCKS = 16;
// A heading's picture without a height of its own takes its size from the file.
const UNSIZED_PICTURE = /<(?:img)(?![^>]*\sheight=")/;

interface Measured {
  html: string;
  overflows: boolean;
  natural: number;
}

/** `html` with a bottom padding put first in its first element's style, as written out by the parser. */
export function withBottomPadding(html: string, pixels: number): string {
  if (pixels <= 0) return html;
  const bare = bareParagraph(html);
  if (bare) return bare.padded(pixels);
  const holder = inertDocument().createElement("div");
  holder.innerHTML = html;
  const element = holder.firstElementChild;
  if (!element) return html;
  element.setAttribute("style", `padding-bottom:${pixels}px;${element.getAttribute("style") ?? ""}`);
  return holder.innerHTML;
}

/**
 * A filler of chapters in one open box: `fill` answers the chapter's text pages, heading page
 * excluded, without page numbers; a chapter without blocks has none. It stops adding text when
 * `signal` is set. What it keeps between chapters only spares measurements, never changes a page.
 */
export function chapterFiller(pageBox: OpenMeasureBox, layout: LayoutSettings, geometry: PageGeometry) {
  // The page's box, or for a chapter of bare paragraphs one that answers from the chapter's one layout.
  let box: OpenMeasureBox = pageBox;
  const T = geometry.textHeight;
  const S = geometry.separatorHeight;
  const separatorShown = layout.sectionSeparator !== "none";
  const spacer = `<div style="height:${S}px"></div>`;
  const placeholder = separatorPlaceholder(S);
  // What a column knows the height of besides paragraphs: separator space and the author's rule,
  // drawn as the separator's band or, without one, as a line of text.
  const fixedHeights = new Map([
    [spacer, S],
    [placeholder, S],
    [plainRule(geometry.lineHeight), geometry.lineHeight],
  ]);

  // The page so far is measured as it grows; the last two pages measured are not measured again
  // when the page ends or a block that does not fit has to be split under the page before it.
  let recent: Measured[] = [];
  const measure = (html: string) => {
    const known = recent.find((measured) => measured.html === html) ?? foreseen.get(html);
    if (known) return known;
    box.setHeight(T);
    box.setHtml(html);
    const measured = { html, overflows: box.scrollHeight > box.clientHeight + 1, natural: box.naturalHeight() };
    recent = [measured, ...recent.slice(0, 1)];
    return measured;
  };
  // Bare paragraphs on a page of them (and separator space) move no earlier one, so one layout of
  // the page with the paragraphs that follow tells how tall the page would be after each of them,
  // as far as none reaches out below itself. What it tells is kept until the next look ahead; a
  // page of anything else is measured as it grows.
  const foreseen = new Map<string, Measured>();
  let longestPage = Infinity; // the longest page's HTML so far: how far a look ahead goes
  const lookAhead = (under: string, block: Block, queue: Block[]) => {
    if (!box.elementBottoms || !padsExactly(block.html)) return;
    const parts = [block.html];
    let length = under.length + block.html.length;
    for (const next of queue) {
      if (length > longestPage || parts.length === LOOK_AHEAD_BLOCKS) break;
      if (next.isPageBreak || next.isSceneBreak || !padsExactly(next.html)) break;
      parts.push(next.html);
      length += next.html.length;
    }
    if (parts.length < 2) return;
    box.setHeight(T);
    box.setHtml(under + parts.join(""));
    const bottoms = box.elementBottoms();
    const first = bottoms.length - parts.length;
    if (bottoms.slice(0, first).includes(null)) return;
    foreseen.clear();
    let html = under;
    for (const [index, part] of parts.entries()) {
      const bottom = bottoms[first + index];
      if (bottom === null) break;
      html += part;
      foreseen.set(html, { html, overflows: bottom > T + 1, natural: bottom });
    }
  };
  // Nothing on the page reaches out below its element, so nothing a padding moves down can pass the page.
  const staysInside = (html: string) => {
    if (!box.elementBottoms) return false;
    box.setHeight(T);
    box.setHtml(html);
    return !box.elementBottoms().includes(null);
  };
  const heightOf = (html: string) => measure(html).natural;
  const fits = (html: string) => !measure(html).overflows && heightOf(html) <= T - OVERFLOW_TOLERANCE;
  const splitToFit = (html: string, prefix: string) => {
    // An element without words is placed whole, as the split of the page's box would place it.
    if (box === pageBox || fixedHeights.has(html)) return splitBlockToFit(box, html, T, OVERFLOW_TOLERANCE, prefix);
    const column = box as ColumnBox;
    column.splitting(html, prefix);
    // A bare paragraph is cut as text; what the parser would change, and a paragraph of one word
    // or a page too short to cut it, go through the parser.
    const bare = bareParagraph(html);
    const parts =
      bare && bare.words > 1 && T >= 20
        ? bare.cut(column.mostWords(bare.words, T - OVERFLOW_TOLERANCE))
        : splitBlockToFit(box, html, T, OVERFLOW_TOLERANCE, prefix, column.mostWords);
    column.split(...parts);
    return parts;
  };

  // Of a chapter's paragraphs (indexes among them), those that surely stand first on a page or
  // after something other than a paragraph: the first, and those after a rule, a page break or a
  // scene's separator space.
  const standingFirst = (blocks: readonly Block[]): number[] => {
    const standing: number[] = [];
    let paragraph = -1;
    let parted = true;
    for (const block of blocks) {
      if (block.isPageBreak || fixedHeights.has(block.html)) {
        parted = true;
        continue;
      }
      paragraph += 1;
      if (parted || (block.isSceneBreak && (separatorShown || layout.sceneStartsNewPage))) standing.push(paragraph);
      parted = false;
    }
    return standing;
  };

  // A chapter of bare paragraphs, the author's rules and page breaks, lines at the pitch, laid out once in a
  // column under its inline heading, if any; a heading whose picture takes its size from the file is
  // measured page by page.
  const columnFor = (blocks: readonly Block[], heading: string | null): ColumnBox | null => {
    if (!pageBox.column || T < 20) return null;
    if (heading !== null && UNSIZED_PICTURE.test(heading)) return null;
    const text = blocks
      .filter((block) => !block.isPageBreak && !fixedHeights.has(block.html))
      .map((block) => block.html);
    // The opening paragraph may set its first line in small capitals: its lines stay at the pitch.
    const bare = (html: string) =>
      padsExactly(html) ||
      (!layout.showDropCap &&
        html.startsWith(OPENING_PARAGRAPH) &&
        padsExactly("<p>" + html.slice(OPENING_PARAGRAPH.length)));
    if (text.length === 0 || !text.every((html) => bare(html) && !/&nbsp;|\u00a0/.test(html))) return null;
    const standing = standingFirst(blocks);
    const column = pageBox.column(text, geometry.lineHeight, standing, heading ?? undefined);
    const whole = (height: number) =>
      Math.abs(height / geometry.lineHeight - Math.round(height / geometry.lineHeight)) < 1e-3;
    // Each paragraph's height where it stands; one elsewhere is told when asked for, and the box gives
    // up on one not in whole lines.
    const standsFirst = new Set(standing);
    const usable =
      Number.isFinite(column.gap) &&
      (heading === null || Number.isFinite(column.lead)) &&
      text.every((_, index) => whole(column.height(!standsFirst.has(index), index)));
    if (!usable) {
      column.release();
      return null;
    }
    // The heading over the chapter's first text page is one more element of a known height.
    const fixed = heading === null ? fixedHeights : new Map([...fixedHeights, [heading, column.lead!]]);
    return columnBox(column, text, fixed, geometry.lineHeight);
  };

  function fill(chapter: PrintChapter, signal: AbortSignal): UnnumberedPage[] {
    const column = columnFor(chapter.blocks, inlineHeadingOf(chapter, layout));
    if (column) {
      box = column;
      try {
        return fillMeasured(chapter, signal);
      } catch (failure) {
        if (!(failure instanceof UnknownPiece)) throw failure;
        // Something the column cannot tell: the chapter is measured page by page after all.
        recent = [];
        foreseen.clear();
      } finally {
        box = pageBox;
        column.close();
      }
    }
    return fillMeasured(chapter, signal);
  }

  function fillMeasured(chapter: PrintChapter, signal: AbortSignal): UnnumberedPage[] {
    const pages: UnnumberedPage[] = [];
    const hidden = hiddenFlags(overrideOf(layout, chapter.id));
    const heading = inlineHeadingOf(chapter, layout);
    const headingHeight = heading === null ? 0 : heightOf(heading);
    const blocks = chapter.blocks;
    if (blocks.length === 0) return pages;

    let pending: string | null = null; // the inline heading until the chapter's first text page is out
    if (heading !== null) {
      if (headingHeight >= T) {
        pages.push({
          type: "content",
          chapterId: chapter.id,
          chapterTitle: chapter.title,
          htmlContent: heading,
          inlineChapterHeader: true,
          ...hidden,
        });
      } else {
        pending = heading;
      }
    }
    let measured = pending ?? "";
    let pageBlocks: string[] = [];
    let separators: number[] = [];

    const endPage = () => {
      if (pageBlocks.length > 0 || pending !== null) {
        const compose = (parts: string[]) =>
          (pending ?? "") +
          parts.map((html, index) => (separatorShown && separators.includes(index) ? placeholder : "") + html).join("");
        let html = compose(pageBlocks);
        if (pageBlocks.length >= 2) {
          const natural = heightOf(html);
          const free = T - natural;
          const usable = T - 2 - natural;
          if (usable > 1 && free < 0.15 * T) {
            const total = Math.floor(usable);
            const gaps = pageBlocks.length - 1;
            const padded = pageBlocks.map((block, index) =>
              index < gaps
                ? withBottomPadding(block, Math.floor(total / gaps) + (index < total % gaps ? 1 : 0))
                : block,
            );
            const paddedHtml = compose(padded);
            if ((pageBlocks.every(padsExactly) && staysInside(measured)) || fits(paddedHtml)) html = paddedHtml;
          }
        }
        longestPage = longestPage === Infinity ? html.length : Math.max(longestPage, html.length);
        pages.push({
          type: "content",
          chapterId: chapter.id,
          chapterTitle: chapter.title,
          htmlContent: html,
          ...(separators.length > 0 ? { sceneBreakIndices: [...separators] } : {}),
          inlineChapterHeader: pending !== null,
          ...hidden,
        });
        pending = null;
      }
      measured = "";
      pageBlocks = [];
      separators = [];
    };
    const join = (html: string, afterSeparator: boolean) => {
      if (afterSeparator) separators.push(pageBlocks.length);
      pageBlocks.push(html);
    };

    const queue = [...blocks];
    while (queue.length > 0 && !signal.aborted) {
      const block = queue.shift()!;
      if (block.isPageBreak) {
        endPage();
        continue;
      }
      if (block.isSceneBreak && layout.sceneStartsNewPage && pageBlocks.length > 0) {
        endPage();
        separators = [0];
        measured = separatorShown ? spacer : "";
        queue.unshift({ ...block, isSceneBreak: false });
        continue;
      }
      const opensScene = block.isSceneBreak && pageBlocks.length > 0;
      const under = measured + (opensScene && separatorShown ? spacer : "");
      if (pending === null && !foreseen.has(under + block.html) && pageBlocks.every(padsExactly))
        lookAhead(under, block, queue);
      if (fits(under + block.html)) {
        join(block.html, opensScene);
        measured = under + block.html;
        continue;
      }
      if (pageBlocks.length > 0) {
        if (T - heightOf(measured) >= geometry.lineHeight) {
          const [first, rest] = splitToFit(block.html, under);
          if (first) join(first, opensScene);
          measured = under + first;
          endPage();
          if (rest) queue.unshift({ html: rest, isSceneBreak: false, isPageBreak: false });
        } else {
          endPage();
          queue.unshift({ ...block, isSceneBreak: false });
        }
        continue;
      }
      // An empty page: the block is split, or placed whole when not even a word fits and nothing leads the page.
      const [first, rest] = splitToFit(block.html, measured);
      if (first) {
        join(first, false);
        measured += first;
        endPage();
        if (rest) queue.unshift({ html: rest, isSceneBreak: false, isPageBreak: false });
      } else if (pending !== null) {
        endPage(); // the heading goes out alone; the block starts the next page
        queue.unshift({ ...block, isSceneBreak: false });
      } else {
        join(block.html, false);
        endPage();
      }
    }
    endPage();
    return pages;
  }

  return { fill };
}
