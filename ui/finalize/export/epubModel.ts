// The EPUB export's reading entries and style sheet, built from the book and the layout before the
// writer packs them. Scenes and matter markup come from the book model, which sanitised them once;
// pictures come from a map of data addresses prepared beforehand, and a picture without one is left
// out, so nothing in the package can reach the network or run script.
import type { ExportData } from "../../api/records";
import { escapeHtml } from "../../shared/escapeHtml";
import { pictureSource } from "../../shared/pictureSource";
import { buildBook, layoutCalloutFrame, matterPage, scenePictureSources } from "../book/build";
import { blockToHtml, blocksToHtml, type HtmlRendering } from "../book/html";
import type { Block, BookChapter, BookModel, Note } from "../book/model";
import { getFontCSSForHtml, styleSafeLayout, type LayoutSettings } from "../layout";
import { getOrnamentPreset, getSeparatorPreset } from "../ornaments";
import { BACK_MATTER, FOREWORD_MATTER, defaultCopyrightLines, trimmedText, type MatterId } from "./matter";
import { stripXmlInvalid } from "./text";

export interface EpubEntry {
  /** The document title and the navigation's label: never empty. */
  title: string;
  content: string;
  /** From the entry's position, so no title can make a name too long or empty. */
  filename: string;
}

/** The package file of the entry at `index` (0-based). */
export function entryFileName(index: number): string {
  return `entry-${String(index + 1).padStart(3, "0")}.xhtml`;
}

/** A chapter's label where its title is blank; the page itself keeps the title as the author left it. */
export const UNTITLED_CHAPTER = "Untitled chapter";

type Entry = Omit<EpubEntry, "filename">;

/** Prepared pictures: "ornament:{id}" and "separator:{id}" give an img element, an address its data address. */
export type PictureMap = ReadonlyMap<string, string>;

// Stored values that reach CSS as keywords: anything else could end the declaration.
function alignment(value: unknown, allowed: readonly string[], fallback: string): string {
  return typeof value === "string" && allowed.includes(value) ? value : fallback;
}
const textAlignOf = (layout: LayoutSettings) =>
  alignment(layout.textAlign, ["left", "right", "center", "justify"], "left");
const headingAlignOf = (layout: LayoutSettings) =>
  alignment(layout.chapterHeaderOrnamentAlign, ["left", "right", "center"], "center");

/** The book's style sheet, led by the rules of the font files the package carries. Nothing is loaded from outside. */
export function buildEpubCss(given: LayoutSettings, fontRules: readonly string[] = []): string {
  const layout = styleSafeLayout(given);
  const r = Math.round(layout.fontSize * 0.5);
  const callout = layoutCalloutFrame(layout);
  const textAlign = textAlignOf(layout);
  const headingAlign = headingAlignOf(layout);
  const margins = `${layout.marginTop}in ${layout.marginOuter}in ${layout.marginBottom}in ${layout.marginInner + layout.bindingGutter}in`;
  const titleFont = getFontCSSForHtml(layout.chapterHeaderFontFamily);
  const decorations = [
    layout.chapterHeaderUnderline && "underline",
    layout.chapterHeaderStrikethrough && "line-through",
  ].filter(Boolean);
  const titleOrnamentMargin = { center: "0 auto", right: "0 0 0 auto", left: "0" }[headingAlign];
  const rules = [
    ...fontRules,
    `@page { margin: ${margins}; }`,
    `body { font-family: ${getFontCSSForHtml(layout.fontFamily)}; font-size: ${layout.fontSize}pt; line-height: ${layout.lineHeight}; text-align: ${textAlign}; color: #2D2A26; margin: ${margins}; padding: 0; }`,
    `p { margin: 0 0 ${r}px 0; text-align: ${textAlign} !important; }`,
    `p + p { text-indent: 1.5em; }`,
    `h1 { font-weight: bold; font-size: ${Math.round(layout.fontSize * 2)}pt; margin: ${2 * r}px 0 ${r}px 0; }`,
    `h2 { font-weight: bold; font-size: ${Math.round(layout.fontSize * 1.5)}pt; margin: ${2 * r}px 0 ${r}px 0; }`,
    `h3 { font-weight: bold; font-size: ${Math.round(layout.fontSize * 1.25)}pt; margin: ${2 * r}px 0 ${r}px 0; }`,
    `strong, b { font-weight: bold; }`,
    `em, i { font-style: italic; }`,
    `u { text-decoration: underline; }`,
    `s, del, strike { text-decoration: line-through; }`,
    `ul { list-style-type: disc; padding-left: 1.5em; margin: 0 0 ${r}px 0; }`,
    `ol { list-style-type: decimal; padding-left: 1.5em; margin: 0 0 ${r}px 0; }`,
    `li { margin: 0 0 ${Math.round(r * 0.25)}px 0; }`,
    `blockquote { border-left: 2px solid rgba(0,0,0,0.15); padding-left: 1em; font-style: italic; margin: ${r}px 0; }`,
    `.chapter-header { text-align: ${headingAlign}; margin-bottom: 2em; }`,
    `.chapter-label { color: rgba(0,0,0,0.15); font-size: 10px; text-transform: uppercase; letter-spacing: 0.3em; margin-bottom: 8px; }`,
    `.chapter-title { font-family: ${titleFont}; font-size: ${layout.chapterHeaderFontSize}pt; font-weight: ${layout.chapterHeaderBold ? "bold" : "normal"}; text-decoration: ${decorations.length > 0 ? decorations.join(" ") : "none"}; }`,
    `.scene-separator { text-align: center; margin: ${Math.round(layout.sectionSeparatorSpacing * 96)}px 0; color: rgba(0,0,0,0.3); }`,
    `.ornament { max-width: 60%; margin: 0 auto; color: rgba(0,0,0,0.6); }`,
    `.title-ornament { max-width: 80%; margin: ${titleOrnamentMargin}; color: rgba(0,0,0,0.6); }`,
  ];
  if (layout.showDropCap) {
    const size = Math.round(layout.fontSize * layout.lineHeight * layout.dropCapLines);
    rules.push(
      `p.chapter-first-para::first-letter { float: left; font-size: ${size}pt; line-height: 1; padding-right: 0.1em; font-weight: bold; }`,
    );
  }
  if (layout.firstLineSmallCaps)
    rules.push(`p.chapter-first-para::first-line { font-variant: small-caps; letter-spacing: 0.05em; }`);
  rules.push(
    `.matter-title { font-family: ${titleFont}; font-size: ${layout.chapterHeaderFontSize}pt; font-weight: bold; text-align: center; margin-bottom: 2em; }`,
    `.dedication-text { font-style: italic; text-align: center; max-width: 70%; margin: 3em auto; }`,
    `.copyright-text { font-size: ${Math.min(layout.fontSize - 2, 8)}pt; line-height: 1.4; color: rgba(0,0,0,0.5); }`,
    // The editor's page break: a new page in readers that paginate.
    `.page-break-node { page-break-after: always; break-after: page; }`,
    // Callout boxes framed and filled from the layout; a box's own colours come inline.
    `.callout-box { border: ${callout.borderWidth}px solid ${callout.borderColor}; background: ${callout.backgroundColor}; border-radius: ${callout.borderRadius}px; padding: ${callout.padding}px; margin: 0 0 ${r}px 0; }`,
    `.note-marker { font-size: 0.75em; line-height: 0; vertical-align: super; }`,
    `.notes { margin-top: 2em; font-size: 0.9em; }`,
    `.notes p { text-indent: 0; }`,
  );
  return rules.join("\n") + "\n";
}

const EPUB_MATTER: HtmlRendering = {
  noteMarker: () => "",
  rule: () => "<hr />",
  pageBreak: () => `<div class="page-break-node"></div>`,
  // Nothing is fetched while packing: a matter text keeps only a picture drawn in its own address.
  pictureSource: (src) => picture(new Map(), src),
};

/** A matter text's blocks as the entry's HTML. */
function matterHtml(blocks: readonly Block[]): string {
  return stripXmlInvalid(blocksToHtml(blocks, EPUB_MATTER));
}
const CORE_PICTURE = /^data:image\/(png|jpeg|gif)[;,]/i;
const isDataPicture = (address: string | undefined): address is string =>
  typeof address === "string" && CORE_PICTURE.test(address);

/**
 * A data address as the writer's picture source. The writer names the picture's file and media type
 * after the address's ending, which a data address lacks; the fragment gives it one and is not part
 * of what is read.
 */
export function writerSource(address: string): string {
  const type = CORE_PICTURE.exec(address)?.[1]?.toLowerCase();
  if (!type) return address;
  return `${address.replace(/#.*$/, "")}#picture.${type === "jpeg" ? "jpg" : type}`;
}

/** The picture for an address from the map, or undefined: nothing but a data address goes in. */
function picture(pictures: PictureMap, address: string | null | undefined): string | undefined {
  if (!address) return undefined;
  const inlined = pictures.get(address) ?? address;
  return isDataPicture(inlined) && pictureSource(inlined) ? writerSource(inlined) : undefined;
}

/** The matter page of `id` when the book has it and the e-book carries it: not "print-only". */
function ebookMatter(model: BookModel, id: MatterId) {
  const page = matterPage(model, id);
  return page && page.outputFlag !== "print-only" ? page : undefined;
}

function frontEntries(book: ExportData, layout: LayoutSettings, year: number, model: BookModel): Entry[] {
  const entries: Entry[] = [];
  const title = escapeHtml(stripXmlInvalid(book.book.title));
  const author = model.authorName;

  if (ebookMatter(model, "half-title")) {
    entries.push({
      title: "Half Title",
      content: `<div style="text-align:center;margin-top:40%"><div class="matter-title" style="font-weight:normal">${title}</div></div>`,
    });
  }
  if (ebookMatter(model, "title-page")) {
    const byline =
      author !== "" ? `<p style="color:rgba(0,0,0,0.6);margin-top:1em">${escapeHtml(stripXmlInvalid(author))}</p>` : "";
    entries.push({
      title: "Title Page",
      content: `<div style="text-align:center;margin-top:30%"><div class="matter-title">${title}</div>${byline}</div>`,
    });
  }
  const copyright = ebookMatter(model, "copyright");
  if (copyright) {
    const text =
      copyright.text !== ""
        ? matterHtml(copyright.blocks)
        : escapeHtml(stripXmlInvalid(defaultCopyrightLines(author, year).join("\n")));
    entries.push({
      title: "Copyright",
      content: `<div class="copyright-text" style="white-space:pre-line">${text}</div>`,
    });
  }
  const dedication = ebookMatter(model, "dedication");
  if (dedication) {
    entries.push({
      title: "Dedication",
      content: `<div class="dedication-text">${matterHtml(dedication.blocks)}</div>`,
    });
  }
  const epigraph = ebookMatter(model, "epigraph");
  if (epigraph) {
    const attribution = trimmedText(layout, "epigraphAttribution");
    const line =
      attribution !== ""
        ? `<p style="text-align:center;font-size:${layout.fontSize - 1}pt;color:rgba(0,0,0,0.5)">\u2014 ${escapeHtml(stripXmlInvalid(attribution))}</p>`
        : "";
    entries.push({
      title: "Epigraph",
      content: `<div class="dedication-text">${matterHtml(epigraph.blocks)}</div>${line}`,
    });
  }
  for (const id of FOREWORD_MATTER) {
    const page = ebookMatter(model, id);
    if (page) entries.push(headedEntry(page.heading, page.blocks));
  }
  if (ebookMatter(model, "toc")) {
    const rows = book.chapters.map((chapter) => `<p>${escapeHtml(stripXmlInvalid(chapter.title))}</p>`).join("");
    entries.push({ title: "Contents", content: `<div class="matter-title">Contents</div>${rows}` });
  }
  return entries;
}

/** A matter entry under its heading. */
function headedEntry(heading: string, blocks: readonly Block[]): Entry {
  return { title: heading, content: `<div class="matter-title">${heading}</div>${matterHtml(blocks)}` };
}

function ornamentBlock(
  layout: LayoutSettings,
  pictures: PictureMap,
  chapter: BookChapter,
  placement: "margin-bottom" | "margin-top",
): string | null {
  const ornament = layout.chapterHeaderOrnament;
  if (ornament !== "custom-image" && getOrnamentPreset(ornament)) {
    return `<div class="title-ornament" style="${placement}:16px">${pictures.get(`ornament:${ornament}`) ?? ""}</div>`;
  }
  if (ornament === "custom-image") {
    const source = picture(pictures, chapter.imageUrl) ?? picture(pictures, layout.chapterHeaderOrnamentImageUrl);
    if (!source) return null;
    const maxHeight = Math.round(layout.chapterHeaderImageMaxHeight * 96);
    return `<div style="text-align:center;${placement}:16px"><img src="${escapeHtml(source)}" alt="" style="max-height:${maxHeight}px;max-width:80%" /></div>`;
  }
  return null;
}

function separatorBlock(layout: LayoutSettings, pictures: PictureMap): string {
  if (layout.sectionSeparator === "custom-image" && layout.sectionSeparatorImageUrl) {
    const source = picture(pictures, layout.sectionSeparatorImageUrl);
    if (!source) return `<div class="scene-separator"></div>`;
    const maxHeight = Math.round(layout.sectionSeparatorHeight * 96);
    return `<div class="scene-separator"><img src="${escapeHtml(source)}" alt="" style="max-width:60%;max-height:${maxHeight}px" /></div>`;
  }
  return `<div class="scene-separator">${pictures.get(`separator:${layout.sectionSeparator}`) ?? ""}</div>`;
}

/** Where the notes of the chapter being built go, and the file each note's marker stands in. */
interface NoteBook {
  /** The file the notes of the chapter being built go to. */
  notesFile: string;
  /** The chapter file being built. */
  chapterFile: string;
  notes: { number: number; text: string; from: string }[];
}

function noteMarker(notes: NoteBook, number: number): string {
  return `<sup class="note-marker"><a id="noteref-${number}" href="${notes.notesFile}#note-${number}">${number}</a></sup>`;
}

function notesBlock(notes: NoteBook["notes"], here: string): string {
  const items = notes.map(
    (note) =>
      `<p id="note-${note.number}"><a href="${note.from === here ? "" : note.from}#noteref-${note.number}">${note.number}.</a> ${escapeHtml(stripXmlInvalid(note.text))}</p>`,
  );
  return `<div class="notes">${items.join("")}</div>`;
}

function chapterEntry(
  chapter: BookChapter,
  placedNotes: readonly Note[],
  layout: LayoutSettings,
  pictures: PictureMap,
  notes: NoteBook,
): Entry {
  const position = layout.chapterHeaderImagePosition;
  const parts = [`<div class="chapter-header">`];
  const above = position === "above-title" ? ornamentBlock(layout, pictures, chapter, "margin-bottom") : null;
  const below = position === "below-title" ? ornamentBlock(layout, pictures, chapter, "margin-top") : null;
  const hasOrnament = ornamentBlock(layout, pictures, chapter, "margin-top") !== null;
  if (above) parts.push(above);
  if (layout.showChapterLabel) parts.push(`<div class="chapter-label">Chapter</div>`);
  parts.push(`<div class="chapter-title">${escapeHtml(stripXmlInvalid(chapter.title))}</div>`);
  if (below) parts.push(below);
  else if (!hasOrnament && layout.showChapterTitleLine) {
    parts.push(`<div style="width:48px;height:1px;background:rgba(0,0,0,0.15);margin:16px auto 0"></div>`);
  }
  parts.push(`</div>`);

  const rendering: HtmlRendering = {
    ...EPUB_MATTER,
    // A scene's picture goes in as the data address prepared for it, or not at all.
    pictureSource: (src) => picture(pictures, src),
    noteMarker: (number) => {
      const note = placedNotes[number - 1];
      if (note) notes.notes.push({ number, text: note.text, from: notes.chapterFile });
      return noteMarker(notes, number);
    },
  };
  const markFirst = layout.showDropCap || layout.firstLineSmallCaps;
  let firstMarked = !markFirst;
  const firstNote = notes.notes.length;
  chapter.scenes
    .filter((scene) => scene.blocks.length > 0)
    .forEach((scene, index) => {
      if (index > 0 && layout.sectionSeparator !== "none") parts.push(separatorBlock(layout, pictures));
      const html = scene.blocks.map((block, at) => {
        // The drop cap or small capitals go on the chapter's opening paragraph.
        const opening = !firstMarked && at === scene.blocks.findIndex((each) => each.kind !== "pageBreak");
        if (opening) firstMarked = true;
        return blockToHtml(block, rendering, opening && block.kind === "paragraph" ? "chapter-first-para" : undefined);
      });
      parts.push(stripXmlInvalid(html.join("")));
    });
  if (notes.notesFile === notes.chapterFile && notes.notes.length > firstNote) {
    parts.push(notesBlock(notes.notes.slice(firstNote), notes.chapterFile));
  }
  const title = stripXmlInvalid(chapter.title).trim();
  return { title: title === "" ? UNTITLED_CHAPTER : title, content: parts.join("") };
}

function backEntries(model: BookModel): Entry[] {
  return BACK_MATTER.map((id) => ebookMatter(model, id))
    .filter((page) => page !== undefined)
    .map((page) => headedEntry(page.heading, page.blocks));
}

/**
 * Front matter, one entry per chapter, the book's notes when they go to its end, back matter, in
 * that fixed order; each entry's file named after its position.
 */
export function buildEpubEntries(
  book: ExportData,
  layout: LayoutSettings,
  pictures: PictureMap,
  year: number,
  model: BookModel = buildBook(book, layout),
): EpubEntry[] {
  const entries: Entry[] = frontEntries(book, layout, year, model);
  const bookEnd = model.notePlacement === "book-end";
  const notesFile = entryFileName(entries.length + model.chapters.length);
  const notes: NoteBook = { notesFile, chapterFile: "", notes: [] };
  for (const chapter of model.chapters) {
    notes.chapterFile = entryFileName(entries.length);
    notes.notesFile = bookEnd ? notesFile : notes.chapterFile;
    if (!bookEnd) notes.notes = [];
    entries.push(chapterEntry(chapter, bookEnd ? model.bookNotes : chapter.notes, layout, pictures, notes));
  }
  if (bookEnd && notes.notes.length > 0) {
    entries.push({
      title: "Notes",
      content: `<div class="matter-title">Notes</div>${notesBlock(notes.notes, notesFile)}`,
    });
  }
  entries.push(...backEntries(model));
  return entries.map((entry, index) => ({ ...entry, filename: entryFileName(index) }));
}

/** What has to be prepared before the entries: catalogue drawings and the addresses of pictures. */
export function pictureRequests(
  book: ExportData,
  layout: LayoutSettings,
  model: BookModel = buildBook(book, layout),
): { ornament?: string; separator?: string; addresses: string[] } {
  const requests: { ornament?: string; separator?: string; addresses: string[] } = { addresses: [] };
  const ornament = layout.chapterHeaderOrnament;
  if (ornament !== "none" && ornament !== "custom-image" && getOrnamentPreset(ornament)) requests.ornament = ornament;
  const separator = layout.sectionSeparator;
  if (separator !== "none" && separator !== "custom-image" && getSeparatorPreset(separator))
    requests.separator = separator;
  if (ornament === "custom-image") {
    if (layout.chapterHeaderOrnamentImageUrl) requests.addresses.push(layout.chapterHeaderOrnamentImageUrl);
    for (const chapter of book.chapters) if (chapter.image_url) requests.addresses.push(chapter.image_url);
  }
  if (separator === "custom-image" && layout.sectionSeparatorImageUrl)
    requests.addresses.push(layout.sectionSeparatorImageUrl);
  requests.addresses.push(...scenePictureSources(model));
  requests.addresses = [...new Set(requests.addresses)];
  return requests;
}
