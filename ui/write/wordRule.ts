// The one word rule, as the stored counter of the native side has it: inline formatting joins the text
// around it, block boundaries and line breaks separate, the page break's label and the footnote marker
// are not words, and words are split at the 25 Unicode White_Space characters. Two readings of it: the
// HTML as stored, and the editor's document. Both are tested against the native side's table of cases.
import type { Node as DocumentNode } from "@tiptap/pm/model";

const WHITE_SPACE = new Set([
  0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x20, 0x85, 0xa0, 0x1680, 0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006,
  0x2007, 0x2008, 0x2009, 0x200a, 0x2028, 0x2029, 0x202f, 0x205f, 0x3000,
]);

export function isWordSpace(code: number): boolean {
  return code <= 0x20 ? code === 0x20 || (code >= 0x09 && code <= 0x0d) : WHITE_SPACE.has(code);
}

/** Tags that only style the text they hold: the words on either side run on. */
const JOINING_TAGS = new Set([
  "a",
  "abbr",
  "b",
  "bdi",
  "bdo",
  "big",
  "cite",
  "code",
  "data",
  "del",
  "dfn",
  "em",
  "font",
  "i",
  "ins",
  "kbd",
  "mark",
  "q",
  "s",
  "samp",
  "small",
  "span",
  "strike",
  "strong",
  "sub",
  "sup",
  "time",
  "tt",
  "u",
  "var",
  "wbr",
]);

/** Named references that stand for white space (a browser also reads a bare "&nbsp"). */
const SPACE_REFERENCES = [
  "Tab;",
  "NewLine;",
  "nbsp;",
  "NonBreakingSpace;",
  "ensp;",
  "emsp;",
  "emsp13;",
  "emsp14;",
  "numsp;",
  "puncsp;",
  "thinsp;",
  "ThinSpace;",
  "hairsp;",
  "VeryThinSpace;",
  "MediumSpace;",
  "ThickSpace;",
  "nbsp",
];

/** Counts words from characters and separators fed to it. */
class WordTally {
  words = 0;
  private inWord = false;

  separate(): void {
    this.inWord = false;
  }

  text(value: string, from = 0, to = value.length): void {
    for (let i = from; i < to; i += 1) {
      if (isWordSpace(value.charCodeAt(i))) this.inWord = false;
      else if (!this.inWord) {
        this.inWord = true;
        this.words += 1;
      }
    }
  }
}

const isLetter = (char: string | undefined) => char !== undefined && /^[A-Za-z]$/.test(char);
const isMarkupBlank = (char: string) =>
  char === " " || char === "\t" || char === "\n" || char === "\f" || char === "\r";

interface Markup {
  /** "text" when the "<" is plain text; "ignored" for comments and markup that leaves nothing. */
  kind: "text" | "ignored" | "start" | "end";
  /** Just past the markup; -1 when it is never closed. */
  end: number;
  name: string;
  pageBreak: boolean;
  footnote: boolean;
}

function readTag(html: string, at: number, kind: "start" | "end"): Markup {
  const tag: Markup = { kind, end: -1, name: "", pageBreak: false, footnote: false };
  const endsName = (i: number) => isMarkupBlank(html[i]) || html[i] === "/" || html[i] === ">";
  let i = at;
  while (i < html.length && !endsName(i)) i += 1;
  tag.name = html.slice(at, i).toLowerCase();
  while (i < html.length) {
    if (html[i] === ">") {
      tag.end = i + 1;
      return tag;
    }
    if (isMarkupBlank(html[i]) || html[i] === "/") {
      i += 1;
      continue;
    }
    const attributeStart = i;
    i += 1; // a name may start with "="
    while (i < html.length && !endsName(i) && html[i] !== "=") i += 1;
    const attribute = html.slice(attributeStart, i).toLowerCase();
    tag.pageBreak ||= attribute === "data-page-break";
    tag.footnote ||= attribute === "data-footnote-id";
    while (i < html.length && isMarkupBlank(html[i])) i += 1;
    if (i >= html.length || html[i] !== "=") continue;
    i += 1;
    while (i < html.length && isMarkupBlank(html[i])) i += 1;
    if (html[i] === '"' || html[i] === "'") {
      const close = html.indexOf(html[i], i + 1);
      if (close === -1) return tag;
      i = close + 1;
    } else {
      while (i < html.length && !isMarkupBlank(html[i]) && html[i] !== ">") i += 1;
    }
  }
  return tag;
}

function readMarkup(html: string, at: number): Markup {
  const text: Markup = { kind: "text", end: -1, name: "", pageBreak: false, footnote: false };
  const next = html[at + 1];
  if (isLetter(next)) return readTag(html, at + 1, "start");
  if (next === "/" && isLetter(html[at + 2])) return readTag(html, at + 2, "end");
  if (next === "/" && at + 2 >= html.length) return text;
  if (next !== "/" && next !== "!" && next !== "?") return text;
  const close = html.startsWith("!--", at + 1) ? html.indexOf("-->", at + 2) : html.indexOf(">", at + 2);
  const length = html.startsWith("!--", at + 1) ? 3 : 1;
  return { ...text, kind: "ignored", end: close === -1 ? -1 : close + length };
}

function numericSpaceReference(html: string, at: number): number {
  let i = at + 2;
  const hex = html[i] === "x" || html[i] === "X";
  if (hex) i += 1;
  const digitsStart = i;
  let value = 0;
  for (; i < html.length; i += 1) {
    const digit = parseInt(html[i], hex ? 16 : 10);
    if (Number.isNaN(digit)) break;
    if (value <= 0x10ffff) value = value * (hex ? 16 : 10) + digit;
  }
  if (i === digitsStart) return 0;
  if (html[i] === ";") i += 1;
  // A browser reads 0x80-0x9F as the Windows-1252 characters, none of them blank.
  return isWordSpace(value) && !(value >= 0x80 && value <= 0x9f) ? i - at : 0;
}

/** The length of the character reference at `at` ("&") when it stands for white space, else 0. */
function spaceReference(html: string, at: number): number {
  if (html[at + 1] === "#") return numericSpaceReference(html, at);
  const name = SPACE_REFERENCES.find((reference) => html.startsWith(reference, at + 1));
  return name ? name.length + 1 : 0;
}

/** Words of stored scene text (HTML or plain text), counted as the native side counts them. */
export function countHtmlWords(html: string | null | undefined): number {
  if (!html) return 0;
  const tally = new WordTally();
  // The element whose content is not the author's text, and how deep in it.
  let skipped = "";
  let skipDepth = 0;
  let i = 0;
  while (i < html.length) {
    const char = html[i];
    if (char === "<") {
      const markup = readMarkup(html, i);
      if (markup.kind !== "text") {
        if (markup.end === -1) break;
        i = markup.end;
        if (markup.kind === "ignored") continue;
        const start = markup.kind === "start";
        if (skipDepth > 0) {
          if (markup.name === skipped) skipDepth += start ? 1 : -1;
          continue;
        }
        if (!JOINING_TAGS.has(markup.name)) tally.separate();
        if (start && markup.pageBreak && markup.name === "div") {
          skipped = "div";
          skipDepth = 1;
        } else if (start && markup.footnote && markup.name === "sup") {
          skipped = "sup";
          skipDepth = 1;
        }
        continue;
      }
    }
    if (skipDepth > 0) {
      const next = html.indexOf("<", i + 1);
      i = next === -1 ? html.length : next;
      continue;
    }
    if (char === "&") {
      const reference = spaceReference(html, i);
      if (reference > 0) {
        tally.separate();
        i += reference;
        continue;
      }
    }
    let stop = i + 1;
    while (stop < html.length && html[stop] !== "<" && html[stop] !== "&") stop += 1;
    tally.text(html, i, stop);
    i = stop;
  }
  return tally.words;
}

/** Words of an editor document: blocks and leaves separate, the footnote marker adds nothing. */
export function countDocumentWords(doc: DocumentNode): number {
  const tally = new WordTally();
  doc.descendants((node) => {
    if (node.isText) {
      tally.text(node.text ?? "");
      return false;
    }
    if (node.type.name === "footnote") return false;
    if (node.isBlock || node.isLeaf) tally.separate();
    return true;
  });
  return tally.words;
}
