// Scene text as the blocks pagination places, and a block cut to fit a page. The blocks come from
// the book model, which sanitises and parses the stored text once; what a block prints as (note
// markers with their numbers, the author's rule as a centred separator, a callout with its frame)
// is decided here. Cutting happens in an inert document, never in the live page.
import { escapeHtml } from "../../shared/escapeHtml";
import { isUploadsPictureAddress } from "../../shared/sanitize";
import { pictureSource } from "../../shared/pictureSource";
import type { LayoutSettings } from "../layout";
import { blockToHtml, type HtmlRendering } from "../book/html";
import type { Block as ModelBlock, BookModel, Note } from "../book/model";
import { CUT_CLASS, OPENING_CLASS } from "./bareParagraph";
import { isOverflowing, type MeasureBox } from "./measure";
import { LIST_COUNTER } from "./typography";

export interface Block {
  html: string;
  /** The block opens a scene other than the chapter's first. */
  isSceneBreak: boolean;
  /** A forced page break; its html is empty. */
  isPageBreak: boolean;
}

/** A chapter as pagination lays it out: its heading data and its blocks, notes included. */
export interface PrintChapter {
  id: string;
  title: string;
  image_url: string | null;
  blocks: Block[];
  /** The notes section of the book: no contents entry and no chapter of the book. */
  isNotes?: boolean;
}

let inert: Document | null = null;

/** A document without a browsing context: what is parsed in it neither runs nor loads. */
export function inertDocument(): Document {
  inert ??= document.implementation.createHTMLDocument("");
  return inert;
}

/** The placeholder the viewer fills with the layout's separator drawing. */
export function separatorPlaceholder(height: number): string {
  return `<div class="scene-separator" style="height:${height}px;display:flex;align-items:center;justify-content:center;"></div>`;
}

/** The author's rule when the layout has no separator: a short centred line one text line high. */
export function plainRule(lineHeight: number): string {
  return (
    `<div class="scene-rule" style="height:${lineHeight}px;display:flex;align-items:center;justify-content:center;">` +
    `<div style="width:30%;height:1px;background:rgba(45, 42, 38, 0.45)"></div></div>`
  );
}

/** A note marker as printed: its number, raised. */
export function printedNoteMarker(number: number): string {
  return `<sup class="footnote-marker">${number}</sup>`;
}

function printRendering(layout: Pick<LayoutSettings, "sectionSeparator">, separator: number, line: number) {
  const rendering: HtmlRendering = {
    noteMarker: printedNoteMarker,
    rule: () =>
      layout.sectionSeparator !== "none" && separator > 0 ? separatorPlaceholder(separator) : plainRule(line),
    pageBreak: () => "",
    pictureSource: (src) =>
      isUploadsPictureAddress(src) || (src.startsWith("data:") && pictureSource(src) !== null) ? src : undefined,
  };
  return rendering;
}

function toPrintBlock(block: ModelBlock, rendering: HtmlRendering, className?: string): Block | null {
  if (block.kind === "pageBreak") return { html: "", isSceneBreak: false, isPageBreak: true };
  const html = blockToHtml(block, rendering, className);
  return html === "" ? null : { html, isSceneBreak: false, isPageBreak: false };
}

/** The numbered notes as printed blocks: a small heading, then one paragraph per note. */
export function noteBlocks(notes: readonly Note[], heading = "Notes"): Block[] {
  if (notes.length === 0) return [];
  const block = (html: string): Block => ({ html, isSceneBreak: false, isPageBreak: false });
  return [
    block(`<h3 class="notes-heading">${escapeHtml(heading)}</h3>`),
    ...notes.map((note) => block(`<p class="note">${printedNoteMarker(note.number)} ${escapeHtml(note.text)}</p>`)),
  ];
}

/**
 * The chapters of the book model as pagination places them: each scene's blocks, the first block of
 * every scene but the chapter's first marked as opening a scene, the chapter's opening paragraph
 * classed for the drop cap or small capitals, the chapter's notes after its text, and, with notes
 * at the end of the book, a last section holding them.
 */
export function printChapters(
  model: BookModel,
  layout: LayoutSettings,
  geometry: { separatorHeight: number; lineHeight: number },
): PrintChapter[] {
  const rendering = printRendering(layout, geometry.separatorHeight, geometry.lineHeight);
  const markOpening = layout.showDropCap || layout.firstLineSmallCaps;
  const chapters: PrintChapter[] = model.chapters.map((chapter) => {
    const blocks: Block[] = [];
    let openingSeen = !markOpening;
    chapter.scenes.forEach((scene, position) => {
      let first = true;
      for (const block of scene.blocks) {
        // Only the first block that is not a page break opens the chapter, and only a paragraph is marked.
        const opening = !openingSeen && block.kind !== "pageBreak";
        if (opening) openingSeen = true;
        const printed = toPrintBlock(
          block,
          rendering,
          opening && block.kind === "paragraph" ? OPENING_CLASS : undefined,
        );
        if (!printed) continue;
        blocks.push({ ...printed, isSceneBreak: first && position > 0 });
        first = false;
      }
    });
    if (blocks.length > 0) blocks.push(...noteBlocks(chapter.notes));
    return { id: chapter.id, title: chapter.title, image_url: chapter.imageUrl, blocks };
  });
  if (model.bookNotes.length > 0)
    chapters.push({
      id: "",
      title: "Notes",
      image_url: null,
      blocks: noteBlocks(model.bookNotes).slice(1),
      isNotes: true,
    });
  return chapters;
}

interface WordEnd {
  node: Text;
  start: number;
  end: number;
}

function wordsIn(element: Element): WordEnd[] {
  const words: WordEnd[] = [];
  const walker = element.ownerDocument.createTreeWalker(element, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode() as Text | null; node; node = walker.nextNode() as Text | null) {
    for (const match of node.data.matchAll(/\S+/g)) {
      words.push({ node, start: match.index, end: match.index + match[0].length });
    }
  }
  return words;
}

// A new element of the same tag holding the content between two points of `element`; `range` is
// reused, as every live range slows each later change to its document until it is collected.
function slice(range: Range, element: Element, from: [Node, number] | null, to: [Node, number] | null): Element {
  range.selectNodeContents(element);
  if (from) range.setStart(from[0], from[1]);
  if (to) range.setEnd(to[0], to[1]);
  const part = element.ownerDocument.createElement(element.tagName.toLowerCase());
  part.appendChild(range.cloneContents());
  return part;
}

/**
 * Narrows the search from where the lines of the whole block, laid out under the prefix, end: the
 * words up to the last line that ends above the limit and one more are measured, and then those
 * without the one more. When the second fits and the first does not, that is the answer, the box
 * is left holding it and the search has nothing to do; otherwise it goes on between what was measured.
 */
function guessFromLines(
  box: MeasureBox,
  count: number,
  limit: number,
  fits: (count: number) => boolean,
): { best: number; low: number; high: number } {
  if (fits(count)) return { best: count, low: count + 1, high: count };
  let lastAbove = 0;
  for (let low = 1, high = count; low <= high;) {
    const middle = Math.floor((low + high) / 2);
    if (box.wordLineBottom!(middle - 1) <= limit) {
      lastAbove = middle;
      low = middle + 1;
    } else {
      high = middle - 1;
    }
  }
  let best = 0;
  let low = 1;
  let high = count;
  if (lastAbove < count) {
    if (fits(lastAbove + 1)) return { best: lastAbove + 1, low: lastAbove + 2, high };
    high = lastAbove;
  }
  if (lastAbove > 0) {
    if (fits(lastAbove)) [best, low] = [lastAbove, lastAbove + 1];
    else high = lastAbove - 1;
  }
  return { best, low, high };
}

// Splitting has an inert document of its own and one range in it, used by every split: each live
// range weighs on every later change to its document, and a document for each split would cost
// more than the split's own work.
let splitDocument: { own: Document; range: Range } | null = null;
function splitting(): { own: Document; range: Range } {
  if (!splitDocument) {
    const own = document.implementation.createHTMLDocument("");
    splitDocument = { own, range: own.createRange() };
  }
  return splitDocument;
}

// A part keeps what sets the block: a callout's frame, a paragraph's or heading's class and
// alignment. The classes that set a chapter's first letter and line and a cut's last line stay with
// the first part, which holds those lines.
function keepSetting(from: Element, part: Element, first: boolean): void {
  const framed = from.classList.contains("callout-box");
  if (!framed && from.tagName !== "P" && !/^H[1-6]$/.test(from.tagName)) return;
  const kept = [...from.classList].filter((name) => first || (name !== OPENING_CLASS && name !== CUT_CLASS));
  if (kept.length > 0) part.setAttribute("class", kept.join(" "));
  const style = from.getAttribute("style");
  if (style !== null) part.setAttribute("style", style);
}

// A list's part numbers from where the list it was cut from starts.
function keepListStart(from: Element, part: Element): void {
  const start = listCounterStart(from);
  if (from.tagName === "OL" && start > 0) part.setAttribute("style", `counter-reset: ${LIST_COUNTER} ${start}`);
}

// A list cut at a page foot numbers on where it stopped, and the item cut in two shows its marker
// once: the rest's first item is the cut item's remainder. So for every list the cut passes
// through, a list inside an item or a box as well: those are the last node of the first part at
// their depth and the first of the rest.
function continueLists(first: Element, rest: Element): void {
  let before: Element | null = first;
  let after: Element | null = rest;
  while (before && after && before.tagName === after.tagName) {
    if (before.tagName === "OL" || before.tagName === "UL") {
      const cutItem = after.firstElementChild;
      if (cutItem?.tagName === "LI") cutItem.classList.add("list-continued");
      if (before.tagName === "OL") {
        const items = [...before.children].filter((child) => child.tagName === "LI").length;
        after.setAttribute("style", `counter-reset: ${LIST_COUNTER} ${listCounterStart(before) + items - 1}`);
      }
    }
    const inFirst: Element | null = before.lastElementChild;
    const inRest: Element | null = after.firstElementChild;
    if (!inFirst || before.lastChild !== inFirst || !inRest || after.firstChild !== inRest) break;
    [before, after] = [inFirst, inRest];
  }
}

const LIST_COUNTER_START = new RegExp(`counter-reset:\\s*${LIST_COUNTER}\\s+(\\d+)`);

// Where a list that is itself the rest of a cut one starts counting.
function listCounterStart(list: Element): number {
  const match = LIST_COUNTER_START.exec(list.getAttribute("style") ?? "");
  return match ? Number(match[1]) : 0;
}

/**
 * The largest first part of the block that fits in the box under `prefix`, and the rest ("" when
 * none). A block of one word or less, or a limit under 20 px, is the first part whole; when not even
 * its first word fits, the first part is empty. Both parts are elements of the block's tag, bare but
 * for a paragraph's class and alignment, a callout's frame and a list's numbering.
 * `mostWords`, when the caller can tell it without measuring, answers how many of the block's first
 * `count` words fit under a height.
 */
export function splitBlockToFit(
  box: MeasureBox,
  blockHtml: string,
  heightLimit: number,
  tolerance: number,
  prefix = "",
  mostWords?: (count: number, limit: number) => number,
): [string, string] {
  const { own, range } = splitting();
  const holder = own.createElement("div");
  holder.innerHTML = blockHtml;
  const element = holder.firstElementChild;
  if (!element) return [blockHtml, ""];
  const words = wordsIn(element);
  if (words.length <= 1 || heightLimit < 20) return [blockHtml, ""];
  const firstElement = (n: number) => {
    const part = slice(range, element, null, [words[n - 1].node, words[n - 1].end]);
    keepSetting(element, part, true);
    keepListStart(element, part);
    return part;
  };
  const firstPart = (n: number) => firstElement(n).outerHTML;
  if (mostWords) return cutAfter(mostWords(words.length, heightLimit - tolerance));
  box.setHeight(heightLimit);
  const fits = (count: number) => {
    box.setHtml(prefix + firstPart(count));
    return !isOverflowing(box, heightLimit, tolerance);
  };
  // The most words that fit, by halving [low, high]; a part's height only grows with its words.
  let best = 0;
  let low = 1;
  let high = words.length;
  const guess = box.wordLineBottom && guessFromLines(box, words.length, heightLimit - tolerance, fits);
  if (guess) ({ best, low, high } = guess);
  while (low <= high) {
    const middle = Math.floor((low + high) / 2);
    if (fits(middle)) {
      best = middle;
      low = middle + 1;
    } else {
      high = middle - 1;
    }
  }
  return cutAfter(best);

  function cutAfter(best: number): [string, string] {
    if (best === 0) return ["", blockHtml];
    const rest = slice(range, element!, [words[best - 1].node, words[best - 1].end], null);
    if ((rest.textContent ?? "").trim() === "") return [firstPart(best), ""];
    const first = firstElement(best);
    keepSetting(element!, rest, false);
    continueLists(first, rest);
    // The cut line is not the paragraph's last: under justified text it runs to the margin.
    if (first.tagName === "P") first.classList.add(CUT_CLASS);
    return [first.outerHTML, rest.outerHTML];
  }
}
