// The DOCX export as plain blocks, before the writer turns them into its objects: sections with
// page geometry, start type, header and footer, each holding paragraphs of runs. Lengths are twips
// (1440 an inch), sizes half-points, pictures pixels (96 an inch). The scenes come from the book
// model; pictures in them are read beforehand and handed in by address.
import type { ExportData } from "../../api/records";
import { pictureSource } from "../../shared/pictureSource";
import { isUploadsPictureAddress } from "../../shared/sanitize";
import { buildBook, matterPage, scenePictureSources } from "../book/build";
import type {
  Alignment as BlockAlignment,
  Block,
  BookChapter,
  BookModel,
  CalloutFrame,
  Inline,
  Note,
} from "../book/model";
import type { LayoutSettings } from "../layout";
import { linePitchPx, paragraphGapPx } from "../pagination/geometry";
import { TEXT_BULLET, TEXT_RULE } from "../book/text";
import { BACK_MATTER, FOREWORD_MATTER, defaultCopyrightLines, trimmedText, type MatterId } from "./matter";
import type { PictureHeader } from "./pictureHeader";
import { stripXmlInvalid } from "./text";

export type Alignment = "left" | "center" | "right" | "justified";

export interface RunBlock {
  text: string;
  font: string;
  /** Half-points. */
  size: number;
  bold?: boolean;
  italics?: boolean;
  underline?: boolean;
  strike?: boolean;
  allCaps?: boolean;
  color?: string;
  /** A line break before the text. */
  breakBefore?: boolean;
  /** The current page number field instead of text. */
  pageNumber?: boolean;
  /** Raised above the line, as a note's number. */
  superscript?: boolean;
  /** A picture instead of text, drawn at this size. */
  picture?: PlacedPicture;
}

/** A picture of a scene, read beforehand: its type and size from its header, and its bytes. */
export interface DocxPicture extends PictureHeader {
  data: Uint8Array;
}

/** The pictures read for the scenes, by the address the scene text gives. */
export type DocxPictureMap = ReadonlyMap<string, DocxPicture>;

export interface PlacedPicture {
  source: DocxPicture;
  /** Pixels on the page. */
  width: number;
  height: number;
  /** The text alternative; "" for none. */
  alt: string;
}

/** Places the picture at `address` in a paragraph indented by `indent` twips, or undefined to leave it out. */
export type PlacePicture = (address: string, alt: string, indent: number) => PlacedPicture | undefined;

/** A callout box's frame and fill, as six-digit hex colours. */
export interface BoxBlock {
  border: string;
  fill?: string;
}

/** Where a list item's paragraph is in the document's numbering: its list, and how deep it is nested. */
export interface ListNumbering {
  ordered: boolean;
  /** 0 for a list in the text, one more for each list it stands in. */
  level: number;
  /** The list's own number in the document: each list counts from 1. */
  instance: number;
}

export interface ParagraphBlock {
  runs: RunBlock[];
  alignment?: Alignment;
  before?: number;
  after?: number;
  /** 240ths of a line; with a rule, twips: exactly that, or at least that. */
  line?: number;
  lineRule?: "exact" | "atLeast";
  indentLeft?: number;
  /** The first line starts this many twips left of the indent: where a list item's marker stands. */
  indentHanging?: number;
  /** The first paragraph of a list item: its marker is the numbering's. */
  list?: ListNumbering;
  heading?: 1 | 2 | 3;
  /** A paragraph holding only a page break. */
  pageBreak?: boolean;
  /** Framed and filled as a callout box; neighbours with the same box share one frame. */
  box?: BoxBlock;
  /**
   * A body paragraph of the scene text, through the styles part: "body" carries the layout's
   * first-line indent, "bodyFirst" (the first after a heading, separator or other block) none.
   */
  style?: "body" | "bodyFirst";
}

export interface PageGeometry {
  width: number;
  height: number;
  top: number;
  bottom: number;
  inside: number;
  outside: number;
}

export interface SectionBlock {
  /** "notes": the book's notes, when the layout puts them at its end. */
  kind: "front" | "chapter" | "notes" | "back";
  start?: "nextPage" | "oddPage";
  /** The section's first page goes without the running head (a chapter's opening page). */
  firstPageHeader?: ParagraphBlock[];
  /** Undefined: the section has none of its own; an empty list: an explicitly empty one. */
  header?: ParagraphBlock[];
  footer?: ParagraphBlock[];
  paragraphs: ParagraphBlock[];
}

export interface DocxPlan {
  page: PageGeometry;
  /** The body text's first-line indent in twips, as the print pages indent a paragraph after another. */
  firstLineIndent: number;
  /** The body's face and size (half-points), which list markers are drawn in. */
  bodyFont: string;
  bodySize: number;
  sections: SectionBlock[];
}

const twips = (inches: number) => Math.round(inches * 1440);
const TWIPS_PER_PIXEL = 15;
const halfPoints = (points: number) => Math.max(1, Math.round(points * 2));
const PAGE_BREAK: ParagraphBlock = Object.freeze({ runs: [], pageBreak: true }) as ParagraphBlock;
// Where the front matter starts a new section on a right-hand page (the title page's).
const RIGHT_HAND_START: ParagraphBlock = Object.freeze({ runs: [] }) as ParagraphBlock;

/** The text of a scene separator in the document. */
export function separatorGlyph(id: string): string {
  switch (id) {
    case "asterism":
      return "\u2042";
    case "three-dots":
      return "\u2022 \u2022 \u2022";
    case "simple-line":
    case "double-line":
      return "\u2014\u2014\u2014";
    case "diamond":
      return "\u25C7";
    case "star":
      return "\u2605";
    case "flourish":
    case "floral":
    case "wave":
    case "chevron":
      return "~";
    default:
      return "* * *";
  }
}

const CALLOUT_BORDER = "2D2A26";

function hexByte(value: number): string {
  return Math.max(0, Math.min(255, Math.round(value)))
    .toString(16)
    .padStart(2, "0")
    .toUpperCase();
}

/**
 * A stored colour as six hex digits: "#rgb", "#rrggbb" and rgb()/rgba() (a translucent colour
 * blended onto white paper); undefined for transparent and anything else.
 */
export function hexColour(value: string | null): string | undefined {
  const text = (value ?? "").trim().toLowerCase();
  const short = /^#([0-9a-f])([0-9a-f])([0-9a-f])$/.exec(text);
  if (short) return (short[1] + short[1] + short[2] + short[2] + short[3] + short[3]).toUpperCase();
  const long = /^#([0-9a-f]{6})$/.exec(text);
  if (long) return long[1].toUpperCase();
  const rgb = /^rgba?\(\s*([\d.]+)\s*,\s*([\d.]+)\s*,\s*([\d.]+)\s*(?:,\s*([\d.]+)\s*)?\)$/.exec(text);
  if (!rgb) return undefined;
  const alpha = rgb[4] === undefined ? 1 : Math.min(1, Number(rgb[4]));
  if (!(alpha > 0)) return undefined;
  return [rgb[1], rgb[2], rgb[3]].map((channel) => hexByte(Number(channel) * alpha + 255 * (1 - alpha))).join("");
}

function calloutBox(frame: CalloutFrame): BoxBlock {
  const fill = hexColour(frame.backgroundColor);
  return { border: hexColour(frame.borderColor) ?? CALLOUT_BORDER, ...(fill ? { fill } : {}) };
}

/**
 * Whether the document carries a picture of this address: a file the app stored in the uploads
 * folder, or a data address of the kind the app makes. Nothing else is read.
 */
export function isCarriedPictureAddress(address: string): boolean {
  return isUploadsPictureAddress(address) || (/^data:/i.test(address) && pictureSource(address) !== null);
}

/** Every picture address of the book's scenes that the document would carry, each once, in reading order. */
export function docxPictureAddresses(book: BookModel): string[] {
  return [...new Set(scenePictureSources(book).filter(isCarriedPictureAddress))];
}

/** A picture's size scaled down, keeping its proportions, to fit the box; a smaller one keeps its own. */
export function fitPicture(
  width: number,
  height: number,
  maxWidth: number,
  maxHeight: number,
): { width: number; height: number } {
  const scale = Math.min(1, Math.max(1, maxWidth) / width, Math.max(1, maxHeight) / height);
  return { width: Math.max(1, Math.round(width * scale)), height: Math.max(1, Math.round(height * scale)) };
}

/** One run's text: no characters the document may not hold, line feeds as the spaces HTML shows. */
function runText(text: string): string {
  return stripXmlInvalid(text).replace(/[\r\n\t]+/g, " ");
}

/** A separator's band in twips: the space above and below it, and the height of its line. */
export interface SeparatorSpacing {
  spacing: number;
  height: number;
}

/** What a scene's paragraphs are written with: the body's type, and where notes and pictures go. */
export interface DocxBody {
  font: string;
  /** Half-points. */
  size: number;
  lineHeight: number;
  textAlign: string;
  /** A new list's instance, unique in the document, so that every list counts from 1. */
  nextList?: () => number;
  placePicture?: PlacePicture;
  ruleText?: string;
  /** The author's rule takes the layout's separator band; without it, one line. */
  ruleSpacing?: SeparatorSpacing;
}

/**
 * The body's line pitch and the space under a paragraph in twips, as the print pages set them in
 * whole pixels, so a word processor fills a page with as many lines as the print preview.
 */
function bodySpacing(points: number, lineHeight: number): { line: number; after: number } {
  return {
    line: Math.max(1, linePitchPx(points, lineHeight)) * TWIPS_PER_PIXEL,
    after: paragraphGapPx(points) * TWIPS_PER_PIXEL,
  };
}

/** A separator paragraph's spacing: its band as the print pages leave it, the glyph centred on its line. */
function separatorProperties(spacing: SeparatorSpacing): Omit<ParagraphBlock, "runs"> {
  return {
    alignment: "center",
    before: spacing.spacing,
    after: spacing.spacing,
    line: Math.max(1, spacing.height),
    lineRule: "exact",
  };
}

const ALIGNMENT_OF: Readonly<Record<BlockAlignment, Alignment>> = {
  left: "left",
  center: "center",
  right: "right",
  justify: "justified",
};

// Room a list leaves for its markers, in ems, as the print pages indent a list.
const LIST_INDENT_EM = { bullet: 1.5, ordered: 2 } as const;

/**
 * The paragraphs of one scene's blocks: a paragraph, heading or list item each one paragraph (line
 * breaks a new line in it), a block quote's paragraphs indented, a callout box's framed. A paragraph
 * without text is left out; the page break becomes a page-break paragraph, the author's rule a
 * centred separator paragraph, a note marker its number raised, and a picture what `placePicture`
 * makes of it (left out when it makes nothing). A list item's first paragraph carries the list's
 * numbering, its marker in the indent; nested lists are indented under their item.
 */
export function blocksToDocxParagraphs(blocks: readonly Block[], body: DocxBody): ParagraphBlock[] {
  const { font, lineHeight, textAlign } = body;
  let lists = 0;
  const nextList = body.nextList ?? (() => (lists += 1));
  const placePicture = body.placePicture ?? (() => undefined);
  const ruleText = body.ruleText ?? separatorGlyph("blank-line");
  const size = Math.max(1, Math.round(body.size));
  // An em of the body's size in twips (a half-point is ten twips).
  const em = size * 10;
  const shared: Omit<ParagraphBlock, "runs"> = {
    alignment: textAlign === "justify" ? "justified" : "left",
    ...bodySpacing(size / 2, lineHeight),
    lineRule: "exact",
  };
  // A heading's lines follow its own size; a line holding a picture grows to hold it.
  const headingLines = { line: Math.round(lineHeight * 240), lineRule: undefined };
  const pictureLines = (paragraph: ParagraphBlock): ParagraphBlock =>
    paragraph.runs.some((run) => run.picture) ? { ...paragraph, lineRule: "atLeast" } : paragraph;
  const out: ParagraphBlock[] = [];
  const hasText = (paragraph: ParagraphBlock) =>
    paragraph.runs.some((run) => run.text.trim() !== "" || run.picture !== undefined);
  const pictureRun = (src: string, alt: string, indent: number): RunBlock | undefined => {
    const picture = placePicture(src, runText(alt).trim(), indent);
    return picture ? { text: "", font, size, picture } : undefined;
  };
  const runsOf = (inlines: readonly Inline[], indent: number): RunBlock[] => {
    const runs: RunBlock[] = [];
    let pendingBreak = false;
    const push = (run: RunBlock) => {
      if (pendingBreak) run.breakBefore = true;
      pendingBreak = false;
      runs.push(run);
    };
    for (const inline of inlines) {
      if (inline.kind === "lineBreak") {
        if (runs.length > 0) pendingBreak = true;
      } else if (inline.kind === "noteRef") {
        push({ text: String(inline.number), font, size, superscript: true });
      } else if (inline.kind === "picture") {
        const run = pictureRun(inline.src, inline.alt, indent);
        if (run) push(run);
      } else {
        const text = runText(inline.text);
        if (text === "") continue;
        const run: RunBlock = { text, font, size };
        if (inline.marks.bold) run.bold = true;
        if (inline.marks.italic) run.italics = true;
        if (inline.marks.underline) run.underline = true;
        if (inline.marks.strike) run.strike = true;
        push(run);
      }
    }
    return runs;
  };
  // The marker of the list item being written, until its first paragraph with text takes it.
  let marker: { list: ListNumbering; hanging: number } | null = null;
  const add = (paragraph: ParagraphBlock) => {
    if (!hasText(paragraph)) return;
    if (marker) {
      paragraph = { ...paragraph, list: marker.list, indentHanging: marker.hanging };
      marker = null;
    }
    out.push(pictureLines(paragraph));
  };
  const aligned = (align: BlockAlignment | undefined) => (align ? { alignment: ALIGNMENT_OF[align] } : {});
  const walk = (list: readonly Block[], properties: Omit<ParagraphBlock, "runs">, depth: number) => {
    const indent = properties.indentLeft ?? 0;
    for (const block of list) {
      switch (block.kind) {
        case "paragraph": {
          // Only the scene's own paragraphs are body text; those in a quote, list or box keep their form.
          const body = list === blocks ? { style: "body" as const } : {};
          add({ ...properties, ...aligned(block.align), ...body, runs: runsOf(block.inlines, indent) });
          break;
        }
        case "heading":
          add({
            ...properties,
            ...headingLines,
            ...aligned(block.align),
            ...(block.level <= 3 ? { heading: block.level as 1 | 2 | 3 } : {}),
            runs: runsOf(block.inlines, indent),
          });
          break;
        case "quote":
          walk(block.blocks, { ...properties, indentLeft: indent + 720 }, depth);
          break;
        case "list": {
          const hanging = Math.round(LIST_INDENT_EM[block.ordered ? "ordered" : "bullet"] * em);
          const instance = nextList();
          for (const item of block.items) {
            marker = { list: { ordered: block.ordered, level: Math.min(depth, 8), instance }, hanging };
            walk(item, { ...properties, indentLeft: indent + hanging }, depth + 1);
            marker = null;
          }
          break;
        }
        case "code":
          add({ ...properties, runs: [{ text: runText(block.text), font, size }] });
          break;
        case "rule":
          // The author's scene-break rule: a centred separator paragraph, as between scenes.
          out.push({
            ...(body.ruleSpacing
              ? separatorProperties(body.ruleSpacing)
              : { ...shared, alignment: "center" as const, after: 0 }),
            runs: [{ text: ruleText, font, size, color: "999999" }],
          });
          break;
        case "pageBreak":
          out.push({ ...PAGE_BREAK });
          break;
        case "callout":
          walk(block.blocks, { ...properties, box: calloutBox(block.frame) }, depth);
          break;
        case "picture": {
          const run = pictureRun(block.src, block.alt, indent);
          if (run) add({ ...properties, runs: [run] });
          break;
        }
      }
    }
  };
  walk(blocks, shared, 0);
  return out;
}

/**
 * A matter text's lines as the plain text lays them out: a paragraph, heading or list item each a
 * line, cut at its line breaks, a list item's first opened by its marker, and an empty line between
 * the paragraphs of a text typed without markup.
 */
function matterLines(blocks: readonly Block[]): Inline[][] {
  const lines: Inline[][] = [];
  const walk = (list: readonly Block[]) =>
    list.forEach((block, index) => {
      const previous = list[index - 1];
      if (block.kind === "paragraph" && block.loose && previous?.kind === "paragraph" && previous.loose) lines.push([]);
      switch (block.kind) {
        case "paragraph":
        case "heading": {
          let line: Inline[] = [];
          for (const inline of block.inlines) {
            if (inline.kind !== "lineBreak") {
              line.push(inline);
            } else {
              lines.push(line);
              line = [];
            }
          }
          lines.push(line);
          break;
        }
        case "quote":
        case "callout":
          walk(block.blocks);
          break;
        case "list":
          block.items.forEach((item, number) => {
            const first = lines.length;
            walk(item);
            // The marker the print pages draw, as the plain text writes it.
            const marker = block.ordered ? `${number + 1}.` : TEXT_BULLET;
            lines[first]?.unshift({ kind: "text", text: `${marker} `, marks: {} });
          });
          break;
        case "code":
          for (const text of block.text.split("\n")) lines.push([{ kind: "text", text, marks: {} }]);
          break;
        case "rule":
          lines.push([{ kind: "text", text: TEXT_RULE, marks: {} }]);
          break;
        default:
          // A matter page has no page breaks, and its pictures are not carried.
          break;
      }
    });
  walk(blocks);
  return lines;
}

/** A line's runs, each with its own emphasis over what `run` gives them all; the line's ends trimmed. */
function lineRuns(line: readonly Inline[], run: Omit<RunBlock, "text">): RunBlock[] {
  const runs: RunBlock[] = [];
  for (const inline of line) {
    if (inline.kind !== "text") continue;
    const made: RunBlock = { ...run, text: runText(inline.text) };
    if (inline.marks.bold) made.bold = true;
    if (inline.marks.italic) made.italics = true;
    if (inline.marks.underline) made.underline = true;
    if (inline.marks.strike) made.strike = true;
    runs.push(made);
  }
  if (runs.length > 0) {
    runs[0].text = runs[0].text.trimStart();
    runs[runs.length - 1].text = runs[runs.length - 1].text.trimEnd();
  }
  return runs.filter((made) => made.text !== "");
}

/** A matter text in one paragraph: each line after the first opens with a line break, an empty one too. */
function linesAsRuns(blocks: readonly Block[], run: Omit<RunBlock, "text">): RunBlock[] {
  return matterLines(blocks).flatMap((line, index) => {
    const runs = lineRuns(line, run);
    if (index === 0) return runs;
    if (runs.length === 0) return [{ ...run, text: "", breakBefore: true }];
    runs[0].breakBefore = true;
    return runs;
  });
}

function headingParagraph(text: string, layout: LayoutSettings, before: number | undefined = 2880): ParagraphBlock {
  return {
    alignment: "center",
    ...(before === undefined ? {} : { before }),
    after: 480,
    runs: [
      {
        text: runText(text),
        bold: true,
        font: layout.chapterHeaderFontFamily,
        size: halfPoints(layout.chapterHeaderFontSize),
      },
    ],
  };
}

function bodyLineParagraphs(blocks: readonly Block[], layout: LayoutSettings): ParagraphBlock[] {
  const size = halfPoints(layout.fontSize);
  return matterLines(blocks).map((line) => ({ after: 120, runs: lineRuns(line, { font: layout.fontFamily, size }) }));
}

/** The blocks of a matter page the book has with a text of the author's; null for none. */
function matterBlocks(model: BookModel, id: MatterId): Block[] | null {
  const page = matterPage(model, id);
  return page && page.text !== "" ? page.blocks : null;
}

function frontMatter(book: ExportData, layout: LayoutSettings, year: number, model: BookModel): ParagraphBlock[] {
  const out: ParagraphBlock[] = [];
  const title = book.book.title;
  const body = layout.fontFamily;
  const f2 = halfPoints(layout.fontSize);
  const author = model.authorName;

  if (layout.showHalfTitle) {
    const size = halfPoints(Math.round(layout.chapterHeaderFontSize * 1.2));
    out.push(
      {
        alignment: "center",
        before: 4320,
        runs: [{ text: runText(title), font: layout.chapterHeaderFontFamily, size }],
      },
      PAGE_BREAK,
    );
  }
  if (layout.showTitlePage) {
    const size = halfPoints(Math.round(layout.chapterHeaderFontSize * 1.5));
    if (out.length > 0) out.push(RIGHT_HAND_START);
    out.push({
      alignment: "center",
      before: 3600,
      runs: [{ text: runText(title), bold: true, font: layout.chapterHeaderFontFamily, size }],
    });
    if (author !== "")
      out.push({
        alignment: "center",
        before: 480,
        runs: [{ text: runText(author), font: body, size: f2, color: "666666" }],
      });
    out.push(PAGE_BREAK);
  }
  if (matterPage(model, "copyright")) {
    const custom = matterBlocks(model, "copyright");
    const size = halfPoints(Math.min(layout.fontSize - 2, 8));
    const run = { font: body, size, color: "666666" };
    const lines = custom
      ? matterLines(custom).map((line) => lineRuns(line, run))
      : defaultCopyrightLines(author, year).map((line) => (line === "" ? [] : [{ ...run, text: runText(line) }]));
    for (const runs of lines) out.push({ alignment: "left", runs });
    out.push(PAGE_BREAK);
  }
  const dedication = matterBlocks(model, "dedication");
  if (dedication !== null) {
    out.push(
      {
        alignment: "center",
        before: 4320,
        runs: linesAsRuns(dedication, { italics: true, font: body, size: f2 }),
      },
      PAGE_BREAK,
    );
  }
  const epigraph = matterBlocks(model, "epigraph");
  if (epigraph !== null) {
    out.push({
      alignment: "center",
      before: 4320,
      runs: linesAsRuns(epigraph, { italics: true, font: body, size: f2 }),
    });
    const attribution = trimmedText(layout, "epigraphAttribution");
    if (attribution !== "") {
      const size = halfPoints(layout.fontSize - 1);
      out.push({
        alignment: "center",
        before: 240,
        runs: [{ text: runText(`\u2014 ${attribution}`), font: body, size, color: "999999" }],
      });
    }
    out.push(PAGE_BREAK);
  }
  for (const id of FOREWORD_MATTER) {
    const blocks = matterBlocks(model, id);
    if (blocks === null) continue;
    out.push(
      headingParagraph(matterPage(model, id)!.heading, layout),
      ...bodyLineParagraphs(blocks, layout),
      PAGE_BREAK,
    );
  }
  if (layout.showTableOfContents) {
    out.push(headingParagraph("Contents", layout, undefined));
    for (const chapter of book.chapters)
      out.push({ after: 120, runs: [{ text: runText(chapter.title), font: body, size: f2 }] });
    out.push(PAGE_BREAK);
  }
  return out;
}

function headingAlignment(layout: LayoutSettings): Alignment {
  if (layout.chapterHeaderOrnamentAlign === "left") return "left";
  if (layout.chapterHeaderOrnamentAlign === "right") return "right";
  return "center";
}

/** A chapter's heading: its label, its title, and a page break when the heading has a page of its own. */
function chapterHeading(title: string, layout: LayoutSettings): ParagraphBlock[] {
  const out: ParagraphBlock[] = [];
  const alignment = headingAlignment(layout);
  const spaceTop = twips(layout.chapterHeaderSpaceTop);
  if (layout.showChapterLabel) {
    out.push({
      alignment,
      before: spaceTop,
      runs: [{ text: "Chapter", font: layout.chapterHeaderFontFamily, size: 18, color: "CCCCCC", allCaps: true }],
    });
  }
  const titleRun: RunBlock = {
    text: runText(title),
    font: layout.chapterHeaderFontFamily,
    size: halfPoints(layout.chapterHeaderFontSize),
  };
  if (layout.chapterHeaderBold) titleRun.bold = true;
  if (layout.chapterHeaderUnderline) titleRun.underline = true;
  if (layout.chapterHeaderStrikethrough) titleRun.strike = true;
  out.push({
    alignment,
    before: layout.showChapterLabel ? 160 : spaceTop,
    after: twips(layout.chapterHeaderSpaceBottom),
    heading: 1,
    runs: [titleRun],
  });
  if (layout.chapterHeaderOwnPage) out.push(PAGE_BREAK);
  return out;
}

/**
 * The numbered notes as the print pages set them, in the body's face and size: each note's number
 * raised before its text, under a "Notes" line when they follow a chapter's text.
 */
function noteParagraphs(notes: readonly Note[], layout: LayoutSettings, heading: boolean): ParagraphBlock[] {
  if (notes.length === 0) return [];
  const font = layout.fontFamily;
  const size = halfPoints(layout.fontSize);
  const { line, after } = bodySpacing(layout.fontSize, layout.lineHeight);
  const out: ParagraphBlock[] = [];
  if (heading)
    out.push({
      alignment: "left",
      before: after,
      after,
      line,
      lineRule: "exact",
      runs: [{ text: "Notes", font, size }],
    });
  for (const note of notes) {
    out.push({
      alignment: "left",
      after: Math.round(after / 2 / TWIPS_PER_PIXEL) * TWIPS_PER_PIXEL,
      line,
      lineRule: "exact",
      runs: [
        { text: String(note.number), font, size, superscript: true },
        { text: ` ${runText(note.text)}`, font, size },
      ],
    });
  }
  return out;
}

function chapterParagraphs(
  chapter: BookChapter,
  layout: LayoutSettings,
  placePicture: PlacePicture,
  nextList: () => number,
): ParagraphBlock[] {
  const out = chapterHeading(chapter.title, layout);
  const f2 = halfPoints(layout.fontSize);
  // The band the print pages leave for a separator: its height and the space above and below.
  const separator: SeparatorSpacing = {
    spacing: twips(layout.sectionSeparatorSpacing),
    height: twips(layout.sectionSeparatorHeight),
  };
  let shown = 0;
  const body: DocxBody = {
    font: layout.fontFamily,
    size: f2,
    lineHeight: layout.lineHeight,
    textAlign: layout.textAlign,
    nextList,
    placePicture,
    ruleText: separatorGlyph(layout.sectionSeparator === "none" ? "blank-line" : layout.sectionSeparator),
    ...(layout.sectionSeparator === "none" ? {} : { ruleSpacing: separator }),
  };
  for (const scene of chapter.scenes) {
    const paragraphs = blocksToDocxParagraphs(scene.blocks, body);
    // A scene with nothing to show gets no separator of its own.
    if (paragraphs.length === 0) continue;
    if (shown++ > 0) {
      if (layout.sceneStartsNewPage) out.push(PAGE_BREAK);
      if (layout.sectionSeparator !== "none") {
        out.push({
          ...separatorProperties(separator),
          runs: [{ text: separatorGlyph(layout.sectionSeparator), font: layout.fontFamily, size: f2, color: "999999" }],
        });
      }
    }
    out.push(...paragraphs);
  }
  // As in print, the notes follow a chapter that has text.
  if (shown > 0) out.push(...noteParagraphs(chapter.notes, layout, true));
  return withBodyIndents(out);
}

// As on the printed page, a body paragraph is indented only where it follows another.
function withBodyIndents(paragraphs: ParagraphBlock[]): ParagraphBlock[] {
  return paragraphs.map((paragraph, index) => {
    if (!paragraph.style) return paragraph;
    const previous = paragraphs[index - 1]?.style;
    return { ...paragraph, style: previous ? "body" : "bodyFirst" };
  });
}

function runningHead(title: string, layout: LayoutSettings): ParagraphBlock {
  const font = layout.runningHeaderFontFamily || layout.fontFamily;
  return {
    alignment: "center",
    runs: [
      {
        text: runText(title.toUpperCase()),
        font,
        size: halfPoints(layout.runningHeaderFontSize),
        color: "999999",
      },
    ],
  };
}

function pageNumber(layout: LayoutSettings): ParagraphBlock {
  const font = layout.pageNumberFontFamily || layout.fontFamily;
  return {
    alignment: layout.pageNumberPosition === "bottom-center" ? "center" : "right",
    runs: [{ text: "", pageNumber: true, font, size: halfPoints(layout.pageNumberFontSize), color: "999999" }],
  };
}

function backMatter(layout: LayoutSettings, model: BookModel): ParagraphBlock[] {
  const out: ParagraphBlock[] = [];
  for (const id of BACK_MATTER) {
    const blocks = matterBlocks(model, id);
    if (blocks === null) continue;
    if (out.length > 0) out.push(PAGE_BREAK);
    out.push(headingParagraph(matterPage(model, id)!.heading, layout), ...bodyLineParagraphs(blocks, layout));
  }
  return out;
}

// A page break right before a section break would leave a blank page: the new section starts a
// page of its own anyway.
function withoutTrailingPageBreaks(paragraphs: ParagraphBlock[]): ParagraphBlock[] {
  let end = paragraphs.length;
  while (end > 0 && paragraphs[end - 1].pageBreak) end -= 1;
  return paragraphs.slice(0, end);
}

/**
 * The whole document as sections of paragraphs; `year` fills the default copyright line. A scene's
 * picture is drawn from `pictures`, scaled down to fit the text area; one not there is left out.
 */
export function buildDocxPlan(
  book: ExportData,
  layout: LayoutSettings,
  year: number,
  pictures: DocxPictureMap = new Map(),
  model: BookModel = buildBook(book, layout),
): DocxPlan {
  const page: PageGeometry = {
    width: twips(layout.pageWidth),
    height: twips(layout.pageHeight),
    top: twips(layout.marginTop),
    bottom: twips(layout.marginBottom),
    inside: twips(layout.marginInner + layout.bindingGutter),
    outside: twips(layout.marginOuter),
  };
  const sections: SectionBlock[] = [];
  const front = frontMatter(book, layout, year, model);
  const cut = front.indexOf(RIGHT_HAND_START);
  for (const part of cut < 0 ? [front] : [front.slice(0, cut), front.slice(cut + 1)]) {
    const paragraphs = withoutTrailingPageBreaks(part);
    if (paragraphs.length === 0) continue;
    sections.push({ kind: "front", paragraphs, ...(sections.length > 0 ? { start: "oddPage" as const } : {}) });
  }

  let lists = 0;
  const nextList = () => (lists += 1);
  const textWidth = (page.width - page.inside - page.outside) / TWIPS_PER_PIXEL;
  // A picture's line grows to its height; it is kept to a share of the page (the text height over the
  // line spacing) so that it fits with the lines around it.
  const textHeight = (page.height - page.top - page.bottom) / TWIPS_PER_PIXEL / Math.max(1, layout.lineHeight);
  const placePicture: PlacePicture = (address, alt, indent) => {
    const source = pictures.get(address);
    if (!source || !isCarriedPictureAddress(address)) return undefined;
    const size = fitPicture(source.width, source.height, textWidth - indent / TWIPS_PER_PIXEL, textHeight);
    return { source, alt, ...size };
  };
  // A chapter's section, and with notes at the end of the book the notes' own, set as a chapter is.
  const chapterSection = (kind: "chapter" | "notes", title: string, paragraphs: ParagraphBlock[]) => {
    const section: SectionBlock = { kind, paragraphs: withoutTrailingPageBreaks(paragraphs) };
    if (sections.length > 0) section.start = layout.chapterStart === "right" ? "oddPage" : "nextPage";
    const head = layout.showRunningHeaders ? [runningHead(title, layout)] : [];
    const number = layout.showPageNumbers ? [pageNumber(layout)] : [];
    const header = layout.pageNumberPosition === "top-outer" ? [...head, ...number] : head;
    const footer = layout.pageNumberPosition === "top-outer" ? [] : number;
    if (header.length > 0) section.header = header;
    if (footer.length > 0) section.footer = footer;
    // A chapter opens on a page without the running head; its page number stays where it is.
    if (head.length > 0) section.firstPageHeader = header.slice(head.length);
    sections.push(section);
  };
  for (const chapter of model.chapters)
    chapterSection("chapter", chapter.title, chapterParagraphs(chapter, layout, placePicture, nextList));
  if (model.bookNotes.length > 0)
    chapterSection("notes", "Notes", [
      ...chapterHeading("Notes", layout),
      ...noteParagraphs(model.bookNotes, layout, false),
    ]);

  const back = backMatter(layout, model);
  if (back.length > 0) {
    // Its own empty header and footer: without them it would inherit the last chapter's running head.
    const section: SectionBlock = { kind: "back", paragraphs: back, header: [], footer: [] };
    if (sections.length > 0) section.start = "nextPage";
    sections.push(section);
  }
  return {
    page,
    firstLineIndent: Math.round(layout.fontSize * 1.5 * 20),
    bodyFont: layout.fontFamily,
    bodySize: halfPoints(layout.fontSize),
    sections,
  };
}
