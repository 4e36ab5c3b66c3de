// Measuring laid-out HTML. Pagination asks a MeasureBox how tall HTML is; the real box is an
// off-screen element of the page with the text area's size and the layout's typography, and tests
// pass a deterministic one.
import { ensureLayoutFontFaces, getFontCSS, type LayoutSettings } from "../layout";
import { OVERFLOW_TOLERANCE, type PageGeometry } from "./geometry";
import { contentTypographyCss, layoutTypography } from "./typography";

export interface MeasureBox {
  setHtml(html: string): void;
  /** Fixes the box's height in pixels. */
  setHeight(px: number): void;
  readonly scrollHeight: number;
  readonly clientHeight: number;
  /** The content's height as it would be with the box's height automatic and its overflow visible. */
  naturalHeight(): number;
  /**
   * Where the line of the `index`-th word (a run of non-space characters of its text) of the box's
   * last element ends, in pixels from the box's top, as laid out now. A box that cannot tell leaves
   * it out; the splitting then searches by measuring alone.
   */
  wordLineBottom?(index: number): number;
  /**
   * Where each top-level element of the box ends, in pixels from the box's top, as laid out now: all
   * read from one layout; null for an element whose content reaches out below it. A box that cannot
   * tell leaves it out; pagination then measures page by page.
   */
  elementBottoms?(): (number | null)[];
}

/**
 * A run of blocks laid out once in one column of the box's width, as they would stand on a page:
 * each block's height when it follows a paragraph (`indented`) and when it stands first, the space
 * between two paragraphs, and which line of a block each of its words is on.
 */
export interface ColumnLayout {
  height(indented: boolean, block: number): number;
  gap: number;
  /** The line, from 0, of the `word`-th word (a run of non-space characters of a text node) of `block`. */
  lineOf(indented: boolean, block: number, word: number): number;
  /**
   * How far across the block the `word`-th word ends, from 0 to 1, as read with its line; a guide
   * for where to look, never the answer. A layout that cannot tell leaves it out.
   */
  along?(indented: boolean, block: number, word: number): number;
  /** How far down the column's lead (laid out above the first block) puts it; NaN when that cannot be told. */
  lead?: number;
  /** Takes the column out of the page. */
  release(): void;
}

export interface OpenMeasureBox extends MeasureBox {
  /**
   * Lays `blocks` out once, with lines `pitch` apart: the blocks `standing` (indexes; the first
   * always) standing first, as they never follow a paragraph, the others after one; a block's other
   * place is laid out when asked for. `lead` (a chapter's heading) stands above the first block. A
   * box that cannot leaves it out; pagination then measures page by page.
   */
  column?(blocks: readonly string[], pitch: number, standing?: readonly number[], lead?: string): ColumnLayout;
  /** Removes the box and anything it added to the page. */
  close(): void;
}

export interface Measurer {
  open(layout: LayoutSettings, geometry: PageGeometry): OpenMeasureBox;
  /** Settles when the given CSS families (and the page's fonts) are ready, or soon after when they never are. */
  fontsReady(families?: readonly string[]): Promise<void>;
}

/** True when the box's content does not fit under `limit` less `tolerance`. */
export function isOverflowing(box: MeasureBox, limit: number, tolerance: number = OVERFLOW_TOLERANCE): boolean {
  if (box.scrollHeight > box.clientHeight + 1) return true;
  return box.naturalHeight() > limit - tolerance;
}

export function measureBoxStyle(layout: LayoutSettings, geometry: PageGeometry): string {
  return [
    "position: absolute",
    "left: -9999px",
    "top: 0",
    `width: ${geometry.boxWidth}px`,
    `height: ${geometry.textHeight}px`,
    "overflow: hidden",
    `font-family: ${getFontCSS(layout.fontFamily)}`,
    `font-size: ${layout.fontSize}pt`,
    `line-height: ${layout.lineHeight}`,
    `text-align: ${layout.textAlign}`,
    "color: rgba(45, 42, 38, 0.8)",
    "box-sizing: border-box",
    "padding: 0",
    "margin: 0",
    "-webkit-font-smoothing: antialiased",
    "-moz-osx-font-smoothing: grayscale",
    "-webkit-text-size-adjust: 100%",
    "font-feature-settings: normal",
    "font-variation-settings: normal",
  ].join("; ");
}

/**
 * The box's content kept as the pieces of HTML it was given, each with the nodes parsed from it. A
 * page grows by a block at a time and a split tries one part after another under the same page, so
 * new HTML that begins with the pieces already in the box parses only what follows them, and the web
 * view lays out again only the changed end instead of the whole page. Pieces are parsed in a `div`
 * of an inert document, the same context as the box's own `innerHTML`; only a piece that reads back
 * as written (every element closed, nothing mended by the parser) is kept for what follows it, so
 * that parsing it apart gives the nodes parsing the whole would.
 */
export function pieceWiseContent(box: HTMLElement) {
  const parser = document.implementation.createHTMLDocument("").createElement("div");
  let pieces: { html: string; nodes: ChildNode[]; closed: boolean }[] = [];
  return {
    set(html: string) {
      let kept = 0;
      let offset = 0;
      while (kept < pieces.length && pieces[kept].closed && html.startsWith(pieces[kept].html, offset)) {
        offset += pieces[kept].html.length;
        kept += 1;
      }
      if (kept === pieces.length && offset === html.length) return;
      if (kept === 0) {
        box.innerHTML = "";
        pieces = [];
      } else {
        for (const piece of pieces.splice(kept)) for (const node of piece.nodes) node.remove();
      }
      const tail = html.slice(offset);
      if (tail === "") return;
      parser.innerHTML = tail;
      const closed = parser.innerHTML === tail;
      const nodes = [...parser.childNodes];
      box.append(...nodes);
      // Read back as written, the elements' own HTML joins to the tail: each is a piece of its own.
      if (closed && nodes.every((node) => node instanceof Element))
        for (const node of nodes as Element[]) pieces.push({ html: node.outerHTML, nodes: [node], closed });
      else pieces.push({ html: tail, nodes, closed });
    },
  };
}

// What parts a block laid out in a column from the paragraph before it.
const PARTING = "<div></div>";
const SHELF_STYLE = "position: fixed; left: 0; top: 0; width: 0; height: 0; overflow: hidden; contain: strict";

// An unreachable font service must not hold the preview for ever.
const FONT_WAIT_MS = 3000;

/**
 * The real measurer: one off-screen box in this page, its typography in a style element beside it.
 * The box keeps the text area's height and clips; the content sits in an element of its own that
 * contains its floats and margins as the box would, so its height is the content's natural height
 * and both are read from one layout instead of toggling the box's height for every measurement.
 */
export const pageMeasurer: Measurer = {
  open(layout, geometry) {
    const box = document.createElement("div");
    box.className = "paginate-measure";
    box.setAttribute("style", measureBoxStyle(layout, geometry));
    const holder = document.createElement("div");
    holder.className = "paginate-measure-content";
    holder.style.display = "flow-root";
    box.appendChild(holder);
    const style = document.createElement("style");
    style.textContent =
      contentTypographyCss(".paginate-measure-content", layout.fontSize, layoutTypography(layout)) +
      "\n.paginate-measure-content { word-wrap: break-word; overflow-wrap: break-word; }";
    document.head.appendChild(style);
    // The boxes sit in a shelf of no size that clips and contains them: a tall column laid out or taken
    // away then changes neither the page's scrolling area nor what it paints, so the frame drawn
    // between two slices of pagination has nothing of them to lay out or paint again.
    const shelf = document.createElement("div");
    shelf.setAttribute("style", SHELF_STYLE);
    document.body.appendChild(shelf);
    shelf.appendChild(box);
    const content = pieceWiseContent(holder);
    const columns: HTMLElement[] = [];
    const range = document.createRange();
    let words: { element: Element | null; ends: [Text, number, number][]; lineHeight: number } = {
      element: null,
      ends: [],
      lineHeight: 0,
    };
    return {
      setHtml(html) {
        content.set(html);
      },
      setHeight(px) {
        // An unchanged height is not written again, so it does not make the next read lay out anew.
        const height = `${px}px`;
        if (box.style.height !== height) box.style.height = height;
      },
      get scrollHeight() {
        return box.scrollHeight;
      },
      get clientHeight() {
        return box.clientHeight;
      },
      wordLineBottom(index) {
        const element = holder.lastElementChild;
        if (words.element !== element) {
          words = { element, ends: [], lineHeight: element ? parseFloat(getComputedStyle(element).lineHeight) : 0 };
          const walker = document.createTreeWalker(element ?? holder, NodeFilter.SHOW_TEXT);
          for (let node = walker.nextNode() as Text | null; node; node = walker.nextNode() as Text | null)
            for (const match of node.data.matchAll(/\S+/g))
              words.ends.push([node, match.index, match.index + match[0].length]);
        }
        const word = words.ends[index];
        if (!word) return Infinity;
        range.setStart(word[0], word[1]);
        range.setEnd(word[0], word[2]);
        const rect = range.getBoundingClientRect();
        const top = box.getBoundingClientRect().top;
        // A line is as tall as its line height, centred on its text.
        const lineHeight = words.lineHeight || rect.height;
        return (rect.top + rect.bottom) / 2 + lineHeight / 2 - top;
      },
      naturalHeight() {
        return holder.getBoundingClientRect().height;
      },
      elementBottoms() {
        const top = holder.getBoundingClientRect().top;
        return [...holder.children].map((element) =>
          element.scrollHeight > element.clientHeight ? null : element.getBoundingClientRect().bottom - top,
        );
      },
      column(blocks, pitch, known = [], lead) {
        const frame = box.cloneNode(false) as HTMLDivElement;
        frame.style.height = "auto";
        frame.style.overflow = "visible";
        shelf.appendChild(frame);
        columns.push(frame);
        const lay = (html: string) => {
          const column = holder.cloneNode(false) as HTMLDivElement;
          column.innerHTML = html;
          frame.appendChild(column);
          return column;
        };
        // Each block is laid out once where it stands in the chapter: after the paragraph before it,
        // or, when it is known to stand first (on a page, or under a rule or a scene's space), behind an
        // empty element that parts it from the one before. The other place, rarely asked for (the same
        // text found again elsewhere), is laid out when asked, behind an empty paragraph or element.
        const standingFirst = new Set(known);
        const after = lay(
          (lead ?? "") +
            blocks.map((html, block) => (block > 0 && standingFirst.has(block) ? PARTING : "") + html).join(""),
        );
        const own = { true: [] as Element[], false: [] as Element[] };
        const rects = { true: [] as DOMRect[], false: [] as DOMRect[] };
        const elements = after.children;
        for (let block = 0, at = lead === undefined ? 0 : 1; block < blocks.length; block += 1) {
          const place = block === 0 || standingFirst.has(block) ? "false" : "true";
          if (block > 0 && place === "false") at += 1;
          own[place][block] = elements[at];
          at += 1;
        }
        // All read from the one layout, after it is built.
        for (const place of ["true", "false"] as const)
          own[place].forEach((element, block) => (rects[place][block] = element.getBoundingClientRect()));
        // The same space between every two paragraphs that follow one another, or none that can be told (NaN).
        let gap: number | null = null;
        for (let block = 1; block < blocks.length; block += 1) {
          if (!own.true[block]) continue;
          const before = rects[own.true[block - 1] ? "true" : "false"][block - 1];
          const between = rects.true[block].top - before.bottom;
          gap = gap === null || Math.abs(gap - between) < 0.001 ? between : NaN;
        }
        // The lead's height alone, as a page measures it, and where it puts the first block: one
        // height when nothing of it reaches past its edges, else none.
        let leadHeight: number | undefined;
        if (lead !== undefined) {
          const below = rects.false[0].top - after.getBoundingClientRect().top;
          const alone = lay(lead).getBoundingClientRect().height;
          leadHeight = Math.abs(below - alone) < 0.001 ? alone : NaN;
        }
        let elsewhere: HTMLElement | null = null;
        const placed = (indented: boolean, block: number) => {
          const place = `${indented}` as const;
          if (!own[place][block]) {
            elsewhere ??= lay("");
            elsewhere.insertAdjacentHTML("beforeend", (indented ? "<p></p>" : PARTING) + blocks[block]);
            own[place][block] = elsewhere.lastElementChild!;
            rects[place][block] = own[place][block].getBoundingClientRect();
          }
          return { element: own[place][block], rect: rects[place][block] };
        };
        // Per block and place: the line of each word asked for and how far across it ends, and where
        // its words are, found once.
        const read = new Map<string, ({ line: number; along: number } | null)[]>();
        const wordsOf = new Map<string, [Text, number, number][]>();
        const wordAt = (indented: boolean, block: number, word: number) => {
          const key = `${indented} ${block}`;
          let known = read.get(key);
          if (!known) read.set(key, (known = []));
          if (known[word] === undefined) {
            const { element, rect: own } = placed(indented, block);
            let ends = wordsOf.get(key);
            if (!ends) {
              wordsOf.set(key, (ends = []));
              const walker = document.createTreeWalker(element, NodeFilter.SHOW_TEXT);
              for (let node = walker.nextNode() as Text | null; node; node = walker.nextNode() as Text | null)
                for (const match of node.data.matchAll(/\S+/g))
                  ends.push([node, match.index, match.index + match[0].length]);
            }
            const found = ends[word];
            known[word] = null;
            if (found) {
              range.setStart(found[0], found[1]);
              range.setEnd(found[0], found[2]);
              const rect = range.getBoundingClientRect();
              const across = own.width > 0 ? (rect.right - own.left) / own.width : 0;
              known[word] = {
                line: Math.floor(((rect.top + rect.bottom) / 2 - own.top) / pitch),
                along: Math.min(1, Math.max(0, across)),
              };
            }
          }
          return known[word];
        };
        return {
          release: () => frame.remove(),
          height: (indented, block) => placed(indented, block).rect.height,
          gap: gap ?? 0,
          ...(leadHeight === undefined ? {} : { lead: leadHeight }),
          lineOf: (indented, block, word) => wordAt(indented, block, word)?.line ?? Infinity,
          along: (indented, block, word) => wordAt(indented, block, word)?.along ?? 1,
        };
      },
      close() {
        shelf.remove();
        style.remove();
        for (const frame of columns) frame.remove();
      },
    };
  },
  async fontsReady(families: readonly string[] = []) {
    const fonts = (document as Document & { fonts?: FontFaceSet }).fonts;
    if (!fonts) return;
    ensureLayoutFontFaces();
    let timer: ReturnType<typeof setTimeout> | undefined;
    // Each face is asked for in the styles the text uses, so none is measured before it can draw.
    const faces = families.flatMap((family) =>
      ["16px", "bold 16px", "italic 16px"].map((style) => fonts.load(`${style} ${family}`).catch(() => [])),
    );
    await Promise.race([
      Promise.all(faces)
        .then(() => fonts.ready)
        .then(
          () => undefined,
          () => undefined,
        ),
      new Promise<void>((resolve) => {
        timer = setTimeout(resolve, FONT_WAIT_MS);
      }),
    ]);
    clearTimeout(timer);
  },
};
