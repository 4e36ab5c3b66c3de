// A bare paragraph (plain text, emphasis and line breaks) handled as text instead of parsed: given
// a bottom padding, or cut after a word, it is written as the parser would write it out again.
// Only a paragraph whose text and nesting come back as written is handled so: parsed and written
// out again, a quote mark written as a reference comes out as itself and the other references such
// a text holds come out as they were; any other reference, a carriage return, a NUL, a bare ">" or
// tags not closed in order send it through the parser instead.

/** The tags a bare paragraph may hold. */
export const EMPHASIS_TAGS: ReadonlySet<string> = new Set(
  ["em", "strong", "i", "b", "u", "s"].flatMap((tag) => [`<${tag}>`, `</${tag}>`]).concat("<br>"),
);
/** The class of a paragraph's part cut at a page's foot: its last line is not the paragraph's last. */
export const CUT_CLASS = "cut-line";
export const CUT_PARAGRAPH = `<p class="${CUT_CLASS}">`;
/** The class of a chapter's opening paragraph, whose first letter or line the layout may set otherwise. */
export const OPENING_CLASS = "chapter-first-para";
export const OPENING_PARAGRAPH = `<p class="${OPENING_CLASS}">`;

// What can make a text come back otherwise, or ends it: a tag, a reference, and the characters the
// parser changes or writes as references.
const SPECIAL = /[<&>\r\0\u00a0]/g;
const REFERENCE = /&(?:amp|lt|gt|quot|#39);/y;
const WRITTEN_AGAIN: Readonly<Record<string, string>> = { "&quot;": '"', "&#39;": "'" };
const writtenAgain = (html: string) => html.replace(/&quot;|&#39;/g, (reference) => WRITTEN_AGAIN[reference]);

export interface BareParagraph {
  /** Its words: runs of non-space characters of one text. */
  words: number;
  /** The paragraph cut after its first `words` words, as a cut of the parsed paragraph gives it. */
  cut(words: number): [string, string];
  /** The paragraph with a bottom padding of `pixels` first in its style. */
  padded(pixels: number): string;
}

/** Where the text of a paragraph opened bare or as a cut's first part starts in `html`; 0 for any other. */
export function bareOpening(html: string): number {
  return html.startsWith("<p>") ? 3 : html.startsWith(CUT_PARAGRAPH) ? CUT_PARAGRAPH.length : 0;
}

/** `html` read as a bare paragraph, or null when it is not one that comes back as written. */
export function bareParagraph(html: string): BareParagraph | null {
  const open = bareOpening(html);
  if (open === 0 || !html.endsWith("</p>")) return null;
  const end = html.length - 4;
  // Its tags in order: where each starts and ends, and the element it opens or closes ("" for a break).
  const tags: { start: number; end: number; name: string; closes: boolean }[] = [];
  const nesting: string[] = [];
  SPECIAL.lastIndex = open;
  for (let found = SPECIAL.exec(html); found && found.index < end; found = SPECIAL.exec(html)) {
    const at = found.index;
    if (found[0] === "<") {
      const close = html.indexOf(">", at);
      if (close < 0 || close >= end) return null;
      const tag = html.slice(at, close + 1);
      if (!EMPHASIS_TAGS.has(tag)) return null;
      const closes = tag.startsWith("</");
      const name = tag === "<br>" ? "" : tag.slice(closes ? 2 : 1, -1);
      if (closes && nesting.pop() !== name) return null;
      if (!closes && name) nesting.push(name);
      tags.push({ start: at, end: close + 1, name, closes });
      SPECIAL.lastIndex = close + 1;
    } else if (found[0] === "&") {
      REFERENCE.lastIndex = at;
      if (!REFERENCE.test(html)) return null;
      SPECIAL.lastIndex = REFERENCE.lastIndex;
    } else {
      return null;
    }
  }
  if (nesting.length > 0) return null;

  // Where each word ends in the HTML, and the elements open there, outermost first: read when cut.
  let ends: number[] | null = null;
  const openAt: (readonly string[])[] = [];
  const words = () => {
    if (ends) return ends;
    ends = [];
    let within: readonly string[] = [];
    const word = /\S+/g;
    for (let index = 0, from = open; index <= tags.length; index += 1) {
      const tag = tags[index];
      const text = html.slice(from, tag?.start ?? end);
      for (const match of text.matchAll(word)) {
        ends.push(from + match.index + match[0].length);
        openAt.push(within);
      }
      if (!tag) break;
      if (tag.name) within = tag.closes ? within.slice(0, -1) : [...within, tag.name];
      from = tag.end;
    }
    return ends;
  };
  const closing = (names: readonly string[]) =>
    names
      .map((name) => `</${name}>`)
      .reverse()
      .join("");
  const opening = (names: readonly string[]) => names.map((name) => `<${name}>`).join("");
  return {
    get words() {
      return words().length;
    },
    cut(count) {
      if (count === 0) return ["", html];
      const at = words()[count - 1];
      const before = writtenAgain(html.slice(open, at)) + closing(openAt[count - 1]);
      if (
        html
          .slice(at, end)
          .replace(/<[^>]*>/g, "")
          .trim() === ""
      )
        return [`${html.slice(0, open)}${before}</p>`, ""];
      const after = opening(openAt[count - 1]) + writtenAgain(html.slice(at, end));
      return [`${CUT_PARAGRAPH}${before}</p>`, `<p>${after}</p>`];
    },
    padded: (pixels) =>
      `${html.slice(0, open - 1)} style="padding-bottom:${pixels}px;">${writtenAgain(html.slice(open, end))}</p>`,
  };
}
