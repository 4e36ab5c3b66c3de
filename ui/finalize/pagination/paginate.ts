// Lays a book out into printed pages: front matter, chapter headings, each chapter's text pages
// (from the chapter filler, or kept from an earlier run when neither the chapter nor the geometry
// changed), back matter, right-hand pages odd, and the contents with the page numbers that came out.
import { getFontCSS, type LayoutSettings } from "../layout";
import { chapterFiller, hiddenFlags, inlineHeadingOf, overrideOf, type UnnumberedPage } from "./chapterFill";
import { buildBook, layoutCalloutFrame, matterPage, modelSettingsKey } from "../book/build";
import { matterItem, type MatterItem } from "../book/matter";
import { readMatterText } from "../book/matterText";
import type { Block as ModelBlock, BookModel } from "../book/model";
import { createSceneCache, type SceneCache } from "../book/sceneCache";
import { printChapters, type PrintChapter } from "./blocks";
import { pageGeometry, type PageGeometry } from "./geometry";
import { measureBoxStyle, pageMeasurer, type Measurer } from "./measure";
import { layoutTypography } from "./typography";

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
  /** `matterText` as the book model reads it, for the pages and screens that draw it. */
  matterBlocks?: ModelBlock[];
  outputFlag?: string;
  chapterImageUrl?: string | null;
  htmlContent?: string;
  sceneBreakIndices?: number[];
  inlineChapterHeader?: boolean;
  forceHidePageNumber?: boolean;
  forceHideRunningHeader?: boolean;
  tocEntries?: TocEntry[];
  /** A page of a chapter not yet laid out, standing in for its text; only in a run's progress. */
  pending?: boolean;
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

/** The catalogue's page of `id` on this side of the book when it shows a text of the author's. */
function textMatter(id: string, side: MatterItem["side"]): MatterItem | undefined {
  const item = matterItem(id);
  return item && item.side === side && item.text ? item : undefined;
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

/**
 * Chapters' text pages kept by what they were made from: the geometry and typography, then the
 * chapter's own text and heading. The few latest geometries are kept, so trying a trim size and
 * going back to the one before costs nothing.
 */
export interface PaginationCache {
  geometries: Map<string, Map<string, UnnumberedPage[]>>;
  /** The book's model, read from the stored text once for a book and what of the layout it reads. */
  model: { book: PaginationBook; key: string; model: BookModel } | null;
  /** Scenes' blocks by their stored text, so a book read again parses only the scenes that changed. */
  scenes: SceneCache;
}

const KEPT_GEOMETRIES = 4;

export function createPaginationCache(): PaginationCache {
  return { geometries: new Map(), model: null, scenes: createSceneCache() };
}

// The model is kept for as long as the book is the same object (its text unchanged) and the layout
// agrees on everything the model reads of it: notes, callouts, the author's name and the matter texts.
function modelOf(book: PaginationBook, layout: LayoutSettings, cache: PaginationCache | undefined): BookModel {
  if (!cache) return buildBook(book, layout);
  const key = modelSettingsKey(layout);
  if (cache.model?.book !== book || cache.model.key !== key)
    cache.model = { book, key, model: buildBook(book, layout, cache.scenes) };
  return cache.model.model;
}

/** Everything of the layout that can move a line of a chapter's text, whatever the chapter. */
function geometryKey(layout: LayoutSettings, geometry: PageGeometry): string {
  return JSON.stringify([
    geometry,
    measureBoxStyle(layout, geometry),
    layoutTypography(layout),
    layout.sectionSeparator !== "none",
    layout.sceneStartsNewPage,
  ]);
}

/** What one chapter's text pages are made from besides the geometry: its heading and its blocks as printed. */
function chapterKey(chapter: PrintChapter, layout: LayoutSettings): string {
  return JSON.stringify([
    chapter.id,
    chapter.title,
    chapter.image_url ?? null,
    overrideOf(layout, chapter.id),
    inlineHeadingOf(chapter, layout),
    chapter.blocks.map((block) => [block.html, block.isSceneBreak, block.isPageBreak]),
  ]);
}

function keptFor(cache: PaginationCache, key: string): Map<string, UnnumberedPage[]> {
  let kept = cache.geometries.get(key);
  if (kept) {
    cache.geometries.delete(key); // latest used last
  } else {
    kept = new Map();
  }
  cache.geometries.set(key, kept);
  while (cache.geometries.size > KEPT_GEOMETRIES) cache.geometries.delete(cache.geometries.keys().next().value!);
  return kept;
}

/** How far a run has come: the book as laid out so far, chapters not yet laid out standing in as pending pages. */
export interface PaginationProgress extends PaginationResult {
  chaptersDone: number;
  /** Text pages laid out so far, and all of the book's as far as it can be told yet. */
  pagesDone: number;
  pagesExpected: number;
}

export interface PaginationOptions {
  /** Where chapters' pages are kept between runs; without it every chapter is laid out. */
  cache?: PaginationCache;
  /** The chapter laid out first (the one being looked at), the next one after it. */
  firstChapterId?: string;
  /** Called after every slice of work while chapters remain, with the book as it stands. */
  onProgress?: (progress: PaginationProgress) => void;
}

// Work between two yields to the page, so that input and painting are not held up.
const SLICE_MS = 12;
// How often the book as laid out so far is shown once the chapters looked at are.
const PROGRESS_MS = 150;
// Text per page assumed for a chapter not laid out yet, before any chapter of the run tells better.
const DEFAULT_TEXT_PER_PAGE = 2000;

/**
 * The whole book from its chapters' text pages; a chapter whose pages are not known stands as
 * `estimate(chapter)` pending pages, so later page numbers are as near as can be told; with no
 * estimate (an aborted run) it is left out, heading and all.
 */
function assembleBook(
  book: PaginationBook,
  model: BookModel,
  chapters: PrintChapter[],
  layout: LayoutSettings,
  title: string,
  textPages: (UnnumberedPage[] | undefined)[],
  estimate: ((chapter: PrintChapter) => number) | null,
): PaginationResult {
  const firstPages = new Map<string, number>(); // by chapter id, whatever the id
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
  // A text page when the model has its text: on, and not blank.
  const matter = (id: string, item: MatterItem): Omit<PaginatedPage, "pageNumber"> | null => {
    const read = matterPage(model, item.id);
    if (!read) return null;
    return {
      type: item.id,
      chapterId: "",
      chapterTitle: item.heading,
      matterText: read.text,
      matterBlocks: read.blocks,
      ...flagOf(id),
    };
  };

  for (const id of layout.frontMatterOrder) {
    const page = { chapterId: "", chapterTitle: "", ...flagOf(id) };
    if (id === "cover") {
      if (layout.showCover && layout.coverImageUrl)
        onTheRight({ ...page, type: "cover", coverImageUrl: layout.coverImageUrl }, true);
    } else if (id === "half-title") {
      if (layout.showHalfTitle) onTheRight({ ...page, type: "half-title", bookTitle: title }, true);
    } else if (id === "title-page") {
      if (layout.showTitlePage)
        onTheRight({ ...page, type: "title-page", bookTitle: title, authorName: model.authorName }, false);
    } else if (id === "copyright") {
      const own = matterPage(model, "copyright");
      if (own) {
        const matterText = own.text || defaultCopyrightText(model.authorName);
        const matterBlocks = own.text ? own.blocks : readMatterText(matterText, layoutCalloutFrame(layout));
        add({ ...page, type: "copyright", matterText, matterBlocks });
      }
    } else {
      const item = textMatter(id, "front");
      const made = item && matter(id, item);
      if (made) onTheRight(made, id === "dedication");
    }
  }
  const tocInsertionPoint = pages.length;
  const tocFirstNumber = nextNumber();

  chapters.forEach((chapter, index) => {
    const known = textPages[index];
    if (!known && !estimate) return;
    const override = overrideOf(layout, chapter.id);
    const ownPage = layout.chapterHeaderOwnPage;
    if (ownPage && layout.chapterStart === "right" && nextNumber() % 2 === 0) blank(chapter.id, chapter.title);
    if (!override.excludeFromTOC && !chapter.isNotes) firstPages.set(chapter.id, nextNumber());
    if (ownPage && !override.hideChapterHeading) {
      add({
        type: "chapter-title",
        chapterId: chapter.id,
        chapterTitle: chapter.title,
        chapterImageUrl: chapter.image_url ?? null,
        ...hiddenFlags(override),
      });
    }
    if (known) {
      for (const page of known) add(page);
    } else {
      for (let n = estimate!(chapter); n > 0; n -= 1)
        add({ type: "blank", chapterId: chapter.id, chapterTitle: chapter.title, pending: true });
    }
  });

  for (const id of layout.backMatterOrder) {
    const item = textMatter(id, "back");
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
}

const textLength = (chapter: PrintChapter) => chapter.blocks.reduce((sum, block) => sum + block.html.length, 0);

/**
 * The book's printed pages and the first page of every chapter listed in the contents. Chapters are
 * laid out one after another (the one named first, then the rest in book order), in slices with a
 * yield to the page between them; an aborted run stops adding chapter text and still returns.
 */
export async function paginateBook(
  book: PaginationBook,
  layout: LayoutSettings,
  signal: AbortSignal,
  bookTitle: string,
  measurer: Measurer = pageMeasurer,
  options: PaginationOptions = {},
): Promise<PaginationResult> {
  if (book.chapters.length === 0) return { pages: [], chapterPageMap: {} };
  const title = bookTitle || "Untitled";
  const geometry = pageGeometry(layout);
  const model = modelOf(book, layout, options.cache);
  const chapters = printChapters(model, layout, geometry);
  const kept = options.cache ? keptFor(options.cache, geometryKey(layout, geometry)) : null;
  const keys = kept ? chapters.map((chapter) => chapterKey(chapter, layout)) : [];
  const textPages: (UnnumberedPage[] | undefined)[] = chapters.map((_, index) => kept?.get(keys[index]));
  const order = chapters.map((_, index) => index).filter((index) => !textPages[index]);
  // The chapter looked at and the one after it (a spread can hold the end of one and the start of the next) first.
  const viewed = chapters.findIndex((chapter) => chapter.id === options.firstChapterId);
  const first = order.filter((index) => viewed >= 0 && (index === viewed || index === viewed + 1));
  order.splice(0, order.length, ...first, ...order.filter((index) => !first.includes(index)));
  const ahead = Math.max(1, first.length);

  let done = { length: 0, pages: 0 };
  const estimate = (chapter: PrintChapter) => {
    const length = textLength(chapter);
    const perPage = done.pages > 0 ? done.length / done.pages : DEFAULT_TEXT_PER_PAGE;
    return length === 0 ? 0 : Math.max(1, Math.round(length / perPage));
  };
  const expected = () =>
    textPages.reduce((sum, known, index) => sum + (known ? known.length : estimate(chapters[index])), 0);

  if (order.length > 0) {
    const box = measurer.open(layout, geometry);
    try {
      await measurer
        .fontsReady([getFontCSS(layout.fontFamily), getFontCSS(layout.chapterHeaderFontFamily)])
        .catch(() => undefined);
      const filler = chapterFiller(box, layout, geometry);
      let sliceStart = performance.now();
      let reported = -Infinity;
      for (const [step, index] of order.entries()) {
        if (signal.aborted) break;
        const chapter = chapters[index];
        const pages = filler.fill(chapter, signal);
        if (signal.aborted) break;
        textPages[index] = pages;
        kept?.set(keys[index], pages);
        done = { length: done.length + textLength(chapter), pages: done.pages + pages.length };
        if (step === order.length - 1) break;
        const now = performance.now();
        // The chapters looked at are shown as soon as each is laid out, the rest now and then.
        const report = options.onProgress && (step < ahead || now - reported >= PROGRESS_MS);
        if (!report && now - sliceStart < SLICE_MS) continue;
        if (report) {
          reported = now;
          const partial = assembleBook(book, model, chapters, layout, title, textPages, estimate);
          options.onProgress!({
            ...partial,
            chaptersDone: textPages.filter(Boolean).length,
            pagesDone: textPages.reduce((sum, known) => sum + (known?.length ?? 0), 0),
            pagesExpected: expected(),
          });
        }
        await yieldToEventLoop();
        sliceStart = performance.now();
      }
    } finally {
      box.close();
    }
  }
  return assembleBook(book, model, chapters, layout, title, textPages, null);
}
