// The plain-text export: a title block, the front matter that is switched on, every chapter under
// an underlined heading with its scenes' text, the back matter. UTF-8, line feeds, no byte-order mark.
import type { ExportData } from "../../api/records";
import { saveBlobToFile } from "../../api/saveFile";
import type { LayoutSettings } from "../layout";
import { BACK_MATTER, FOREWORD_MATTER, defaultCopyrightLines, trimmedText, type MatterId } from "./matter";
import { buildBook, matterPage } from "../book/build";
import type { Note } from "../book/model";
import { blocksToText } from "../book/text";
import { sanitizeFileName } from "./text";

const SECTION_RULE = "-".repeat(40);

/** The whole text file; `year` fills the default copyright line. */
export function buildTxt(book: ExportData, layout: LayoutSettings, year: number): string {
  const lines: string[] = [];
  const title = book.book.title;
  const model = buildBook(book, layout);
  const author = model.authorName;
  // A matter page the book has with a text of the author's, that text as plain lines.
  const matter = (id: MatterId) => {
    const page = matterPage(model, id);
    return page && page.text !== "" ? { heading: page.heading.toUpperCase(), text: blocksToText(page.blocks) } : null;
  };

  if (layout.showHalfTitle) lines.push("", title, "", "");
  lines.push(title.toUpperCase(), "=".repeat(title.length));
  if (layout.showTitlePage) {
    if (author !== "") lines.push("", `by ${author}`);
    lines.push("", "");
  } else {
    lines.push("");
  }

  if (matterPage(model, "copyright")) {
    const custom = matter("copyright");
    if (custom !== null) lines.push(custom.text);
    else lines.push(...defaultCopyrightLines(author, year));
    lines.push("", "");
  }
  const dedication = matter("dedication");
  if (dedication !== null) lines.push(dedication.text, "", "");
  const epigraph = matter("epigraph");
  if (epigraph !== null) {
    lines.push(epigraph.text);
    const attribution = trimmedText(layout, "epigraphAttribution");
    if (attribution !== "") lines.push(`\u2014 ${attribution}`);
    lines.push("", "");
  }
  for (const id of FOREWORD_MATTER) {
    const page = matter(id);
    if (page !== null) lines.push(page.heading, SECTION_RULE, "", page.text, "", "");
  }
  if (layout.showTableOfContents) {
    lines.push("CONTENTS", SECTION_RULE, ...book.chapters.map((chapter) => `  ${chapter.title}`), "", "");
  }

  // Notes are numbered "[1]" at their marker, from 1 in each chapter or through the whole book.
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

  for (const id of BACK_MATTER) {
    const page = matter(id);
    if (page !== null) lines.push("", page.heading, SECTION_RULE, "", page.text, "");
  }
  return lines.join("\n");
}

/** Builds the text file and saves it as "{title}.txt"; resolves with whether a file was written. */
export function exportTxt(book: ExportData, layout: LayoutSettings): Promise<boolean> {
  const text = buildTxt(book, layout, new Date().getFullYear());
  const blob = new Blob([text], { type: "text/plain;charset=utf-8" });
  return saveBlobToFile(blob, `${sanitizeFileName(book.book.title)}.txt`);
}
