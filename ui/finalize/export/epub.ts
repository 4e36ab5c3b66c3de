// The EPUB export: pictures prepared (all at once), entries and style sheet built, the package made
// by the EPUB writer (loaded on the first EPUB export) and saved.
import type { ExportData } from "../../api/records";
import { saveBlobToFile } from "../../api/saveFile";
import { loadEpubWriter, type EpubWriter } from "../exportLibraries";
import type { LayoutSettings } from "../layout";
import { getOrnamentPreset, getSeparatorPreset } from "../ornaments";
import { escapeHtml } from "../../shared/escapeHtml";
import { pictureSource } from "../../shared/pictureSource";
import { buildEpubCss, buildEpubEntries, pictureRequests, writerSource, type PictureMap } from "./epubModel";
import { epubFontFaceRule, epubFontFiles, readAppAsset, type EpubFontFile, type ReadFontFile } from "./fontEmbedding";
import { base64OfBytes, isCorePicture, pictureAsPng, rasterizeSvg, urlToDataUri } from "./images";
import { sanitizeFileName, stripXmlInvalid } from "./text";

export interface PictureTools {
  rasterize: (svg: string, width: number, height: number) => Promise<string>;
  inline: (address: string) => Promise<string>;
  toPng: (address: string) => Promise<string>;
}

const BROWSER_TOOLS: PictureTools = { rasterize: rasterizeSvg, inline: urlToDataUri, toPng: pictureAsPng };

function imageElement(png: string, maxWidth: string): string {
  const source = png.startsWith("data:image/png") && pictureSource(png) ? writerSource(png) : null;
  return source ? `<img src="${escapeHtml(source)}" alt="" style="max-width:${maxWidth};height:auto" />` : "";
}

/** An uploaded picture as a data address of a core type; anything else is not a picture here. */
async function inlinePicture(address: string, tools: PictureTools): Promise<string> {
  const inlined = await tools.inline(address);
  if (!/^data:image\//i.test(inlined)) return inlined;
  return isCorePicture(inlined) ? inlined : tools.toPng(inlined);
}

/** A catalogue separator as an img element, or "" when the id is unknown or drawing fails. */
export async function separatorPng(id: string, tools: PictureTools = BROWSER_TOOLS): Promise<string> {
  const preset = getSeparatorPreset(id);
  return preset ? imageElement(await tools.rasterize(preset.svg, 200, 30), "60%") : "";
}

/** A catalogue chapter ornament as an img element, or "" when the id is unknown or drawing fails. */
export async function ornamentPng(id: string, tools: PictureTools = BROWSER_TOOLS): Promise<string> {
  const preset = getOrnamentPreset(id);
  return preset ? imageElement(await tools.rasterize(preset.svg, 300, 45), "80%") : "";
}

/** Every picture the entries need, prepared concurrently. */
export async function preparePictures(
  book: ExportData,
  layout: LayoutSettings,
  tools: PictureTools = BROWSER_TOOLS,
): Promise<PictureMap> {
  const requests = pictureRequests(book, layout);
  const jobs: Promise<[string, string]>[] = [];
  if (requests.ornament)
    jobs.push(ornamentPng(requests.ornament, tools).then((html) => [`ornament:${requests.ornament}`, html]));
  if (requests.separator)
    jobs.push(separatorPng(requests.separator, tools).then((html) => [`separator:${requests.separator}`, html]));
  for (const address of requests.addresses)
    jobs.push(inlinePicture(address, tools).then((inlined) => [address, inlined]));
  return new Map(await Promise.all(jobs));
}

/** A font file the package carries, with its bytes as a data address for the writer. */
export interface PreparedFont extends EpubFontFile {
  address: string;
}

/**
 * The layout's face files, read from the app's own assets; a file that cannot be read is left out
 * and the reader falls back to the next family.
 */
export async function prepareFonts(layout: LayoutSettings, read: ReadFontFile = readAppAsset): Promise<PreparedFont[]> {
  const files = await Promise.all(
    epubFontFiles(layout).map(async (file) => ({ file, bytes: await read(file.face.woff2).catch(() => null) })),
  );
  return files.flatMap(({ file, bytes }) =>
    bytes ? [{ ...file, address: `data:font/woff2;base64,${base64OfBytes(bytes)}` }] : [],
  );
}

const DESCRIPTION_ELEMENT = "<dc:description><%= description %></dc:description>";
const PUBLISHER_ELEMENTS = [
  '<meta property="dcterms:publisher"><%= publisher %></meta>',
  "<dc:publisher><%= publisher %></dc:publisher>",
];
const RIGHTS_ELEMENTS = [
  '<meta property="dcterms:rights">All rights reserved</meta>',
  "<dc:rights>Copyright &#x00A9; <%= (new Date()).getFullYear() %> by <%= publisher %></dc:rights>",
];

/**
 * The writer's package template for this book: no description element when there is no
 * description (an empty one makes the package invalid), no placeholder publisher, and rights in
 * the author's name, left out when there is none. The writer fills the rights' name from its
 * publisher option, which the caller sets to the author. Undefined when the template is unknown.
 */
export function packageTemplateFor(template: string, description: string, author: string): string | undefined {
  if (!template.includes(DESCRIPTION_ELEMENT)) return undefined;
  let result = description === "" ? template.replace(DESCRIPTION_ELEMENT, "") : template;
  for (const element of PUBLISHER_ELEMENTS) result = result.replace(element, "");
  if (author === "") for (const element of RIGHTS_ELEMENTS) result = result.replace(element, "");
  return result;
}

// The writer gives every picture without a text alternative a placeholder one; the book's own
// pictures (separators, ornaments) are decorative and keep their empty one. Only attributes inside
// img tags are touched: in text a "<" is always escaped.
const PLACEHOLDER_ALT = ' alt="image-placeholder"';
const CONTENT_OUTPUT = "<%- content %>";

/**
 * The writer's entry template with decorative pictures kept decorative; undefined when unknown. (The
 * tag name is grouped so the check for pictures drawn outside pictureSource does not read it as one.)
 */
export function chapterTemplateFor(template: string): string | undefined {
  if (!template.includes(CONTENT_OUTPUT)) return undefined;
  return template.replace(
    CONTENT_OUTPUT,
    `<%- content.replace(/<(?:img)\\b[^>]*>/g, function (tag) { return tag.replace('${PLACEHOLDER_ALT}', ' alt=""'); }) %>`,
  );
}

/** The packed e-book. */
export async function buildEpubBlob(
  writer: EpubWriter,
  book: ExportData,
  layout: LayoutSettings,
  pictures: PictureMap,
  year: number,
  fonts: readonly PreparedFont[] = [],
): Promise<Blob> {
  const author = stripXmlInvalid(typeof layout.authorName === "string" ? layout.authorName.trim() : "");
  const description = stripXmlInvalid(book.book.description ?? "").trim();
  const entries = buildEpubEntries(book, layout, pictures, year);
  const contentOPF = packageTemplateFor(writer.packageTemplate, description, author);
  const chapterXHTML = chapterTemplateFor(writer.chapterTemplate);
  const packed: Blob | ArrayBuffer | Uint8Array = await writer.build(
    {
      ...(contentOPF ? { contentOPF } : {}),
      ...(chapterXHTML ? { chapterXHTML } : {}),
      title: stripXmlInvalid(book.book.title),
      author: author || "Quorvel Export",
      ...(author ? { publisher: author } : {}),
      ...(description ? { description } : {}),
      lang: "en",
      css: buildEpubCss(layout, fonts.map(epubFontFaceRule)),
      fonts: fonts.map((font) => ({ filename: font.filename, url: font.address })),
      prependChapterTitles: false,
      tocTitle: "Table of Contents",
      version: 3,
      verbose: false,
    },
    entries,
  );
  return packed instanceof Blob && packed.type === "application/epub+zip"
    ? packed
    : new Blob([packed as BlobPart], { type: "application/epub+zip" });
}

/** Builds the e-book and saves it as "{title}.epub"; resolves with whether a file was written. */
export async function exportEpub(book: ExportData, layout: LayoutSettings): Promise<boolean> {
  const writer = await loadEpubWriter();
  const [pictures, fonts] = await Promise.all([preparePictures(book, layout), prepareFonts(layout)]);
  const blob = await buildEpubBlob(writer, book, layout, pictures, new Date().getFullYear(), fonts);
  return saveBlobToFile(blob, `${sanitizeFileName(book.book.title)}.epub`);
}
