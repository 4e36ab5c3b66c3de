// The plain-text export: a title block, the front matter that is switched on, every chapter under
// an underlined heading with its scenes' text, the back matter. UTF-8, line feeds, no byte-order mark.
import type { ExportData } from "../../api/records";
import { saveBlobToFile } from "../../api/saveFile";
import type { LayoutSettings } from "../layout";
import {
  BACK_MATTER,
  DEDICATION,
  EPIGRAPH,
  FOREWORD_MATTER,
  customCopyright,
  defaultCopyrightLines,
  presentMatterText,
  trimmedText,
} from "./matter";
import { buildBook } from "../book/build";
import type { Note } from "../book/model";
import { blocksToText } from "../book/text";
import { htmlToText, sanitizeFileName } from "./text";

const SECTION_RULE = "-".repeat(40);

/** The whole text file; `year` fills the default copyright line. */
export function buildTxt(book: ExportData, layout: LayoutSettings, year: number): string {
  const lines: string[] = [];
  const title = book.book.title;
  const author = trimmedText(layout, "authorName");

  if (layout.showHalfTitle) lines.push("", title, "", "");
  lines.push(title.toUpperCase(), "=".repeat(title.length));
  if (layout.showTitlePage) {
    if (author !== "") lines.push("", `by ${author}`);
    lines.push("", "");
  } else {
    lines.push("");
  }

  if (layout.showCopyrightPage) {
    const custom = customCopyright(layout);
    if (custom !== null) lines.push(htmlToText(custom));
    else lines.push(...defaultCopyrightLines(layout, year));
    lines.push("", "");
  }
  const dedication = presentMatterText(layout, DEDICATION);
  if (dedication !== null) lines.push(htmlToText(dedication), "", "");
  const epigraph = presentMatterText(layout, EPIGRAPH);
  if (epigraph !== null) {
    lines.push(htmlToText(epigraph));
    const attribution = trimmedText(layout, "epigraphAttribution");
    if (attribution !== "") lines.push(`\u2014 ${attribution}`);
    lines.push("", "");
  }
  for (const matter of FOREWORD_MATTER) {
    const text = presentMatterText(layout, matter);
    if (text !== null) lines.push(matter.heading.toUpperCase(), SECTION_RULE, "", htmlToText(text), "", "");
  }
  if (layout.showTableOfContents) {
    lines.push("CONTENTS", SECTION_RULE, ...book.chapters.map((chapter) => `  ${chapter.title}`), "", "");
  }

  // Notes are numbered "[1]" at their marker, from 1 in each chapter or through the whole book.
  const model = buildBook({ title, chapters: book.chapters }, layout);
  const noteLines = (notes: readonly Note[]) => notes.map((note) => `[${note.number}] ${note.text}`);
  for (const chapter of model.chapters) {
    // Numbered by place in the book: the stored sequence starts at 0 and keeps the gaps of deletes and moves.
    lines.push("", `Chapter ${chapter.position}: ${chapter.title}`, SECTION_RULE, "");
    for (const scene of chapter.scenes) {
      const text = blocksToText(scene.blocks);
      if (text !== "") lines.push(text, "");
    }
    if (chapter.notes.length > 0) lines.push("Notes", "", ...noteLines(chapter.notes), "");
  }
  if (model.bookNotes.length > 0) lines.push("", "NOTES", SECTION_RULE, "", ...noteLines(model.bookNotes), "");

  for (const matter of BACK_MATTER) {
    const text = presentMatterText(layout, matter);
    if (text !== null) lines.push("", matter.heading.toUpperCase(), SECTION_RULE, "", htmlToText(text), "");
  }
  return lines.join("\n");
}

/** Builds the text file and saves it as "{title}.txt"; resolves with whether a file was written. */
export function exportTxt(book: ExportData, layout: LayoutSettings): Promise<boolean> {
  const text = buildTxt(book, layout, new Date().getFullYear());
  const blob = new Blob([text], { type: "text/plain;charset=utf-8" });
  return saveBlobToFile(blob, `${sanitizeFileName(book.book.title)}.txt`);
}
