// Scene text cut into the blocks pagination places, and a block cut to fit a page. Stored HTML is
// sanitised with an allow-list and parsed in an inert document, never in the live page, so nothing
// in it can run or load before or after it is measured.
import { sanitizeHtml } from "../../shared/sanitize";
import { isOverflowing, type MeasureBox } from "./measure";
import { escapeHtml } from "./typography";

export interface Block {
  html: string;
  /** The block opens a scene other than the chapter's first. */
  isSceneBreak: boolean;
  /** A forced page break; its html is empty. */
  isPageBreak: boolean;
}

/** Scene HTML cut down to text markup, the editor's own elements, safe links and harmless styles. */
export function sanitizeSceneText(html: string): string {
  return sanitizeHtml(html, "export");
}

let inert: Document | null = null;

/** A document without a browsing context: what is parsed in it neither runs nor loads. */
export function inertDocument(): Document {
  inert ??= document.implementation.createHTMLDocument("");
  return inert;
}

function parseChildren(html: string): HTMLDivElement {
  const holder = inertDocument().createElement("div");
  holder.innerHTML = html;
  return holder;
}

/** The blocks of one scene's text, in order; plain text becomes one paragraph per blank-line piece. */
export function splitSceneBlocks(content: string | null | undefined): Block[] {
  if (!content) return [];
  const blocks: Block[] = [];
  for (const node of [...parseChildren(sanitizeSceneText(content)).childNodes]) {
    if (node.nodeType === Node.ELEMENT_NODE) {
      const element = node as Element;
      if (element.hasAttribute("data-page-break")) {
        blocks.push({ html: "", isSceneBreak: false, isPageBreak: true });
      } else if ((element.textContent ?? "").trim() !== "") {
        blocks.push({ html: element.outerHTML, isSceneBreak: false, isPageBreak: false });
      }
    } else if (node.nodeType === Node.TEXT_NODE) {
      for (const piece of (node.textContent ?? "").trim().split(/\n[ \t\r\f\v]*\n/)) {
        const text = piece.trim().replace(/\n/g, " ").replace(/\s+/g, " ");
        if (text) blocks.push({ html: `<p>${escapeHtml(text)}</p>`, isSceneBreak: false, isPageBreak: false });
      }
    }
  }
  return blocks;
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

/**
 * The largest first part of the block that fits in the box under `prefix`, and the rest ("" when
 * none). A block of one word or less, or a limit under 20 px, is the first part whole; when not even
 * its first word fits, the first part is empty. Both parts are bare elements of the block's tag.
 */
export function splitBlockToFit(
  box: MeasureBox,
  blockHtml: string,
  heightLimit: number,
  tolerance: number,
  prefix = "",
): [string, string] {
  const { own, range } = splitting();
  const holder = own.createElement("div");
  holder.innerHTML = blockHtml;
  const element = holder.firstElementChild;
  if (!element) return [blockHtml, ""];
  const words = wordsIn(element);
  if (words.length <= 1 || heightLimit < 20) return [blockHtml, ""];
  const firstPart = (n: number) => slice(range, element, null, [words[n - 1].node, words[n - 1].end]).outerHTML;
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
  if (best === 0) return ["", blockHtml];
  const rest = slice(range, element, [words[best - 1].node, words[best - 1].end], null);
  return [firstPart(best), (rest.textContent ?? "").trim() === "" ? "" : rest.outerHTML];
}
