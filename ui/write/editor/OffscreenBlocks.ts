// Paragraphs and headings far outside the view leave the page: each run of them is drawn as one
// empty, uneditable box as tall as the run was. In a long scene the web view's work per keystroke
// (its layout, which visits every drawn block, and the editing state it hands the input method,
// which holds all the text in the page) then follows the text near the view instead of the whole
// scene. Only the page changes: the document, and so counting, copying and saving, keeps every
// word. The blocks at and beside the selection's two ends, and the first and the last block, are
// always drawn, so the caret never lands in a box.
//
// A scene opens with only its first blocks drawn: the rest start as boxes whose heights are guessed
// from their length, so the first frame lays out a few views of text instead of the whole scene.
// The guess is set right by the drawn blocks' own heights once they are laid out; then, a few at a
// time in pauses of typing and scrolling, each guessed block's text is laid out for a moment on a
// stand-in of the page beside the editor, outside its reach, and the box takes its real height, so
// that once they all have it the text below a box never moves as it is drawn.
//
// Which blocks are boxed lives here, not in decorations: a decoration per boxed block would make
// the editor compare hundreds of them for every block at every keystroke. A transaction carries
// short-lived decorations only to make the editor redraw the blocks that change between the two.
import { Extension } from "@tiptap/core";
import { DOMSerializer, type Node as DocumentNode, type Schema } from "@tiptap/pm/model";
import { Plugin, PluginKey, type Transaction } from "@tiptap/pm/state";
import { Decoration, DecorationSet, type EditorView, type NodeView } from "@tiptap/pm/view";
import { Footnote } from "./Footnote";

const BOXED_TYPES = ["paragraph", "heading"];

/** Drawn blocks further than this many view heights from the view are boxed. */
const DRAWN_BEYOND_VIEWS = 4;
/** Boxed blocks nearer than this many view heights to the view are drawn again. */
const BOXED_BEYOND_VIEWS = 2;
/**
 * While the view scrolls, blocks are drawn and boxed in a few large batches: a frame that lays out
 * newly drawn text overruns its time even for one view of it, so many views drawn in one such frame
 * let the frames between them come on time. A box coming within the usual reach draws the blocks up to this many
 * views ahead; drawn blocks are boxed only beyond the second figure, and only as blocks are drawn or
 * once one lies beyond the third. Once scrolling pauses the usual reaches apply again.
 */
const SCROLLING_DRAWN_AHEAD_VIEWS = 14;
const SCROLLING_BOXED_BEYOND_VIEWS = 16;
const SCROLLING_BOXED_AT_VIEWS = 30;
/** The view height counted at least, so a small window does not box what lies just outside it. */
const MIN_VIEW_HEIGHT = 400;
/** After typing pauses this long, the boxes are checked against the text's new heights. */
const TYPING_PAUSE_MS = 300;
/** A new editor draws its first blocks up to about this many characters; the rest start boxed. */
const FIRST_DRAWN_CHARACTERS = 12_000;
/** Height a character of a boxed block is guessed at until drawn blocks tell their own. */
const GUESSED_HEIGHT_PER_CHARACTER = 0.2;
/** Characters of guessed blocks laid out at a time to be measured, and the pause between two turns. */
const MEASURED_CHARACTERS_AT_A_TIME = 4_000;
const MEASURING_PAUSE_MS = 20;
/** The measuring waits until the view has not scrolled for this long. */
const SCROLLING_PAUSE_MS = 200;
/** A box, empty and sized by its own style, needs none of the page's text styles: it is styled faster without them. */
const UNSTYLED_BOX = "not-prose";

/** A boxed block as it was last drawn. */
interface Box {
  height: number;
  marginTop: number;
  marginBottom: number;
  footnotes: number;
  /** The block's length, when its height is a guess from it rather than a measure of it. */
  guessedFrom?: number;
}

/** One editor's boxed blocks and the views drawing its boxable blocks. */
interface Boxes {
  boxed: WeakMap<DocumentNode, Box>;
  views: WeakMap<Element, BlockView>;
  /** Set when a box was made or removed from the page, so the runs must be laid out again. */
  runsChanged: boolean;
  /** Set while some boxes carry guessed heights that no drawn block has set right yet. */
  guessed: boolean;
}

const offscreenBlocksKey = new PluginKey<DecorationSet>("offscreenBlocks");

const isBoxable = (node: DocumentNode) => BOXED_TYPES.includes(node.type.name);

function footnotesIn(node: DocumentNode): number {
  let count = 0;
  node.descendants((child) => {
    if (child.type.name === Footnote.name) count += 1;
  });
  return count;
}

/** A paragraph or heading: its own markup with its text, or empty when boxed. */
class BlockView implements NodeView {
  readonly dom: HTMLElement;
  readonly contentDOM?: HTMLElement;
  readonly box: Box | undefined;
  /** The inline style the runs last gave this box. */
  runStyle = "";

  constructor(
    public node: DocumentNode,
    private readonly boxes: Boxes,
  ) {
    const rendered = DOMSerializer.renderSpec(document, node.type.spec.toDOM!(node));
    this.dom = rendered.dom as HTMLElement;
    this.box = boxes.boxed.get(node);
    if (this.box) {
      this.dom.setAttribute("contenteditable", "false");
      this.dom.setAttribute("data-offscreen", this.box.guessedFrom === undefined ? "" : "guessed");
      this.dom.classList.add(UNSTYLED_BOX);
      this.dom.style.display = "none";
      boxes.runsChanged = true;
    } else {
      this.contentDOM = rendered.contentDOM as HTMLElement;
    }
    boxes.views.set(this.dom, this);
  }

  update(next: DocumentNode) {
    if (next.type !== this.node.type || !next.sameMarkup(this.node)) return false;
    // A box whose text changed is drawn again with it, and boxed afresh when still far away.
    if (this.boxes.boxed.get(next) !== this.box) return false;
    this.node = next;
    return true;
  }

  ignoreMutation() {
    // A box's style is the runs' to set; nothing in it belongs to the document.
    return Boolean(this.box);
  }

  destroy() {
    if (this.box) this.boxes.runsChanged = true;
  }
}

/** Lays out each run of boxes as its first box, as tall as the run; the others leave the page. */
function layOutRuns(view: EditorView, boxes: Boxes) {
  let run: BlockView[] = [];
  const close = () => {
    if (!run.length) return;
    let height = run[0].box!.height;
    for (let i = 1; i < run.length; i += 1) {
      const before = run[i - 1].box!;
      const box = run[i].box!;
      // Neighbouring blocks' margins overlap: the larger one separates them.
      height += Math.max(before.marginBottom, box.marginTop) + box.height;
    }
    const footnotes = run.reduce((sum, block) => sum + block.box!.footnotes, 0);
    // The footnote numbers after the run come from the page's counter, so the box counts the run's.
    const counter = footnotes ? ` counter-increment: footnote ${footnotes};` : "";
    const first = run[0].box!;
    const last = run[run.length - 1].box!;
    setRunStyle(
      run[0],
      `box-sizing: border-box; height: ${height}px; margin-top: ${first.marginTop}px; margin-bottom: ${last.marginBottom}px;${counter}`,
    );
    for (let i = 1; i < run.length; i += 1) setRunStyle(run[i], "display: none;");
    run = [];
  };
  for (const element of view.dom.children) {
    const block = boxes.views.get(element);
    if (block?.box) run.push(block);
    else close();
  }
  close();
}

function setRunStyle(block: BlockView, style: string) {
  if (block.runStyle === style) return;
  block.runStyle = style;
  block.dom.style.cssText = style;
}

let redraws = 0;

/**
 * Short-lived decorations that make the editor redraw the blocks starting at `starts`. Each set is
 * marked apart: the editor passes over a block whose decorations look the same as before.
 */
function redrawing(doc: DocumentNode, starts: number[]): DecorationSet {
  redraws += 1;
  const mark = { "data-redraw": String(redraws) };
  return DecorationSet.create(
    doc,
    starts.map((start) => Decoration.node(start, start + doc.nodeAt(start)!.nodeSize, mark)),
  );
}

/**
 * The indexes of the top-level blocks at and beside the selection's two ends. Those are always
 * drawn, so the caret moves by arrow key or joins a neighbour within drawn text.
 */
function besideSelection(doc: DocumentNode, from: number, to: number): Set<number> {
  const indexes = new Set<number>();
  for (const position of [from, to]) {
    const index = doc.resolve(position).index(0);
    for (const near of [index - 1, index, index + 1]) if (near >= 0 && near < doc.childCount) indexes.add(near);
  }
  return indexes;
}

/**
 * Boxes the blocks of a new editor's document that lie past its first few views of text, with
 * heights guessed from their length: the first frame then lays out only what it can show.
 */
function boxBeyondFirstViews(boxes: Boxes, doc: DocumentNode, from: number, to: number) {
  const selected = besideSelection(doc, from, to);
  let characters = 0;
  doc.forEach((node, _offset, index) => {
    const length = node.textContent.length;
    const keepDrawn =
      characters < FIRST_DRAWN_CHARACTERS || !isBoxable(node) || index === doc.childCount - 1 || selected.has(index);
    characters += length;
    if (keepDrawn) return;
    boxes.boxed.set(node, {
      height: length * GUESSED_HEIGHT_PER_CHARACTER,
      marginTop: 0,
      marginBottom: 0,
      footnotes: footnotesIn(node),
      guessedFrom: length,
    });
    boxes.guessed = true;
  });
}

/** Unboxes the blocks at and beside the selection's two ends; answers where those blocks start. */
function drawBesideSelection(boxes: Boxes, tr: Transaction): number[] {
  const { doc, selection } = tr;
  const starts: number[] = [];
  for (const index of besideSelection(doc, selection.from, selection.to)) {
    const block = doc.child(index);
    if (boxes.boxed.delete(block)) starts.push(doc.resolve(0).posAtIndex(index));
  }
  return starts;
}

/**
 * Lets the editor take in what the page did that it has not heard of yet. A key that moves the
 * caret far (Ctrl+Home, Page Down) scrolls the view at once but tells of the caret's move a moment
 * later; a redraw in between would put the caret back where the editor last had it, and the next
 * words typed would go there, out of sight.
 */
function hearPendingChanges(view: EditorView) {
  (view as unknown as { domObserver?: { flush(): void } }).domObserver?.flush();
}

function scrollParent(element: HTMLElement): HTMLElement | null {
  for (let node = element.parentElement; node; node = node.parentElement) {
    const { overflowY } = getComputedStyle(node);
    if (overflowY === "auto" || overflowY === "scroll") return node;
  }
  return null;
}

function measure(element: HTMLElement, node: DocumentNode, height: number): Box {
  const style = getComputedStyle(element);
  return {
    height,
    marginTop: parseFloat(style.marginTop) || 0,
    marginBottom: parseFloat(style.marginBottom) || 0,
    footnotes: footnotesIn(node),
  };
}

const serializers = new WeakMap<Schema, DOMSerializer>();

function serializerFor(schema: Schema): DOMSerializer {
  let serializer = serializers.get(schema);
  if (!serializer) serializers.set(schema, (serializer = DOMSerializer.fromSchema(schema)));
  return serializer;
}

/** The first drawn block whose bottom lies in the view, and where its top is. */
function firstShown(view: EditorView, boxes: Boxes, scroller: HTMLElement) {
  const { top } = scroller.getBoundingClientRect();
  for (const element of view.dom.children) {
    if (boxes.views.get(element)?.box) continue;
    const rect = element.getBoundingClientRect();
    if (rect.bottom > top) return { element, top: rect.top };
  }
  return null;
}

/** Boxes or draws the blocks as the view scrolls, resizes or its text changes. */
class BoxKeeper {
  private scroller: HTMLElement | null = null;
  private frame = 0;
  private pause: ReturnType<typeof setTimeout> | undefined;
  private measuredAt: { scrollTop: number; width: number; fontSize: string } | null = null;
  private readonly resizes: ResizeObserver | null;

  constructor(
    private readonly view: EditorView,
    private readonly boxes: Boxes,
  ) {
    this.resizes = typeof ResizeObserver === "function" ? new ResizeObserver(() => this.schedule()) : null;
    this.resizes?.observe(view.dom);
    if (boxes.runsChanged) {
      boxes.runsChanged = false;
      layOutRuns(view, boxes);
    }
    this.schedule();
  }

  update(view: EditorView, previous: { doc: DocumentNode }) {
    if (this.boxes.runsChanged) {
      this.boxes.runsChanged = false;
      layOutRuns(view, this.boxes);
    }
    // Typing changes heights and places a little; the boxes are checked again once it pauses.
    if (view.state.doc !== previous.doc) {
      this.editedAt = performance.now();
      clearTimeout(this.pause);
      this.pause = setTimeout(() => this.schedule(true), TYPING_PAUSE_MS);
    }
  }

  destroy() {
    cancelAnimationFrame(this.frame);
    clearTimeout(this.pause);
    clearTimeout(this.measuring);
    clearTimeout(this.settling);
    this.resizes?.disconnect();
    this.scroller?.removeEventListener("scroll", this.onScroll);
  }

  private readonly onScroll = () => {
    const now = performance.now();
    if (now - this.scrolledAt >= SCROLLING_PAUSE_MS) this.scrollStartedAt = now;
    this.scrolledAt = now;
    this.schedule();
    // Once it pauses, what scrolling drew beyond the usual reach is boxed again.
    clearTimeout(this.settling);
    this.settling = setTimeout(() => {
      if (this.widened) this.schedule(true);
      this.widened = false;
    }, SCROLLING_PAUSE_MS + 1);
  };

  private settling: ReturnType<typeof setTimeout> | undefined;
  /** Set when the boxes were checked with the reaches of scrolling. */
  private widened = false;

  private schedule(always = false) {
    if (this.frame) {
      if (always) this.pendingAlways = true;
      return;
    }
    this.pendingAlways = always;
    this.frame = requestAnimationFrame(() => {
      this.frame = 0;
      if (!this.view.isDestroyed) this.refresh(this.pendingAlways);
    });
  }

  private pendingAlways = false;
  private measuring: ReturnType<typeof setTimeout> | undefined;
  private editedAt = -Infinity;
  private scrolledAt = -Infinity;
  /** When the present run of scroll events began: a jump is one event, and keeps the usual reach. */
  private scrollStartedAt = -Infinity;

  /**
   * Lays out the next few guessed blocks' text on a stand-in of the page beside the editor, reads
   * their heights and takes the stand-in away again before the page is drawn; the editor never sees
   * it, and the view keeps its text in place while the boxes above it change height.
   */
  private measureGuessed() {
    this.measuring = undefined;
    const { view, boxes, scroller } = this;
    if (view.isDestroyed || !scroller) return;
    // Typing and scrolling go first: the measuring waits for a pause in them.
    const now = performance.now();
    const waited = Math.min(now - this.editedAt - TYPING_PAUSE_MS, now - this.scrolledAt - SCROLLING_PAUSE_MS);
    if (waited < 0 || view.composing) {
      this.measuring = setTimeout(() => this.measureGuessed(), Math.max(-waited, MEASURING_PAUSE_MS));
      return;
    }
    const turn: { element: HTMLElement; node: DocumentNode; box: Box }[] = [];
    let characters = 0;
    view.state.doc.forEach((node, offset) => {
      const box = boxes.boxed.get(node);
      if (characters >= MEASURED_CHARACTERS_AT_A_TIME || box?.guessedFrom === undefined) return;
      const element = view.nodeDOM(offset) as HTMLElement | null;
      if (!element || boxes.views.get(element)?.box !== box) return;
      turn.push({ element, node, box });
      characters += box.guessedFrom + 1;
    });
    if (!turn.length) return;
    const anchor = firstShown(view, boxes, scroller);
    const serializer = serializerFor(view.state.schema);
    // The boxes themselves never take the text styles: a box that once had them stays marked in the
    // web view as one the blocks after it depend on, and every block drawn or boxed later would
    // restyle all the boxes after it.
    const page = document.createElement("div");
    page.className = view.dom.className;
    page.setAttribute("contenteditable", String(view.editable));
    page.style.minHeight = "0";
    const measured = turn.map(({ element, node }) => {
      // The text styles space a block by the kind of block before it.
      const before = element.previousElementSibling;
      if (before) {
        const standIn = document.createElement(before.tagName);
        standIn.hidden = true;
        page.append(standIn);
      }
      const block = serializer.serializeNode(node) as HTMLElement;
      // The editor ends a block that is empty or ends in other than text with a break of its own.
      if (!node.lastChild?.isText) block.append(document.createElement("br"));
      page.append(block);
      return block;
    });
    view.dom.after(page);
    turn.forEach(({ node, box }, i) => {
      Object.assign(box, measure(measured[i], node, measured[i].getBoundingClientRect().height));
      delete box.guessedFrom;
    });
    page.remove();
    for (const { element } of turn) element.setAttribute("data-offscreen", "");
    layOutRuns(view, boxes);
    const moved = anchor ? anchor.element.getBoundingClientRect().top - anchor.top : 0;
    if (moved) scroller.scrollTop += moved;
    // A box that changed height may have come within reach of the view.
    this.schedule(true);
    this.measuring = setTimeout(() => this.measureGuessed(), MEASURING_PAUSE_MS);
  }

  /** Once the view has settled, measures the guessed blocks that are left, a few at a time. */
  private measureGuessedLater() {
    if (this.measuring !== undefined) return;
    const { doc } = this.view.state;
    let left = false;
    doc.forEach((node) => {
      left ||= this.boxes.boxed.get(node)?.guessedFrom !== undefined;
    });
    if (left) this.measuring = setTimeout(() => this.measureGuessed(), MEASURING_PAUSE_MS);
  }

  /** Redraws the blocks starting at `starts` with what `boxes` now says of them. */
  private redraw(starts: number[]) {
    if (starts.length)
      this.view.dispatch(this.view.state.tr.setMeta(offscreenBlocksKey, redrawing(this.view.state.doc, starts)));
  }

  /** Guessed boxes take the height a character of the drawn blocks has, and their margins. */
  private setGuessesRight() {
    const { view, boxes } = this;
    let height = 0;
    let characters = 0;
    const last: { element?: HTMLElement; node?: DocumentNode } = {};
    view.state.doc.forEach((node, offset) => {
      if (!isBoxable(node) || boxes.boxed.has(node)) return;
      const element = view.nodeDOM(offset) as HTMLElement | null;
      if (!element) return;
      height += element.getBoundingClientRect().height;
      characters += node.textContent.length;
      Object.assign(last, { element, node });
    });
    if (characters === 0 || !last.element || !last.node) return;
    const perCharacter = height / characters;
    // The first block may have the page's own margins; a later one has the text's.
    const { marginTop, marginBottom } = measure(last.element, last.node, 0);
    view.state.doc.forEach((node) => {
      const box = boxes.boxed.get(node);
      if (box?.guessedFrom === undefined) return;
      Object.assign(box, { height: box.guessedFrom * perCharacter, marginTop, marginBottom });
    });
    boxes.guessed = false;
    layOutRuns(view, boxes);
  }

  private refresh(always: boolean) {
    const { view, boxes } = this;
    if (!this.scroller) {
      this.scroller = scrollParent(view.dom);
      this.scroller?.addEventListener("scroll", this.onScroll, { passive: true });
    }
    const scroller = this.scroller;
    if (!scroller || scroller.clientHeight === 0) return;
    if (view.composing) {
      // Redrawing in the middle of a composed character could break it: try once it is done.
      clearTimeout(this.pause);
      this.pause = setTimeout(() => this.schedule(true), TYPING_PAUSE_MS);
      return;
    }
    hearPendingChanges(view);
    const viewHeight = Math.max(scroller.clientHeight, MIN_VIEW_HEIGHT);
    const width = view.dom.clientWidth;
    const fontSize = getComputedStyle(view.dom).fontSize;
    const last = this.measuredAt;
    const { doc, selection } = view.state;
    if (last && (last.width !== width || last.fontSize !== fontSize)) {
      // The boxes' heights belong to the old width or size of the text: draw everything, measure anew.
      this.measuredAt = null;
      const starts: number[] = [];
      doc.forEach((node, offset) => {
        if (boxes.boxed.delete(node)) starts.push(offset);
      });
      this.redraw(starts);
      this.schedule();
      return;
    }
    if (!always && last && Math.abs(scroller.scrollTop - last.scrollTop) < (viewHeight * BOXED_BEYOND_VIEWS) / 2)
      return;
    this.measuredAt = { scrollTop: scroller.scrollTop, width, fontSize };
    const scrolling =
      performance.now() - this.scrolledAt < SCROLLING_PAUSE_MS && this.scrolledAt > this.scrollStartedAt;
    if (boxes.guessed) this.setGuessesRight();

    const shown = scroller.getBoundingClientRect();
    const selected = besideSelection(doc, selection.from, selection.to);
    const blocks: {
      start: number;
      node: DocumentNode;
      element: HTMLElement | null;
      box: Box | undefined;
      height: number;
      keepDrawn: boolean;
      distance: number;
    }[] = [];
    // Where the next boxed block's top lies: a box that leaves the page has no place of its own.
    let runTop = 0;
    let previousBox: Box | null = null;
    doc.forEach((node, offset, index) => {
      const element = view.nodeDOM(offset) as HTMLElement | null;
      const box = boxes.boxed.get(node);
      let top: number;
      let height: number;
      if (box && element && element.style.display !== "none") {
        top = element.getBoundingClientRect().top;
        height = box.height;
      } else if (box) {
        top = runTop + (previousBox ? Math.max(previousBox.marginBottom, box.marginTop) : 0);
        height = box.height;
      } else {
        const rect = element?.getBoundingClientRect();
        top = rect?.top ?? runTop;
        height = rect?.height ?? 0;
      }
      runTop = top + height;
      previousBox = box ?? null;
      const keepDrawn =
        !isBoxable(node) || !element || index === 0 || index === doc.childCount - 1 || selected.has(index);
      // Below the view a block's distance is positive, above it negative.
      const distance =
        top > shown.bottom ? top - shown.bottom : top + height < shown.top ? top + height - shown.top : 0;
      blocks.push({ start: offset, node, element, box, height, keepDrawn, distance });
    });

    let drawnAhead = viewHeight * BOXED_BEYOND_VIEWS;
    let drawnBehind = drawnAhead;
    let boxedBeyond = viewHeight * DRAWN_BEYOND_VIEWS;
    const within = (distance: number, ahead: number, behind: number) => -behind <= distance && distance <= ahead;
    if (scrolling) {
      this.widened = true;
      const down = !last || scroller.scrollTop >= last.scrollTop;
      const drawing = blocks.some(
        (block) => block.box && (block.keepDrawn || within(block.distance, drawnAhead, drawnBehind)),
      );
      if (drawing) {
        if (down) drawnAhead = viewHeight * SCROLLING_DRAWN_AHEAD_VIEWS;
        else drawnBehind = viewHeight * SCROLLING_DRAWN_AHEAD_VIEWS;
      }
      const boxing =
        drawing ||
        blocks.some(
          (block) => !block.box && !block.keepDrawn && Math.abs(block.distance) > viewHeight * SCROLLING_BOXED_AT_VIEWS,
        );
      boxedBeyond = boxing ? viewHeight * SCROLLING_BOXED_BEYOND_VIEWS : Infinity;
    }
    const changes: { start: number; node: DocumentNode; box: Box | null }[] = [];
    for (const { start, node, element, box, height, keepDrawn, distance } of blocks) {
      if (box && (keepDrawn || within(distance, drawnAhead, drawnBehind))) changes.push({ start, node, box: null });
      else if (!box && !keepDrawn && Math.abs(distance) > boxedBeyond)
        changes.push({ start, node, box: measure(element!, node, height) });
    }
    for (const change of changes) {
      if (change.box) boxes.boxed.set(change.node, change.box);
      else boxes.boxed.delete(change.node);
    }
    this.redraw(changes.map((change) => change.start));
    this.measureGuessedLater();
  }
}

export const OffscreenBlocks = Extension.create({
  name: "offscreenBlocks",

  addProseMirrorPlugins() {
    const boxes: Boxes = { boxed: new WeakMap(), views: new WeakMap(), runsChanged: false, guessed: false };
    const blockView = (node: DocumentNode) => new BlockView(node, boxes);
    return [
      new Plugin<DecorationSet>({
        key: offscreenBlocksKey,
        state: {
          init: (_config, state) => {
            boxBeyondFirstViews(boxes, state.doc, state.selection.from, state.selection.to);
            return DecorationSet.empty;
          },
          apply(tr, previous) {
            const redraw = tr.getMeta(offscreenBlocksKey) as DecorationSet | undefined;
            if (redraw) return redraw;
            const starts = tr.docChanged || tr.selectionSet ? drawBesideSelection(boxes, tr) : [];
            if (starts.length) return redrawing(tr.doc, starts);
            return previous === DecorationSet.empty ? previous : DecorationSet.empty;
          },
        },
        props: {
          decorations: (state) => offscreenBlocksKey.getState(state),
          nodeViews: Object.fromEntries(BOXED_TYPES.map((type) => [type, blockView])),
        },
        view: (view) => new BoxKeeper(view, boxes),
      }),
    ];
  },
});
