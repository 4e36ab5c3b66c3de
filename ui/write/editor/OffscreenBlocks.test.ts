import { Editor } from "@tiptap/core";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { sceneExtensions } from "./sceneExtensions";

// The test page has no layout, so this one is laid out by hand: a scroller showing 500 px, and the
// editor's blocks stacked at `blockHeight` each (a box at the height it carries), as are the blocks
// of any other page of the editor's kind.
const VIEW = 500;
let blockHeight = 100;
let scrollTop = 0;
let width = 600;

function blockTop(element: Element): number {
  let top = 0;
  for (const sibling of element.parentElement!.children) {
    if (sibling === element) return top;
    top += heightOf(sibling as HTMLElement);
  }
  return top;
}

function heightOf(element: HTMLElement): number {
  if (element.style.display === "none") return 0;
  return element.style.height ? parseFloat(element.style.height) : blockHeight;
}

function rect(top: number, height: number): DOMRect {
  return { top, bottom: top + height, height, left: 0, right: width, width, x: 0, y: top, toJSON: () => ({}) };
}

let scroller: HTMLElement;
let editor: Editor;

function mount(paragraphs: string[]): Editor {
  scroller = document.createElement("div");
  scroller.style.overflowY = "auto";
  document.body.appendChild(scroller);
  Object.defineProperty(scroller, "clientHeight", { get: () => VIEW });
  Object.defineProperty(scroller, "scrollTop", {
    get: () => scrollTop,
    set: (value: number) => (scrollTop = value),
  });
  const element = document.createElement("div");
  scroller.appendChild(element);
  const created = new Editor({ element, extensions: sceneExtensions(), content: paragraphs.join("") });
  Object.defineProperty(created.view.dom, "clientWidth", { get: () => width });
  return created;
}

const blocks = () => [...editor.view.dom.children] as HTMLElement[];
const boxedIndexes = () => blocks().flatMap((block, index) => (block.hasAttribute("data-offscreen") ? [index] : []));

function scrollTo(top: number) {
  scrollTop = top;
  scroller.dispatchEvent(new Event("scroll"));
  vi.advanceTimersByTime(20);
}

/** Long enough after the last scroll for the usual reach to apply again. */
const SCROLLING_PAUSE = 250;

const sixty = Array.from({ length: 60 }, (_, i) => `<p>Paragraph ${i} with <em>words</em>.</p>`);
const range = (from: number, to: number) => Array.from({ length: to - from + 1 }, (_, i) => from + i);

beforeEach(() => {
  vi.useFakeTimers();
  blockHeight = 100;
  scrollTop = 0;
  width = 600;
  vi.spyOn(Element.prototype, "getBoundingClientRect").mockImplementation(function (this: Element) {
    if (this === scroller) return rect(0, VIEW);
    if (this.parentElement === editor.view.dom) return rect(blockTop(this) - scrollTop, heightOf(this as HTMLElement));
    if (this.parentElement?.classList.contains("ProseMirror")) return rect(0, blockHeight);
    return rect(0, 0);
  });
});

afterEach(() => {
  editor.destroy();
  scroller.remove();
  vi.restoreAllMocks();
  vi.useRealTimers();
});

describe("blocks far outside the view", () => {
  it("leave the page as one empty box per run, as tall as the run; the first, last and near blocks keep their text", () => {
    editor = mount(sixty);
    const before = editor.getHTML();
    vi.advanceTimersByTime(20);
    // Drawn up to four views (2,000 px) below the view's bottom: blocks starting by 2,500 px.
    expect(boxedIndexes()).toEqual(range(26, 58));
    const [box, ...rest] = blocks().slice(26, 59);
    expect(box.getAttribute("contenteditable")).toBe("false");
    expect(box.style.height).toBe("3300px");
    expect(box.style.display).toBe("");
    for (const hidden of rest) expect(hidden.style.display).toBe("none");
    expect(
      blocks()
        .slice(26, 59)
        .map((block) => block.textContent)
        .join(""),
    ).toBe("");
    expect(blocks()[25].textContent).toBe("Paragraph 25 with words.");
    expect(blocks()[59].textContent).toBe("Paragraph 59 with words.");
    expect(editor.getHTML()).toBe(before);
  });

  it("follow the scrolling: drawn again within two views, boxed beyond four", () => {
    editor = mount(sixty);
    vi.advanceTimersByTime(20);
    scrollTo(3000);
    // View 3,000-3,500: boxes end 1,000 px (two views) away, drawn text reaches 2,000 px (four).
    expect(blocks()[21].textContent).toBe("Paragraph 21 with words.");
    expect(blocks()[45].textContent).toBe("Paragraph 45 with words.");
    // Block 1 stays drawn beside the caret, which is still in block 0.
    expect(boxedIndexes()).toEqual([...range(2, 8), ...range(46, 58)]);
    expect([blocks()[2].style.height, blocks()[46].style.height]).toEqual(["700px", "1300px"]);
    // A small move boxes nothing new and draws nothing back.
    scrollTo(3300);
    expect(boxedIndexes()).toEqual([...range(2, 8), ...range(46, 58)]);
  });

  it("are drawn and boxed in a few large batches while the view scrolls, never leaving a box near it", () => {
    editor = mount(Array.from({ length: 160 }, (_, i) => `<p>Paragraph ${i}.</p>`));
    vi.advanceTimersByTime(20);
    const steps = [...range(1, 28).map((step) => step * 500), ...range(1, 16).map((step) => 14_000 - step * 500)];
    let batches = 0;
    let boxed = boxedIndexes().join();
    for (const top of steps) {
      scrollTo(top);
      // Every block within two views of the view (blocks of 100 px) is drawn at every step.
      const near = boxedIndexes().filter((index) => index * 100 + 100 > top - 1000 && index * 100 < top + VIEW + 1000);
      expect(near).toEqual([]);
      if (boxedIndexes().join() !== boxed) batches += 1;
      boxed = boxedIndexes().join();
    }
    // Drawing and boxing a view's worth at a time would change the boxes at nearly every step.
    expect(batches).toBeGreaterThanOrEqual(2);
    expect(batches).toBeLessThan(15);
    // Once scrolling pauses, what lies beyond four views (2,000 px) of the view at 6,000 px is boxed
    // again, but for the blocks beside the caret and the last.
    vi.advanceTimersByTime(SCROLLING_PAUSE);
    const drawnFar = range(0, 159).filter(
      (index) => !boxedIndexes().includes(index) && (index * 100 + 100 < 4000 || index * 100 > 8500),
    );
    expect(drawnFar).toEqual([0, 1, 159]);
  }, 20_000);

  it("are measured anew after the text's width changes", () => {
    editor = mount(sixty);
    vi.advanceTimersByTime(20);
    width = 400;
    blockHeight = 150;
    scrollTo(0);
    expect(boxedIndexes()).toEqual([]);
    vi.advanceTimersByTime(20);
    // Blocks of 150 px: those starting past 2,500 px are boxed, each 150 px high.
    expect(boxedIndexes()).toEqual(range(17, 58));
    expect(blocks()[17].style.height).toBe(`${42 * 150}px`);
  });

  it("count their footnotes, so the numbers after them stay right", () => {
    const notes = sixty.map((paragraph, i) =>
      i === 40
        ? '<p>Noted<sup data-footnote-id="a" data-footnote-text="A"></sup> twice<sup data-footnote-id="b" data-footnote-text="B"></sup></p>'
        : paragraph,
    );
    editor = mount(notes);
    vi.advanceTimersByTime(20);
    // The run's box counts the run's footnotes, which its hidden blocks cannot.
    expect(blocks()[26].style.counterIncrement).toBe("footnote 2");
  });

  it("span their blocks and the larger margin between each two, and keep the outer margins", () => {
    const style = document.createElement("style");
    style.textContent = "p { margin-top: 10px; margin-bottom: 24px; }";
    document.head.appendChild(style);
    editor = mount(sixty);
    vi.advanceTimersByTime(20);
    style.remove();
    const box = blocks()[26];
    expect([box.style.height, box.style.marginTop, box.style.marginBottom]).toEqual([
      `${33 * 100 + 32 * 24}px`,
      "10px",
      "24px",
    ]);
  });
});

describe("the selection", () => {
  function positionIn(index: number): number {
    let position = 0;
    for (let i = 0; i < index; i += 1) position += editor.state.doc.child(i).nodeSize;
    return position + 1;
  }

  it("draws the block it moves into and its neighbours at once, and typing there lands in the document", () => {
    editor = mount(sixty);
    vi.advanceTimersByTime(20);
    editor.commands.setTextSelection(positionIn(40) + "Paragraph 40".length);
    expect(boxedIndexes()).toEqual([...range(26, 38), ...range(42, 58)]);
    expect(blocks()[40].textContent).toBe("Paragraph 40 with words.");
    // The run above the caret is laid out again without the drawn blocks.
    expect(blocks()[26].style.height).toBe("1300px");
    expect(blocks()[42].style.height).toBe("1700px");
    editor.commands.insertContent(" and more");
    expect(editor.getHTML()).toContain("<p>Paragraph 40 and more with <em>words</em>.</p>");
    expect(editor.getHTML()).toContain("<p>Paragraph 41 with <em>words</em>.</p>");
  });

  it("keeps a caret move the editor has not heard of yet through the redraw its scrolling brings", () => {
    editor = mount(sixty);
    vi.advanceTimersByTime(20);
    editor.commands.setTextSelection(positionIn(40));
    editor.view.focus();
    scrollTo(3500);
    vi.advanceTimersByTime(SCROLLING_PAUSE);
    // Ctrl+Home as the page does it: the caret moves and the view scrolls and redraws before the
    // page tells of the move.
    const late = (event: Event) => event.stopImmediatePropagation();
    window.addEventListener("selectionchange", late, true);
    document.getSelection()!.collapse(blocks()[0].firstChild!, 0);
    scrollTo(0);
    window.removeEventListener("selectionchange", late, true);
    document.dispatchEvent(new Event("selectionchange"));
    expect(editor.state.selection.from).toBe(1);
    expect(document.getSelection()!.anchorNode).toBe(blocks()[0].firstChild);
  });

  it("spanning boxes deletes exactly the selected text", () => {
    editor = mount(sixty);
    vi.advanceTimersByTime(20);
    const from = positionIn(10) + "Paragraph 10".length;
    const to = positionIn(50) + "Paragraph".length;
    editor.commands.setTextSelection({ from, to });
    expect(boxedIndexes()).toEqual(expect.arrayContaining([30, 45]));
    editor.commands.deleteSelection();
    const html = editor.getHTML();
    expect(html).toContain("<p>Paragraph 10 50 with <em>words</em>.</p>");
    expect(html).not.toContain("Paragraph 30");
    expect(editor.state.doc.childCount).toBe(20);
  });
});

describe("a long scene as it opens", () => {
  // Paragraphs of about 600 characters with marks, a footnote and headings between them.
  const long = Array.from({ length: 26 }, (_, i) =>
    i % 12 === 10
      ? `<h2>Part ${i}</h2>`
      : `<p>Paragraph ${i} ${"with <em>some</em> words and <strong>more</strong> ".repeat(24)}${
          i === 22 ? '<sup data-footnote-id="n" data-footnote-text="Note"></sup>' : ""
        }end.</p>`,
  ).join("");
  const withoutBoxes = () => sceneExtensions().filter((extension) => extension.name !== "offscreenBlocks");

  it("draws only its first blocks and the last, and holds and saves the same document as an editor without boxes", () => {
    editor = mount([long]);
    const plain = new Editor({ element: document.createElement("div"), extensions: withoutBoxes(), content: long });
    try {
      const drawn = blocks().flatMap((block, index) => (block.hasAttribute("data-offscreen") ? [] : [index]));
      // The first blocks up to about 12,000 characters, and the last.
      const lengths = blocks().map((_, index) => editor.state.doc.child(index).textContent.length);
      const firstBoxed = lengths.findIndex((_, index) => lengths.slice(0, index).reduce((a, b) => a + b, 0) >= 12_000);
      expect(drawn).toEqual([...range(0, firstBoxed - 1), 25]);
      expect(blocks()[firstBoxed].textContent).toBe("");
      expect(editor.getJSON()).toEqual(plain.getJSON());
      expect(editor.storage.characterCount.words()).toBe(plain.storage.characterCount.words());
      // Typing at both ends lands in the same places.
      for (const target of [editor, plain]) {
        target.commands.setTextSelection(target.state.doc.content.size - 1);
        target.commands.insertContent(" last");
        target.commands.setTextSelection(1);
        target.commands.insertContent("first ");
      }
      expect(editor.getHTML()).toBe(plain.getHTML());
    } finally {
      plain.destroy();
    }
  });

  it("sizes the guessed boxes from the drawn blocks once they are laid out", () => {
    blockHeight = 400;
    editor = mount([long]);
    // Before any layout, the boxes after the drawn blocks stand as one run of guessed height.
    expect(blocks().find((block) => block.hasAttribute("data-offscreen"))!.style.height).not.toBe("");
    vi.advanceTimersByTime(20);
    // Laid out at 400 px a block, the drawn blocks' characters give the boxed paragraphs about as much.
    const box = blocks().find((block) => block.hasAttribute("data-offscreen") && block.style.display !== "none")!;
    const paragraphs = blocks()
      .slice(blocks().indexOf(box))
      .filter((block) => block.hasAttribute("data-offscreen") && block.tagName === "P").length;
    expect(paragraphs).toBeGreaterThan(0);
    const share = parseFloat(box.style.height) / (paragraphs * 400);
    expect(share).toBeGreaterThan(0.85);
    expect(share).toBeLessThan(1.15);
    // A few at a time, the guessed blocks are drawn and boxed again at their real heights.
    expect(document.querySelectorAll('[data-offscreen="guessed"]').length).toBeGreaterThan(0);
    vi.advanceTimersByTime(1000);
    expect(document.querySelectorAll('[data-offscreen="guessed"]')).toHaveLength(0);
    const measured = blocks().find((block) => block.hasAttribute("data-offscreen") && block.style.display !== "none")!;
    const boxedRun = blocks()
      .slice(blocks().indexOf(measured))
      .filter((block) => block.hasAttribute("data-offscreen")).length;
    expect(measured.style.height).toBe(`${boxedRun * 400}px`);
  });

  it("measures the guessed blocks apart from their boxes, which never hold the text or take its styles", () => {
    blockHeight = 400;
    editor = mount([long]);
    const changes = new MutationObserver(() => {});
    changes.observe(editor.view.dom, { subtree: true, childList: true, attributeFilter: ["class"] });
    vi.advanceTimersByTime(1000);
    expect(document.querySelectorAll('[data-offscreen="guessed"]')).toHaveLength(0);
    const inBoxes = changes
      .takeRecords()
      .filter((record) => (record.target as Element).hasAttribute?.("data-offscreen"));
    changes.disconnect();
    expect(inBoxes).toEqual([]);
    expect(document.querySelectorAll(".ProseMirror")).toHaveLength(1);
  });

  it("measures a guessed block with the spacing the text styles give it after the block before it", () => {
    const style = document.createElement("style");
    style.textContent = "p { margin-top: 10px; margin-bottom: 0; } h2 { margin: 0; } h2 + p { margin-top: 0; }";
    document.head.appendChild(style);
    try {
      blockHeight = 400;
      // The first block boxed as the scene opens follows a heading, which is drawn.
      const paragraphs = Array.from({ length: 19 }, (_, i) => `<p>${i} ${"words ".repeat(100)}</p>`);
      editor = mount([...paragraphs, `<h2>${"Part ".repeat(200)}</h2>`, ...paragraphs]);
      expect(blocks()[20].getAttribute("data-offscreen")).toBe("guessed");
      vi.advanceTimersByTime(1000);
      expect(document.querySelectorAll('[data-offscreen="guessed"]')).toHaveLength(0);
      const head = blocks().find((block) => block.hasAttribute("data-offscreen") && block.style.display !== "none")!;
      const run = [head];
      for (let next = head.nextElementSibling as HTMLElement; next?.style.display === "none";) {
        run.push(next);
        next = next.nextElementSibling as HTMLElement;
      }
      const spaced = (block: HTMLElement) => block.tagName === "P" && block.previousElementSibling?.tagName !== "H2";
      expect(run.some((block) => block.tagName === "H2" && block.nextElementSibling?.tagName === "P")).toBe(true);
      const gaps = run.slice(1).filter(spaced).length;
      expect([head.style.height, head.style.marginTop]).toEqual([
        `${run.length * 400 + gaps * 10}px`,
        spaced(head) ? "10px" : "0px",
      ]);
    } finally {
      style.remove();
    }
  });

  it("measures the guessed blocks once scrolling pauses, keeping the text in view where it was", () => {
    blockHeight = 400;
    editor = mount([long]);
    vi.advanceTimersByTime(20);
    // Near the end, farther than two views from the first guessed blocks.
    scrollTo(9_900);
    // The text lays out taller than its first blocks foretold.
    blockHeight = 500;
    const guessed = () => document.querySelectorAll('[data-offscreen="guessed"]').length;
    const lastBlockTop = () => blocks()[25].getBoundingClientRect().top;
    const before = { guessed: guessed(), top: lastBlockTop(), scrollTop };
    expect(before.guessed).toBeGreaterThan(0);
    vi.advanceTimersByTime(150);
    expect(guessed()).toBe(before.guessed);
    vi.advanceTimersByTime(1000);
    expect(guessed()).toBe(0);
    // The boxes above the view grew, and the view moved down with them.
    expect(scrollTop).toBeGreaterThan(before.scrollTop);
    expect(Math.abs(lastBlockTop() - before.top)).toBeLessThan(1);
    expect(editor.getHTML()).toContain("<p>Paragraph 25 ");
  });
});
