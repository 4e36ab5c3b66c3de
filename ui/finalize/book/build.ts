// Builds the book model from the stored book and the layout: the matter pages that are on with
// their texts read, the chapters with their scenes' blocks, and the notes numbered by the layout's
// endnote placement (from 1 in each chapter at its end, or through the whole book at its end).
import { safeCssColor } from "../../shared/cssColor";
import type { LayoutSettings } from "../layout/defaults";
import { isBlankMatterText } from "../layout/matterText";
import { MATTER_CATALOGUE, presentMatterText, type MatterId } from "./matter";
import { readMatterText } from "./matterText";
import type { Block, BookChapter, BookModel, CalloutFrame, MatterPage, Note } from "./model";
import { parseSceneBlocks } from "./parse";
import { beginBuild, endBuild, keptSceneBlocks, type SceneCache } from "./sceneCache";

/** What the model reads of a stored book: any of the outputs' book shapes will do. */
export interface BookSource {
  chapters: readonly {
    id: string;
    title: string;
    image_url?: string | null;
    scenes: readonly { content: string | null }[];
  }[];
}

function number(value: unknown, fallback: number, max: number): number {
  return typeof value === "number" && Number.isFinite(value) && value >= 0 && value <= max ? value : fallback;
}

/** The layout's callout settings, each through the colour or number rule; the editor's defaults otherwise. */
export function layoutCalloutFrame(layout: Partial<LayoutSettings>): CalloutFrame {
  return {
    borderColor: safeCssColor(layout.calloutBorderColor) ?? "#2D2A26",
    backgroundColor: safeCssColor(layout.calloutBackgroundColor) ?? "transparent",
    borderWidth: number(layout.calloutBorderWidth, 1, 20),
    borderRadius: number(layout.calloutBorderRadius, 4, 100),
    padding: number(layout.calloutPadding, 12, 100),
  };
}

function outputFlag(layout: LayoutSettings, id: string): MatterPage["outputFlag"] {
  const flags = (layout.matterOutputFlags ?? {}) as Record<string, unknown>;
  const flag = Object.hasOwn(flags, id) ? flags[id] : undefined;
  return flag === "print-only" || flag === "ebook-only" ? flag : "all";
}

/** Everything the model reads of the layout, as plain values: layouts that agree on it give the same model. */
interface ModelSettings {
  notePlacement: BookModel["notePlacement"];
  calloutDefaults: CalloutFrame;
  authorName: string;
  /** The matter pages that are on and have their text, in the catalogue's order, texts as stored. */
  matter: Omit<MatterPage, "blocks">[];
}

function matterSources(layout: LayoutSettings): ModelSettings["matter"] {
  const pages: ModelSettings["matter"] = [];
  for (const item of MATTER_CATALOGUE) {
    if (layout[item.show] !== true) continue;
    let text = "";
    if (item.id === "cover") {
      if (!layout.coverImageUrl) continue;
    } else if (item.id === "copyright") {
      text = isBlankMatterText(layout.copyrightText) ? "" : String(layout.copyrightText).trim();
    } else if (item.text) {
      const present = presentMatterText(layout, item);
      if (present === null) continue;
      text = present;
    }
    pages.push({ id: item.id, heading: item.heading, text, outputFlag: outputFlag(layout, item.id) });
  }
  return pages;
}

function modelSettings(layout: LayoutSettings): ModelSettings {
  return {
    notePlacement: layout.endnotePlacement === "book-end" ? "book-end" : "chapter-end",
    calloutDefaults: layoutCalloutFrame(layout),
    authorName: typeof layout.authorName === "string" ? layout.authorName.trim() : "",
    matter: matterSources(layout),
  };
}

/** The model's settings as one text: a model built for a book holds for every layout of the same key. */
export function modelSettingsKey(layout: LayoutSettings): string {
  return JSON.stringify(modelSettings(layout));
}

/**
 * The book model of a stored book under a layout, which it reads only through `modelSettings`.
 * With `cache`, scenes whose stored text it holds from the build before are not read again; the
 * model is the same.
 */
export function buildBook(source: BookSource, layout: LayoutSettings, cache?: SceneCache): BookModel {
  const settings = modelSettings(layout);
  const placement = settings.notePlacement;
  const calloutDefaults = settings.calloutDefaults;
  if (cache) beginBuild(cache, calloutDefaults);
  const bookNotes: Note[] = [];
  const chapters: BookChapter[] = source.chapters.map((chapter, index) => {
    const notes: Note[] = placement === "book-end" ? bookNotes : [];
    const addNote = (text: string) => notes.push({ number: notes.length + 1, text });
    const scenes = chapter.scenes.map((scene) => ({
      blocks: cache
        ? keptSceneBlocks(cache, scene.content, calloutDefaults, notes)
        : parseSceneBlocks(scene.content, { calloutDefaults, addNote }),
    }));
    return {
      id: chapter.id,
      title: chapter.title,
      position: index + 1,
      imageUrl: chapter.image_url ?? null,
      scenes,
      notes: placement === "book-end" ? [] : notes,
    };
  });
  if (cache) endBuild(cache);
  return {
    authorName: settings.authorName,
    chapters,
    matter: settings.matter.map((page) => ({ ...page, blocks: readMatterText(page.text, calloutDefaults) })),
    notePlacement: placement,
    bookNotes,
  };
}

/** The matter page of an id when the book has it, wherever the layout's order puts it. */
export function matterPage(book: BookModel, id: MatterId): MatterPage | undefined {
  return book.matter.find((page) => page.id === id);
}

function blockPictures(blocks: readonly Block[], out: string[]): void {
  for (const block of blocks) {
    if (block.kind === "picture") out.push(block.src);
    else if (block.kind === "paragraph" || block.kind === "heading") {
      for (const inline of block.inlines) if (inline.kind === "picture") out.push(inline.src);
    } else if (block.kind === "quote" || block.kind === "callout") blockPictures(block.blocks, out);
    else if (block.kind === "list") for (const item of block.items) blockPictures(item, out);
  }
}

/** The address of every picture in the book's scenes, in reading order, repeats included. */
export function scenePictureSources(book: BookModel): string[] {
  const out: string[] = [];
  for (const chapter of book.chapters) for (const scene of chapter.scenes) blockPictures(scene.blocks, out);
  return out;
}
