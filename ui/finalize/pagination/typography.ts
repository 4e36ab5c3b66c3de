// The body typography of measured and shown pages, and the inline chapter heading.
import { escapeHtml } from "../../shared/escapeHtml";
import { getFontCSSForHtml, isOwnImageReference, type LayoutSettings } from "../layout";
import { pictureSource } from "../../shared/pictureSource";
import { getOrnamentPreset } from "../ornaments";
import { inchesToPx, linePitchPx, paragraphGapPx } from "./geometry";

export interface TypographyOptions {
  showDropCap?: boolean;
  dropCapLines?: number;
  firstLineSmallCaps?: boolean;
  lineHeight?: number;
  /** The body's line pitch in whole pixels; lines then sit exactly that far apart. */
  linePitch?: number;
  /** The body is justified: a paragraph cut at a page's foot ends that page with a full line. */
  justify?: boolean;
}

/** The options of `contentTypographyCss` a layout gives. */
export function layoutTypography(layout: LayoutSettings): TypographyOptions {
  return {
    showDropCap: layout.showDropCap,
    dropCapLines: layout.dropCapLines,
    firstLineSmallCaps: layout.firstLineSmallCaps,
    lineHeight: layout.lineHeight,
    linePitch: linePitchPx(layout.fontSize, layout.lineHeight),
    justify: layout.textAlign === "justify",
  };
}

/** The counter an ordered list numbers its items with; a list cut at a page foot sets it where it stopped. */
export const LIST_COUNTER = "book-list-item";

/**
 * List markers the page draws itself: the interface's reset takes the web view's away, and a list
 * cut at a page foot must go on with its numbers on the next page and not mark the item cut in two
 * twice. The marker stands in the list's indent, so it moves no line.
 */
export function listMarkerCss(scope: string): string {
  return [
    `${scope} ul, ${scope} ol { list-style: none !important; }`,
    // Room for a number of two digits: the text block clips what stands out of it.
    `${scope} ul { padding-left: 1.5em !important; }`,
    `${scope} ol { padding-left: 2em !important; }`,
    `${scope} ol { counter-reset: ${LIST_COUNTER}; }`,
    `${scope} li { position: relative !important; }`,
    `${scope} ol > li { counter-increment: ${LIST_COUNTER} !important; }`,
    `${scope} li::before { position: absolute !important; right: 100% !important; margin-right: 0.4em !important; }`,
    `${scope} ul > li::before { content: "\\2022" !important; }`,
    `${scope} ol > li::before { content: counter(${LIST_COUNTER}) "." !important; }`,
    `${scope} li.list-continued::before { content: none !important; }`,
  ].join("\n");
}

/** CSS rules for scene text under `scope`, every declaration important so stored styles cannot win. */
export function contentTypographyCss(scope: string, fontSize: number, options: TypographyOptions = {}): string {
  const { showDropCap = false, dropCapLines = 3, firstLineSmallCaps = false, lineHeight = 1.5 } = options;
  const r = paragraphGapPx(fontSize);
  const rules: string[] = [];
  if (options.linePitch !== undefined && Number.isFinite(options.linePitch) && options.linePitch > 0) {
    // A fractional line height is laid out a pixel short in the web view; whole pixels are exact.
    rules.push(
      `${scope} { line-height: ${options.linePitch}px !important; }`,
      `${scope} h1, ${scope} h2, ${scope} h3, ${scope} h4, ${scope} h5, ${scope} h6 { line-height: ${lineHeight} !important; }`,
    );
  }
  // A cut line is not its paragraph's last: in justified text it runs to the margin, in text the
  // author set otherwise it is set as the paragraph's other lines are.
  const cutLines = [`${scope} p.cut-line[style*="justify"]`];
  if (options.justify) cutLines.push(`${scope} p.cut-line:not([style*="text-align"])`);
  rules.push(`${cutLines.join(", ")} { text-align-last: justify !important; }`);
  rules.push(
    `${scope} p { margin: 0 0 ${r}px 0 !important; }`,
    `${scope} p + p { text-indent: 1.5em !important; }`,
    `${scope} > :last-child { margin-bottom: 0 !important; }`,
    `${scope} h1 { font-size: ${Math.round(fontSize * 2)}pt !important; margin: ${2 * r}px 0 ${r}px 0 !important; }`,
    `${scope} h2 { font-size: ${Math.round(fontSize * 1.5)}pt !important; margin: ${2 * r}px 0 ${r}px 0 !important; }`,
    `${scope} h3 { font-size: ${Math.round(fontSize * 1.25)}pt !important; margin: ${2 * r}px 0 ${r}px 0 !important; }`,
    `${scope} ul, ${scope} ol { margin: 0 0 ${r}px 0 !important; }`,
    `${scope} li { margin: 0 0 ${Math.round(r * 0.25)}px 0 !important; }`,
    listMarkerCss(scope),
    `${scope} blockquote { margin: ${r}px 0 !important; }`,
    `${scope} pre { margin: 0 0 ${r}px 0 !important; }`,
    `${scope} .callout-box { margin: 0 0 ${r}px 0 !important; }`,
    `${scope} .callout-box > :last-child { margin-bottom: 0 !important; }`,
    `${scope} .scene-picture { text-align: center !important; margin: 0 0 ${r}px 0 !important; }`,
    `${scope} .scene-picture img { max-width: 100% !important; }`,
    `${scope} .footnote-marker { font-size: 0.7em !important; line-height: 0 !important; }`,
    `${scope} .notes-heading { font-size: ${fontSize}pt !important; margin: ${r}px 0 ${r}px 0 !important; }`,
    `${scope} p.note { text-indent: 0 !important; margin: 0 0 ${Math.round(r * 0.5)}px 0 !important; }`,
  );
  if (showDropCap) {
    rules.push(
      `${scope} p.chapter-first-para::first-letter { float: left !important; ` +
        `font-size: ${Math.round(fontSize * lineHeight * dropCapLines)}pt !important; line-height: 1 !important; ` +
        `padding-right: 0.1em !important; font-weight: bold !important; }`,
    );
  }
  if (firstLineSmallCaps) {
    rules.push(
      `${scope} p.chapter-first-para::first-line { font-variant: small-caps !important; letter-spacing: 0.05em !important; }`,
    );
  }
  return rules.join("\n");
}

function base64Utf8(text: string): string {
  let binary = "";
  for (const byte of new TextEncoder().encode(text)) binary += String.fromCharCode(byte);
  return btoa(binary);
}

type Alignment = "left" | "center" | "right";

function alignmentOf(layout: LayoutSettings): Alignment {
  const align = layout.chapterHeaderOrnamentAlign;
  return align === "left" || align === "right" ? align : "center";
}

const BLOCK_MARGIN: Record<Alignment, string> = { center: "0 auto", right: "0 0 0 auto", left: "0" };
const RULE_MARGIN: Record<Alignment, string> = { center: "16px auto 0", right: "16px 0 0 auto", left: "16px 0 0 0" };

function ornamentHtml(layout: LayoutSettings, chapterImageUrl: string | null | undefined, align: Alignment): string {
  const choice = layout.chapterHeaderOrnament;
  if (choice === "none") return "";
  if (choice === "custom-image") {
    const url = chapterImageUrl || layout.chapterHeaderOrnamentImageUrl;
    // Only pictures this application stored; the address is attribute-escaped all the same.
    const source = url && isOwnImageReference(url) ? pictureSource(url) : null;
    if (!source) return "";
    return (
      `<div style="text-align:${align};"><img src="${escapeHtml(source)}" alt="" style="max-height:` +
      `${inchesToPx(layout.chapterHeaderImageMaxHeight)}px;max-width:80%;object-fit:contain;"></div>`
    );
  }
  const preset = getOrnamentPreset(choice);
  if (!preset) return "";
  const width = Math.round(
    0.6 * inchesToPx(layout.pageWidth - layout.marginInner - layout.marginOuter - layout.bindingGutter),
  );
  const viewBox = /viewBox="0 0 ([\d.]+) ([\d.]+)"/.exec(preset.svg);
  const height = viewBox ? Math.round((width * Number(viewBox[2])) / Number(viewBox[1])) : Math.round(width * 0.15);
  let svg = preset.svg
    .replace('width="100%"', `width="${width}" height="${height}"`)
    .replaceAll("currentColor", "rgba(0,0,0,0.6)");
  if (!svg.includes("xmlns=")) svg = svg.replace("<svg", '<svg xmlns="http://www.w3.org/2000/svg"');
  const source = pictureSource(`data:image/svg+xml;base64,${base64Utf8(svg)}`);
  if (!source) return "";
  return (
    `<div style="text-align:${align};margin:${BLOCK_MARGIN[align]};"><img src="${escapeHtml(source)}" ` +
    `alt="" width="${width}" height="${height}" style="display:inline-block;width:${width}px;height:${
      height
    }px;"></div>`
  );
}

/** The chapter heading that stands at the top of a chapter's first text page. */
export function inlineChapterHeadingHtml(
  chapterTitle: string,
  layout: LayoutSettings,
  chapterImageUrl?: string | null,
): string {
  const align = alignmentOf(layout);
  const ornament = ornamentHtml(layout, chapterImageUrl, align);
  const above = layout.chapterHeaderImagePosition === "above-title" ? ornament : "";
  const below = layout.chapterHeaderImagePosition === "below-title" && ornament ? ornament : "";
  const decoration =
    [layout.chapterHeaderUnderline ? "underline" : "", layout.chapterHeaderStrikethrough ? "line-through" : ""]
      .filter(Boolean)
      .join(" ") || "none";
  const label = layout.showChapterLabel
    ? '<div style="color:rgba(0,0,0,0.15);font-size:10px;text-transform:uppercase;letter-spacing:0.3em;margin-bottom:8px;">Chapter</div>'
    : "";
  const title =
    `<div style="font-family:${getFontCSSForHtml(layout.chapterHeaderFontFamily)};font-size:${layout.chapterHeaderFontSize}pt;` +
    `font-weight:${layout.chapterHeaderBold ? "bold" : "normal"};text-decoration:${decoration};text-align:${align};">` +
    `${escapeHtml(chapterTitle)}</div>`;
  const after = below
    ? `<div style="margin-top:16px;">${below}</div>`
    : layout.showChapterTitleLine
      ? `<div style="width:48px;height:1px;background:rgba(0,0,0,0.15);margin:${RULE_MARGIN[align]};"></div>`
      : "";
  return (
    `<div class="inline-chapter-header" style="padding-top:${inchesToPx(layout.chapterHeaderSpaceTop)}px;` +
    `padding-bottom:${inchesToPx(layout.chapterHeaderSpaceBottom)}px;padding-left:${inchesToPx(layout.chapterHeaderMarginLeft)}px;` +
    `padding-right:${inchesToPx(layout.chapterHeaderMarginRight)}px;text-align:${align};">${above}${label}${title}${after}</div>`
  );
}
