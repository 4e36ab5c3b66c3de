// The DOCX export: the scenes' pictures read, the plan of docxModel handed to the DOCX writer,
// packed and saved. The writer is loaded on the first DOCX export.
import type { ExportData } from "../../api/records";
import { saveBlobToFile } from "../../api/saveFile";
import { buildBook } from "../book/build";
import type { BookModel } from "../book/model";
import { loadDocx, type DocxLibrary } from "../exportLibraries";
import type { LayoutSettings } from "../layout";
import {
  buildDocxPlan,
  docxPictureAddresses,
  type DocxPicture,
  type DocxPictureMap,
  type DocxPlan,
  type ParagraphBlock,
  type RunBlock,
  type SectionBlock,
} from "./docxModel";
import { docxFontName, prepareDocxFonts, type DocxFont } from "./fontEmbedding";
import { readPictureBytes } from "./images";
import { readPictureHeader } from "./pictureHeader";
import { sanitizeFileName } from "./text";

const DOCX_TYPE = "application/vnd.openxmlformats-officedocument.wordprocessingml.document";

/** Reads a picture's bytes, or answers null when it cannot be read. */
export type ReadPicture = (address: string) => Promise<Uint8Array | null>;

/**
 * The scenes' pictures the document carries, read concurrently, by address. One that cannot be read
 * or is not a PNG, JPEG, GIF or BMP is left out, and the document goes without it.
 */
export async function prepareDocxPictures(
  book: BookModel,
  read: ReadPicture = readPictureBytes,
): Promise<DocxPictureMap> {
  const readOne = async (address: string): Promise<[string, DocxPicture] | null> => {
    try {
      const data = await read(address);
      const header = data ? readPictureHeader(data) : null;
      return data && header ? [address, { ...header, data }] : null;
    } catch {
      return null;
    }
  };
  const pictures = await Promise.all(docxPictureAddresses(book).map(readOne));
  return new Map(pictures.filter((entry): entry is [string, DocxPicture] => entry !== null));
}

function toRuns(docx: DocxLibrary, run: RunBlock) {
  if (run.picture) {
    const { source, width, height, alt } = run.picture;
    const image = new docx.ImageRun({
      type: source.type,
      data: source.data,
      transformation: { width, height },
      ...(alt ? { altText: { description: alt } } : {}),
    });
    return run.breakBefore ? [new docx.TextRun({ break: 1 }), image] : [image];
  }
  return [toTextRun(docx, run)];
}

function toTextRun(docx: DocxLibrary, run: RunBlock) {
  return new docx.TextRun({
    ...(run.pageNumber ? { children: [docx.PageNumber.CURRENT] } : { text: run.text }),
    font: docxFontName(run.font),
    size: run.size,
    bold: run.bold,
    italics: run.italics,
    underline: run.underline ? { type: docx.UnderlineType.SINGLE } : undefined,
    strike: run.strike,
    allCaps: run.allCaps,
    color: run.color,
    superScript: run.superscript,
    break: run.breakBefore ? 1 : undefined,
  });
}

const ALIGNMENTS = { left: "left", center: "center", right: "right", justified: "both" } as const;
const HEADINGS = { 1: "Heading1", 2: "Heading2", 3: "Heading3" } as const;
const BODY_STYLES = { body: "BodyText", bodyFirst: "BodyTextFirst" } as const;
const LINE_RULES = { exact: "exact", atLeast: "atLeast" } as const;
const LISTS = { ordered: "book-ordered", bullet: "book-bullet" } as const;

// The document's two kinds of list, as the print pages mark them: "1." at every depth, or a bullet.
// Each list is an instance of its kind and counts from 1; the markers take the body's face and size,
// and each paragraph sets its own indent, so the levels' own indents are never used.
function listNumbering(docx: DocxLibrary, plan: DocxPlan) {
  const run = { font: docxFontName(plan.bodyFont), size: plan.bodySize };
  const levels = (ordered: boolean) =>
    Array.from({ length: 9 }, (_unused, level) => ({
      level,
      format: ordered ? docx.LevelFormat.DECIMAL : docx.LevelFormat.BULLET,
      text: ordered ? `%${level + 1}.` : "\u2022",
      alignment: docx.AlignmentType.LEFT,
      style: { run },
    }));
  return {
    config: [
      { reference: LISTS.ordered, levels: levels(true) },
      { reference: LISTS.bullet, levels: levels(false) },
    ],
  };
}

// The body text's two paragraph styles: indented after another paragraph, flush after anything else.
function bodyStyles(plan: DocxPlan) {
  return [
    { id: BODY_STYLES.body, name: "Body Text", paragraph: { indent: { firstLine: plan.firstLineIndent } } },
    {
      id: BODY_STYLES.bodyFirst,
      name: "First Paragraph",
      basedOn: BODY_STYLES.body,
      paragraph: { indent: { firstLine: 0 } },
    },
  ];
}

// The print pages break a paragraph at any line, so the document keeps no lines together that they
// would part (a word processor's widow and orphan control would move lines the preview leaves); and
// headings print in the text's colour, not the writer's blue.
function documentDefaults() {
  const heading = { run: { color: "000000" } };
  // The writer's types leave widow control out of the defaults; its paragraph properties take it.
  const paragraph = { widowControl: false } as Record<string, unknown>;
  return { document: { paragraph }, heading1: heading, heading2: heading, heading3: heading };
}

function boxBorders(docx: DocxLibrary, colour: string) {
  const side = { style: docx.BorderStyle.SINGLE, size: 6, color: colour, space: 4 };
  return { top: side, bottom: side, left: side, right: side };
}

function toParagraph(docx: DocxLibrary, paragraph: ParagraphBlock) {
  if (paragraph.pageBreak) return new docx.Paragraph({ children: [new docx.PageBreak()] });
  const box = paragraph.box;
  const spacing =
    paragraph.before !== undefined || paragraph.after !== undefined || paragraph.line !== undefined
      ? {
          before: paragraph.before,
          after: paragraph.after,
          line: paragraph.line,
          ...(paragraph.lineRule ? { lineRule: LINE_RULES[paragraph.lineRule] } : {}),
        }
      : undefined;
  const { list } = paragraph;
  return new docx.Paragraph({
    children: paragraph.runs.flatMap((run) => toRuns(docx, run)),
    alignment: paragraph.alignment ? ALIGNMENTS[paragraph.alignment] : undefined,
    spacing,
    indent:
      paragraph.indentLeft !== undefined
        ? {
            left: paragraph.indentLeft,
            ...(paragraph.indentHanging !== undefined ? { hanging: paragraph.indentHanging } : {}),
          }
        : undefined,
    ...(list
      ? {
          numbering: {
            reference: list.ordered ? LISTS.ordered : LISTS.bullet,
            level: list.level,
            instance: list.instance,
          },
        }
      : {}),
    heading: paragraph.heading ? HEADINGS[paragraph.heading] : undefined,
    style: paragraph.style ? BODY_STYLES[paragraph.style] : undefined,
    ...(box ? { border: boxBorders(docx, box.border) } : {}),
    ...(box?.fill ? { shading: { type: docx.ShadingType.CLEAR, color: "auto", fill: box.fill } } : {}),
  });
}

function toSection(docx: DocxLibrary, plan: DocxPlan, section: SectionBlock) {
  const { page } = plan;
  const part = (paragraphs: ParagraphBlock[]) => ({
    children: paragraphs.map((paragraph) => toParagraph(docx, paragraph)),
  });
  return {
    properties: {
      ...(section.start
        ? { type: section.start === "oddPage" ? docx.SectionType.ODD_PAGE : docx.SectionType.NEXT_PAGE }
        : {}),
      page: {
        size: { width: page.width, height: page.height, orientation: docx.PageOrientation.PORTRAIT },
        margin: { top: page.top, bottom: page.bottom, left: page.inside, right: page.outside, gutter: 0 },
      },
      ...(section.firstPageHeader ? { titlePage: true } : {}),
    },
    headers: section.header
      ? {
          default: new docx.Header(part(section.header)),
          ...(section.firstPageHeader ? { first: new docx.Header(part(section.firstPageHeader)) } : {}),
        }
      : undefined,
    // The first page keeps the page number: with a header of its own it needs its own footer too.
    footers: section.footer
      ? {
          default: new docx.Footer(part(section.footer)),
          ...(section.firstPageHeader ? { first: new docx.Footer(part(section.footer)) } : {}),
        }
      : undefined,
    children: section.paragraphs.map((paragraph) => toParagraph(docx, paragraph)),
  };
}

// The writer offers no switch for mirrored margins; its settings part takes the element right after
// w:displayBackgroundShape, where the schema's order puts it.
function mirrorMargins(docx: DocxLibrary, document: InstanceType<DocxLibrary["Document"]>): void {
  const root = (document.Settings as unknown as { root?: unknown[] }).root;
  if (!Array.isArray(root)) throw new Error("The document's settings could not be extended");
  const named = (entry: unknown) => (entry as { rootKey?: string } | null)?.rootKey;
  const anchor = root.findIndex((entry) => named(entry) === "w:displayBackgroundShape");
  root.splice(anchor < 0 ? root.length : anchor + 1, 0, new docx.OnOffElement("w:mirrorMargins", true));
}

/** The packed document's bytes; `fonts` are the faces it embeds. */
export async function buildDocxBlob(docx: DocxLibrary, plan: DocxPlan, fonts: readonly DocxFont[] = []): Promise<Blob> {
  const sections = plan.sections.length > 0 ? plan.sections : [{ kind: "chapter" as const, paragraphs: [] }];
  const document = new docx.Document({
    styles: { default: documentDefaults(), paragraphStyles: bodyStyles(plan) },
    numbering: listNumbering(docx, plan),
    ...(fonts.length > 0
      ? { fonts: fonts as unknown as ConstructorParameters<DocxLibrary["Document"]>[0]["fonts"] }
      : {}),
    sections: sections.map((section) => toSection(docx, plan, section)),
  });
  mirrorMargins(docx, document);
  const bytes = await docx.Packer.toBlob(document);
  return bytes.type === DOCX_TYPE ? bytes : new Blob([bytes], { type: DOCX_TYPE });
}

/** Builds the document and saves it as "{title}.docx"; resolves with whether a file was written. */
export async function exportDocx(book: ExportData, layout: LayoutSettings): Promise<boolean> {
  const model = buildBook(book, layout);
  const [docx, pictures, fonts] = await Promise.all([loadDocx(), prepareDocxPictures(model), prepareDocxFonts(layout)]);
  const blob = await buildDocxBlob(docx, buildDocxPlan(book, layout, new Date().getFullYear(), pictures, model), fonts);
  return saveBlobToFile(blob, `${sanitizeFileName(book.book.title)}.docx`);
}
