// Lays a book out into printed pages: front matter, chapter headings, scene text measured block by
// block in a box the size of the text area, forced page breaks, back matter, right-hand pages odd,
// and the contents with the page numbers that came out.
import { getFontCSS, isBlankMatterText, type ChapterOverride, type LayoutSettings } from "../layout";
import { splitBlockToFit, inertDocument, printChaptersOf, separatorPlaceholder, type Block } from "./blocks";
import { OVERFLOW_TOLERANCE, pageGeometry } from "./geometry";
import { pageMeasurer, type Measurer, type OpenMeasureBox } from "./measure";
import { inlineChapterHeadingHtml } from "./typography";

export type PageKind =
  | "cover"
  | "half-title"
  | "title-page"
  | "copyright"
  | "dedication"
  | "epigraph"
  | "foreword"
  | "preface"
  | "introduction"
  | "toc"
  | "chapter-title"
  | "content"
  | "afterword"
  | "acknowledgments"
  | "glossary"
  | "about-author"
  | "also-by"
  | "blank";

export interface TocEntry {
  title: string;
  pageNumber: number;
}

export interface PaginatedPage {
  type: PageKind;
  chapterId: string;
  chapterTitle: string;
  pageNumber: number;
  coverImageUrl?: string;
  bookTitle?: string;
  authorName?: string;
  matterText?: string;
  outputFlag?: string;
  chapterImageUrl?: string | null;
  htmlContent?: string;
  sceneBreakIndices?: number[];
  inlineChapterHeader?: boolean;
  forceHidePageNumber?: boolean;
  forceHideRunningHeader?: boolean;
  tocEntries?: TocEntry[];
}

export interface PaginationBook {
  chapters: {
    id: string;
    title: string;
    image_url?: string | null;
    scenes: { content: string | null }[];
  }[];
}

export interface PaginationResult {
  pages: PaginatedPage[];
  chapterPageMap: Record<string, number>;
}

const TOC_ENTRIES_PER_PAGE = 25;

export function defaultCopyrightText(authorName: string): string {
  const author = (authorName ?? "").trim() || "the author";
  return (
    `Copyright © ${new Date().getFullYear()} ${author}\n\nAll rights reserved. No part of this publication may be ` +
    "reproduced, distributed, or transmitted in any form or by any means without the prior written permission of " +
    "the publisher."
  );
}

type TextMatter = { kind: PageKind; show: keyof LayoutSettings; text: keyof LayoutSettings; heading: string };

const FRONT_TEXT_MATTER: Record<string, TextMatter> = {
  dedication: { kind: "dedication", show: "showDedicationPage", text: "dedicationText", heading: "" },
  epigraph: { kind: "epigraph", show: "showEpigraphPage", text: "epigraphText", heading: "" },
  foreword: { kind: "foreword", show: "showForewordPage", text: "forewordText", heading: "Foreword" },
  preface: { kind: "preface", show: "showPrefacePage", text: "prefaceText", heading: "Preface" },
  introduction: {
    kind: "introduction",
    show: "showIntroductionPage",
    text: "introductionText",
    heading: "Introduction",
  },
};

const BACK_MATTER: Record<string, TextMatter> = {
  afterword: { kind: "afterword", show: "showAfterwordPage", text: "afterwordText", heading: "Afterword" },
  acknowledgments: {
    kind: "acknowledgments",
    show: "showAcknowledgmentsPage",
    text: "acknowledgmentsText",
    heading: "Acknowledgments",
  },
  glossary: { kind: "glossary", show: "showGlossaryPage", text: "glossaryText", heading: "Glossary" },
  "about-author": {
    kind: "about-author",
    show: "showAboutAuthor",
    text: "aboutAuthorText",
    heading: "About the Author",
  },
  "also-by": { kind: "also-by", show: "showAlsoBy", text: "alsoByText", heading: "Also By" },
};

// A paragraph of plain text and emphasis: no float, margin or box inside it can take up a bottom
// padding, which then adds exactly its pixels to the page, so a page of them that was measured to
// leave those pixels free still fits once they are spread over its gaps.
const EMPHASIS_TAGS = new Set(
  ["em", "strong", "i", "b", "u", "s"].flatMap((tag) => [`<${tag}>`, `</${tag}>`]).concat("<br>"),
);
const CUT_PARAGRAPH = '<p class="cut-line">';
function padsExactly(html: string): boolean {
  const open = html.startsWith("<p>") ? 3 : html.startsWith(CUT_PARAGRAPH) ? CUT_PARAGRAPH.length : 0;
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

interface Measured {
  html: string;
  overflows: boolean;
  natural: number;
}

function withBottomPadding(html: string, pixels: number): string {
  if (pixels <= 0) return html;
  const holder = inertDocument().createElement("div");
  holder.innerHTML = html;
  const element = holder.firstElementChild;
  if (!element) return html;
  element.setAttribute("style", `padding-bottom:${pixels}px;${element.getAttribute("style") ?? ""}`);
  return holder.innerHTML;
}

/**
 * Lets the page handle what waits (input, painting, an abort) between chapters. A message to a
 * channel of its own comes back after the tasks already queued, without the 4 ms that a browser adds
 * to every timer set from a timer, which a run between chapters would otherwise wait each time.
 */
export function yieldToEventLoop(): Promise<void> {
  if (typeof MessageChannel === "undefined") return new Promise((resolve) => setTimeout(resolve, 0));
  return new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => {
      channel.port1.close();
      resolve();
    };
    channel.port2.postMessage(null);
  });
}

/** The book's printed pages and the first page of every chapter listed in the contents. */
export async function paginateBook(
  book: PaginationBook,
  layout: LayoutSettings,
  signal: AbortSignal,
  bookTitle: string,
  measurer: Measurer = pageMeasurer,
): Promise<PaginationResult> {
  if (book.chapters.length === 0) return { pages: [], chapterPageMap: {} };
  const firstPages = new Map<string, number>(); // by chapter id, whatever the id
  const title = bookTitle || "Untitled";
  const geometry = pageGeometry(layout);
  const T = geometry.textHeight;
  const S = geometry.separatorHeight;
  const separatorShown = layout.sectionSeparator !== "none";
  const spacer = `<div style="height:${S}px"></div>`;
  const placeholder = separatorPlaceholder(S);
  const box: OpenMeasureBox = measurer.open(layout, geometry);
  try {
    await measurer
      .fontsReady([getFontCSS(layout.fontFamily), getFontCSS(layout.chapterHeaderFontFamily)])
      .catch(() => undefined);

    const pages: PaginatedPage[] = [];
    const nextNumber = () => pages.length + 1;
    const add = (page: Omit<PaginatedPage, "pageNumber">) => pages.push({ ...page, pageNumber: nextNumber() });
    const blank = (chapterId = "", chapterTitle = "") => add({ type: "blank", chapterId, chapterTitle });
    const onTheRight = (page: Omit<PaginatedPage, "pageNumber">, blankAfter: boolean) => {
      if (nextNumber() % 2 === 0) blank();
      add(page);
      if (blankAfter) blank();
    };
    // Own members only: a stored id such as "constructor" must not find the object's prototype.
    const flagOf = (id: string) =>
      Object.hasOwn(layout.matterOutputFlags, id) ? { outputFlag: layout.matterOutputFlags[id] } : {};
    const matter = (id: string, item: TextMatter): Omit<PaginatedPage, "pageNumber"> | null => {
      const text = layout[item.text];
      if (!layout[item.show] || isBlankMatterText(text)) return null;
      return {
        type: item.kind,
        chapterId: "",
        chapterTitle: item.heading,
        matterText: String(text).trim(),
        ...flagOf(id),
      };
    };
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
    const splitToFit = (html: string, prefix: string) => splitBlockToFit(box, html, T, OVERFLOW_TOLERANCE, prefix);

    for (const id of layout.frontMatterOrder) {
      const page = { chapterId: "", chapterTitle: "", ...flagOf(id) };
      if (id === "cover") {
        if (layout.showCover && layout.coverImageUrl)
          onTheRight({ ...page, type: "cover", coverImageUrl: layout.coverImageUrl }, true);
      } else if (id === "half-title") {
        if (layout.showHalfTitle) onTheRight({ ...page, type: "half-title", bookTitle: title }, true);
      } else if (id === "title-page") {
        if (layout.showTitlePage)
          onTheRight({ ...page, type: "title-page", bookTitle: title, authorName: layout.authorName || "" }, false);
      } else if (id === "copyright") {
        if (layout.showCopyrightPage) {
          const own = isBlankMatterText(layout.copyrightText) ? "" : layout.copyrightText.trim();
          add({ ...page, type: "copyright", matterText: own || defaultCopyrightText(layout.authorName) });
        }
      } else if (FRONT_TEXT_MATTER[id]) {
        const made = matter(id, FRONT_TEXT_MATTER[id]);
        if (made) onTheRight(made, id === "dedication");
      }
    }
    const tocInsertionPoint = pages.length;
    const tocFirstNumber = nextNumber();

    for (const chapter of printChaptersOf(book, layout, geometry)) {
      if (signal.aborted) break;
      const override: ChapterOverride = Object.hasOwn(layout.chapterOverrides, chapter.id)
        ? layout.chapterOverrides[chapter.id]
        : {};
      const hidden = {
        ...(override.hidePageNumbers !== undefined ? { forceHidePageNumber: override.hidePageNumbers } : {}),
        ...(override.hideRunningHeaders !== undefined ? { forceHideRunningHeader: override.hideRunningHeaders } : {}),
      };
      const ownPage = layout.chapterHeaderOwnPage;
      if (ownPage && layout.chapterStart === "right" && nextNumber() % 2 === 0) blank(chapter.id, chapter.title);
      if (!override.excludeFromTOC && !chapter.isNotes) firstPages.set(chapter.id, nextNumber());

      let heading: string | null = null;
      let headingHeight = 0;
      if (!override.hideChapterHeading) {
        if (ownPage) {
          add({
            type: "chapter-title",
            chapterId: chapter.id,
            chapterTitle: chapter.title,
            chapterImageUrl: chapter.image_url ?? null,
            ...hidden,
          });
        } else {
          heading = inlineChapterHeadingHtml(chapter.title, layout, chapter.image_url);
          headingHeight = heightOf(heading);
        }
      }

      const blocks = chapter.blocks;
      if (blocks.length === 0) continue;

      let pending: string | null = null; // the inline heading until the chapter's first text page is out
      if (heading !== null) {
        if (headingHeight >= T) {
          add({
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
            parts
              .map((html, index) => (separatorShown && separators.includes(index) ? placeholder : "") + html)
              .join("");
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
          add({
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
      await yieldToEventLoop();
    }

    for (const id of layout.backMatterOrder) {
      const item = BACK_MATTER[id];
      const made = item && matter(id, item);
      if (made) onTheRight(made, false);
    }

    if (layout.showTableOfContents) {
      const contentsPages = Math.max(1, Math.ceil(book.chapters.length / TOC_ENTRIES_PER_PAGE));
      const leadingBlank = tocFirstNumber % 2 === 0 ? 1 : 0;
      const inserted = Math.ceil((leadingBlank + contentsPages) / 2) * 2;
      for (const [id, page] of firstPages) firstPages.set(id, page + inserted);
      const entries = book.chapters
        .filter((chapter) => firstPages.has(chapter.id))
        .map((chapter) => ({ title: chapter.title, pageNumber: firstPages.get(chapter.id)! }));
      const contents: PaginatedPage[] = [];
      const blankPage = (): PaginatedPage => ({ type: "blank", chapterId: "", chapterTitle: "", pageNumber: 0 });
      if (leadingBlank) contents.push(blankPage());
      for (let page = 0; page < contentsPages; page += 1) {
        contents.push({
          type: "toc",
          chapterId: "",
          chapterTitle: "Contents",
          pageNumber: 0,
          tocEntries: entries.slice(page * TOC_ENTRIES_PER_PAGE, (page + 1) * TOC_ENTRIES_PER_PAGE),
        });
      }
      while (contents.length < inserted) contents.push(blankPage());
      pages.splice(tocInsertionPoint, 0, ...contents);
      pages.forEach((page, index) => {
        page.pageNumber = index + 1;
      });
    }
    return { pages, chapterPageMap: Object.fromEntries(firstPages) };
  } finally {
    box.close();
  }
}
