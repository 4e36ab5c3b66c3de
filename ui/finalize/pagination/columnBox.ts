// A measuring box that answers from one layout of a chapter. A chapter of bare paragraphs is laid
// out once in a column of the page's width, each paragraph both after another and standing first;
// a page of them is then as tall as its paragraphs and the spaces between them add up to, a
// paragraph cut at a page's foot as tall as its lines, and the part after the cut goes on with the
// lines the column gave it. The filler asks this box what it would ask the page's box, so the pages
// come out as measured page by page, with one layout for the chapter instead of several a page.
import type { ColumnLayout, OpenMeasureBox } from "./measure";

/** The part of a chapter's paragraph a piece of page HTML holds, and which column its lines come from. */
interface View {
  block: number;
  /** The column whose lines the piece keeps; null for a whole paragraph, which takes its place's. */
  indented: boolean | null;
  wordStart: number;
  lineStart: number;
  /** Words held; null for all from `wordStart` to the paragraph's end. */
  words: number | null;
}

/** A page HTML that is none of the pieces this box knows: the chapter is measured page by page instead. */
export class UnknownPiece extends Error {}

// The bottom padding a page's spreading gives a paragraph, the only style it has.
const PADDING = /^<p(?: class="[^"]*")? style="padding-bottom:(\d+)px;"/;
// The bottom padding a page's spreading puts first in an element's own style.
const PADDED_STYLE = /^<div(?: class="[^"]*")? style="padding-bottom:(\d+)px;/;

function wordCount(html: string): number {
  return html.replace(/<[^>]*>/g, " ").match(/\S+/g)?.length ?? 0;
}

export interface ColumnBox extends OpenMeasureBox {
  /** The block about to be split is `html`; a piece after the known ones is a first part of it. */
  splitting(html: string, prefix: string): void;
  /**
   * Of the first `count` words of the block being split, how many fit under its prefix with the
   * page no taller than `limit`, read from the column's lines.
   */
  mostWords(count: number, limit: number): number;
  /** The split of the block told gave these parts. */
  split(first: string, rest: string): void;
}

/**
 * The box for `blocks` (bare paragraphs, in chapter order) laid out in `column`, with `fixed` the
 * HTML of elements of a known height and no margins (separator space, the author's rule), lines
 * `pitch` apart.
 */
export function columnBox(
  column: ColumnLayout,
  blocks: readonly string[],
  fixed: ReadonlyMap<string, number>,
  pitch: number,
): ColumnBox {
  // A paragraph's height, in whole lines: anything else the column cannot tell a page of.
  const heightOf = (indented: boolean, block: number) => {
    const height = column.height(indented, block);
    if (Math.abs(height / pitch - Math.round(height / pitch)) >= 1e-3) throw new UnknownPiece(blocks[block]);
    return height;
  };
  const views = new Map<string, View>();
  blocks.forEach((html, block) => {
    if (!views.has(html)) views.set(html, { block, indented: null, wordStart: 0, lineStart: 0, words: null });
  });
  const lastLine = (indented: boolean, block: number) => Math.round(heightOf(indented, block) / pitch) - 1;
  let html = "";
  let height = 0;
  let natural = 0;
  let splitting: { view: View; prefix: string; indented: boolean; top: number } | null = null;

  const viewHeight = (view: View, indented: boolean) => {
    if (view.indented === null && view.words === null) return heightOf(indented, view.block);
    const own = view.indented ?? indented;
    const last =
      view.words === null ? lastLine(own, view.block) : column.lineOf(own, view.block, view.wordStart + view.words - 1);
    return (last - view.lineStart + 1) * pitch;
  };

  // An element of known height at `at` (it may hold others), as it was given or with a bottom padding.
  const fixedAt = (page: string, at: number): { end: number; height: number } => {
    for (const [piece, height] of fixed) if (page.startsWith(piece, at)) return { end: at + piece.length, height };
    const padding = PADDED_STYLE.exec(page.slice(at, at + 80));
    if (padding)
      for (const [piece, height] of fixed) {
        const padded = piece.replace(' style="', ` style="padding-bottom:${padding[1]}px;`);
        if (page.startsWith(padded, at)) return { end: at + padded.length, height: height + Number(padding[1]) };
      }
    throw new UnknownPiece(page.slice(at, at + 80));
  };

  // Top-level pieces of page HTML: bare paragraphs and elements of known height without margins
  // (separator space, the author's rule), so a paragraph and what follows it are the column's gap apart.
  // The last paragraph of what was measured: where it starts and what it holds, for its lines.
  type Last = { top: number; view: View; indented: boolean };
  let last: Last | null = null;
  // A page grows a piece at a time and a split tries one part after another under the same page:
  // what was read after each piece of the page measured last is kept, and a page that starts with
  // those pieces is read on from there. Forgotten when the pieces known change.
  interface Reading {
    at: number;
    total: number;
    previous: "p" | "div" | null;
    last: Last | null;
  }
  let readPage = "";
  let readings: Reading[] = [];
  const forget = () => {
    readPage = "";
    readings = [];
  };
  function measure(page: string): { total: number; lastIsParagraph: boolean } {
    let kept = 0;
    for (let index = readings.length - 1; index >= 0; index -= 1) {
      const { at } = readings[index];
      if (at <= page.length && page.startsWith(at === readPage.length ? readPage : readPage.slice(0, at))) {
        kept = index + 1;
        break;
      }
    }
    const from = kept > 0 ? readings[kept - 1] : null;
    const read = readings.slice(0, kept);
    let total = from?.total ?? 0;
    last = from?.last ?? null;
    let previous = from?.previous ?? null;
    let recording = true;
    for (let at = from?.at ?? 0; at < page.length;) {
      const paragraph = page.startsWith("<p", at);
      if (previous === "p") total += column.gap;
      if (!paragraph) {
        if (!page.startsWith("<div", at)) throw new UnknownPiece(page.slice(at, at + 40));
        const known = fixedAt(page, at);
        at = known.end;
        total += known.height;
        previous = "div";
        last = null;
        if (recording) read.push({ at, total, previous, last });
        continue;
      }
      const end = page.indexOf("</p>", at) + 4;
      if (end < 4) throw new UnknownPiece(page.slice(at, at + 40));
      let piece = page.slice(at, end);
      at = end;
      const padding = PADDING.exec(piece);
      if (padding) {
        total += Number(padding[1]);
        piece = piece.replace(` style="padding-bottom:${padding[1]}px;"`, "");
      }
      const indented = previous === "p";
      let view = views.get(piece);
      if (!view && splitting && at === page.length && page.startsWith(splitting.prefix)) {
        const base = splitting.view;
        view = { ...base, indented: base.indented ?? indented, words: wordCount(piece) };
        recording = false; // a part tried in a split, known only while that split lasts
      }
      if (!view) throw new UnknownPiece(piece);
      last = { top: total - (padding ? Number(padding[1]) : 0), view, indented };
      total += viewHeight(view, indented);
      previous = "p";
      if (recording) read.push({ at, total, previous, last });
    }
    readPage = page;
    readings = read;
    return { total, lastIsParagraph: previous === "p" };
  }

  return {
    setHtml(next) {
      html = next;
      natural = measure(html).total;
    },
    setHeight(px) {
      height = px;
    },
    get scrollHeight() {
      return Math.max(natural, height);
    },
    get clientHeight() {
      return height;
    },
    naturalHeight: () => natural,
    wordLineBottom(index) {
      if (!last || (last.view.words !== null && index >= last.view.words)) return Infinity;
      const { top, view, indented } = last;
      const own = view.indented ?? indented;
      return top + (column.lineOf(own, view.block, view.wordStart + index) - view.lineStart + 1) * pitch;
    },
    splitting(block, prefix) {
      const view = views.get(block);
      if (!view) throw new UnknownPiece(block);
      const read = prefix === "" ? { total: 0, lastIsParagraph: false } : measure(prefix);
      const indented = read.lastIsParagraph;
      splitting = { view, prefix, indented, top: read.total + (indented ? column.gap : 0) };
    },
    mostWords(count, limit) {
      const { view, indented, top } = splitting!;
      const own = view.indented ?? indented;
      const word = (words: number) => view.wordStart + words - 1;
      const fits = (words: number) =>
        top + (column.lineOf(own, view.block, word(words)) - view.lineStart + 1) * pitch <= limit;
      // Where a part of so many words ends, in lines from the paragraph's first: a guide only.
      const reach = (words: number) =>
        column.lineOf(own, view.block, word(words)) + (column.along?.(own, view.block, word(words)) ?? 0.5);
      // The part's height grows with its words: the most that fit lie between a count that fits and
      // one that does not. The next count tried is where the lines that fit end, read across from
      // the two, or halfway when the last try did not halve what is left.
      const end = view.lineStart + Math.floor((limit - top) / pitch);
      let low = 0;
      let high = count + 1;
      let lowReach = view.lineStart;
      let highReach = view.lineStart + viewHeight(view, own) / pitch;
      let halve = false;
      while (high - low > 1) {
        const before = high - low;
        const guess = halve
          ? Math.floor((low + high) / 2)
          : low + Math.round(((end - lowReach) / (highReach - lowReach)) * (high - low));
        const middle = Math.min(high - 1, Math.max(low + 1, Number.isFinite(guess) ? guess : low + 1));
        if (fits(middle)) [low, lowReach] = [middle, reach(middle)];
        else [high, highReach] = [middle, reach(middle)];
        halve = !halve && high - low > before / 2;
      }
      return low;
    },
    split(first, rest) {
      const { view, indented } = splitting!;
      splitting = null;
      forget();
      if (!first) return;
      const own = view.indented ?? indented;
      const words = wordCount(first);
      views.set(first, { ...view, indented: own, words });
      if (rest) {
        const line = column.lineOf(own, view.block, view.wordStart + words - 1);
        views.set(rest, {
          block: view.block,
          indented: own,
          wordStart: view.wordStart + words,
          lineStart: line + 1,
          words: null,
        });
      }
    },
    close() {
      column.release();
    },
  };
}
