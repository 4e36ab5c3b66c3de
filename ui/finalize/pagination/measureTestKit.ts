// A measuring box for tests, whose heights follow from the HTML alone.
import { inertDocument } from "./blocks";
import type { Measurer, OpenMeasureBox } from "./measure";

// A deterministic box: every top-level element is 20 px a line of ten words, plus its bottom
// padding; an element with a fixed pixel height (separator space) is that high; an inline chapter
// heading is 100 px between its top and bottom padding. With `paddingKeepsMargins`, the padding of
// any element but a bare paragraph counts twice, as a margin inside it no longer collapses. An
// element holding the word "tall" reaches 25 px out below itself, as a big picture or glyph would.
export const LINE = 20;
const WORDS_PER_LINE = 10;
const REACH = 25;
let paddingKeepsMargins = false;

export function setPaddingKeepsMargins(on: boolean): void {
  paddingKeepsMargins = on;
}

const reachesOut = (element: Element) => (element.textContent ?? "").split(/\s+/).includes("tall");

/** How far the elements of `html` reach: their height, or more where one reaches out below itself. */
function reachOf(html: string): number {
  const holder = inertDocument().createElement("div");
  holder.innerHTML = html;
  let bottom = 0;
  let reach = 0;
  for (const element of [...holder.children]) {
    bottom += heightOf(element.outerHTML);
    reach = Math.max(reach, bottom + (reachesOut(element) ? REACH : 0));
  }
  return reach;
}

function heightOf(html: string): number {
  const holder = inertDocument().createElement("div");
  holder.innerHTML = html;
  let total = 0;
  for (const element of [...holder.children] as HTMLElement[]) {
    const style = element.getAttribute("style") ?? "";
    const fixed = /(?:^|;)\s*height:\s*([\d.]+)px/.exec(style);
    const padding = /padding-bottom:\s*(\d+)px/.exec(style);
    if (element.classList.contains("inline-chapter-header"))
      total += 100 + Number(/padding-top:(\d+)px/.exec(style)?.[1] ?? 0);
    else if (fixed) total += Number(fixed[1]);
    else
      total +=
        Math.max(1, Math.ceil((element.textContent ?? "").split(/\s+/).filter(Boolean).length / WORDS_PER_LINE)) * LINE;
    const bare =
      element.tagName === "P" &&
      /^padding-bottom:\d+px;$/.test(style) &&
      [...element.querySelectorAll("*")].every((inner) => ["EM", "STRONG", "BR"].includes(inner.tagName));
    if (padding) total += Number(padding[1]) * (paddingKeepsMargins && !bare ? 2 : 1);
  }
  return total;
}

/**
 * `lines`: the box also tells where each word's line of the last element ends, that far off (a
 * wrong guess must not change the split). `bottoms`: it also tells where each element ends.
 */
export function fakeMeasurer(
  lines?: { off: number },
  bottoms = false,
  columns = false,
): Measurer & { opened: number; closed: number; sets: number } {
  const measurer = {
    opened: 0,
    closed: 0,
    sets: 0,
    open(): OpenMeasureBox {
      measurer.opened += 1;
      let html = "";
      let height = 0;
      const wordLineBottom = (index: number) => {
        const holder = inertDocument().createElement("div");
        holder.innerHTML = html;
        const last = holder.lastElementChild!;
        last.remove();
        return heightOf(holder.innerHTML) + (Math.floor(index / WORDS_PER_LINE) + 1) * LINE + lines!.off;
      };
      const elementBottoms = () => {
        const holder = inertDocument().createElement("div");
        holder.innerHTML = html;
        let bottom = 0;
        return [...holder.children].map((element) => {
          bottom += heightOf(element.outerHTML);
          return reachesOut(element) ? null : bottom;
        });
      };
      return {
        ...(lines ? { wordLineBottom } : {}),
        ...(bottoms ? { elementBottoms } : {}),
        setHtml: (next) => {
          measurer.sets += 1;
          html = next;
        },
        setHeight: (px) => {
          height = px;
        },
        get scrollHeight() {
          return Math.max(reachOf(html), height);
        },
        get clientHeight() {
          return height;
        },
        naturalHeight: () => heightOf(html),
        // `columns`: it also lays a chapter out in a column, its paragraphs as high wherever they stand.
        ...(columns
          ? {
              column: (blocks: readonly string[], _pitch: number, _standing?: readonly number[], lead?: string) => ({
                height: (_indented: boolean, block: number) => heightOf(blocks[block]),
                gap: 0,
                ...(lead === undefined ? {} : { lead: heightOf(lead) }),
                lineOf: (_indented: boolean, _block: number, word: number) => Math.floor(word / WORDS_PER_LINE),
                release: () => {},
              }),
            }
          : {}),
        close: () => {
          measurer.closed += 1;
        },
      };
    },
    fontsReady: () => Promise.resolve(),
  };
  return measurer;
}
