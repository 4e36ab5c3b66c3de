// What the print preview shows of a book, read from its paginated pages as the viewer draws them:
// each block's text in reading order, with the list markers the page's style sheet draws, the note
// markers' numbers, the notes, the emphasis, the author's alignment and the matter texts.
import type { PaginatedPage } from "../finalize/pagination/paginate";
import { matterBlocksToHtml } from "../finalize/printHtml";

export interface PrintedLine {
  text: string;
  /** The text on either side of each note marker, which readers draw in their own ways. */
  pieces: string[];
  /** A list item's marker: "1." or the bullet. */
  marker?: string;
  /** How many lists the line stands in. */
  depth: number;
  align?: "center" | "right";
  /** The line is a note: its number. */
  note?: number;
}

export interface PrintedBook {
  /** The chapters' lines, notes where they are printed, in reading order. */
  scenes: PrintedLine[];
  /** The matter pages' lines (the copyright page aside), in reading order. */
  matter: PrintedLine[];
  /** Each note marker's number and the word it follows, in reading order. */
  noteRefs: { after: string; number: number }[];
  sceneEmphasis: string[];
  matterEmphasis: string[];
}

const collapse = (text: string) => text.replace(/\s+/g, " ").trim();

// The viewer's markers: a number from where the list starts (a cut list carries that in its style), or a bullet.
function listStart(list: Element): number {
  const reset = /counter-reset:\s*\S+\s+(\d+)/.exec(list.getAttribute("style") ?? "");
  return reset ? Number(reset[1]) + 1 : 1;
}

function readBlocks(
  parent: Element,
  depth: number,
  lines: PrintedLine[],
  refs: PrintedBook["noteRefs"],
  emphasis: string[],
) {
  for (const element of [...parent.children]) {
    const tag = element.tagName;
    if (tag === "OL" || tag === "UL") {
      let number = listStart(element);
      for (const item of [...element.children].filter((child) => child.tagName === "LI")) {
        const first = lines.length;
        readBlocks(item, depth + 1, lines, refs, emphasis);
        if (lines[first] && !item.classList.contains("list-continued"))
          lines[first].marker = tag === "OL" ? `${number}.` : "\u2022";
        number += 1;
      }
      continue;
    }
    if (tag === "BLOCKQUOTE" || (tag === "DIV" && element.classList.contains("callout-box"))) {
      readBlocks(element, depth, lines, refs, emphasis);
      continue;
    }
    if (element.classList.contains("notes-heading") || element.classList.contains("scene-separator")) continue;
    for (const mark of element.querySelectorAll("em, i")) emphasis.push(collapse(mark.textContent ?? ""));
    const copy = element.cloneNode(true) as Element;
    const markers = [...copy.querySelectorAll("sup.footnote-marker")];
    const note = element.classList.contains("note") && markers[0] ? Number(markers[0].textContent) : undefined;
    for (const marker of markers) {
      if (note === undefined) {
        const before = collapse(marker.previousSibling?.textContent ?? "").split(" ");
        refs.push({ after: before[before.length - 1], number: Number(marker.textContent) });
      }
      marker.replaceWith("\n");
    }
    const pieces = (copy.textContent ?? "")
      .split("\n")
      .map(collapse)
      .filter((piece) => piece !== "");
    const text = pieces.join(" ");
    if (text === "") continue;
    const align = /text-align:\s*(center|right)/.exec(element.getAttribute("style") ?? "")?.[1] as
      PrintedLine["align"] | undefined;
    lines.push({ text, pieces, depth, ...(align ? { align } : {}), ...(note !== undefined ? { note } : {}) });
  }
}

/** The printed book as the preview shows its pages. */
export function printedBook(pages: readonly PaginatedPage[]): PrintedBook {
  const printed: PrintedBook = { scenes: [], matter: [], noteRefs: [], sceneEmphasis: [], matterEmphasis: [] };
  for (const page of pages) {
    const holder = document.createElement("div");
    if (page.htmlContent) {
      holder.innerHTML = page.htmlContent;
      readBlocks(holder, 0, printed.scenes, printed.noteRefs, printed.sceneEmphasis);
    } else if (page.matterBlocks && page.type !== "copyright") {
      holder.innerHTML = matterBlocksToHtml(page.matterBlocks);
      readBlocks(holder, 0, printed.matter, [], printed.matterEmphasis);
    }
  }
  return printed;
}

/** A line's texts as a reader shows them around its note markers: a list item's marker before the first. */
export function shownPieces(line: PrintedLine): string[] {
  return line.marker ? [`${line.marker} ${line.pieces[0]}`, ...line.pieces.slice(1)] : line.pieces;
}
