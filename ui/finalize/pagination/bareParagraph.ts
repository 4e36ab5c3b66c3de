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
export const CUT_PARAGRAPH = '<p class="cut-line">';

const TOKEN = /(<[^>]*>)|(\s+)|([^<\s]+)/y;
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

/** `html` read as a bare paragraph, or null when it is not one that comes back as written. */
export function bareParagraph(html: string): BareParagraph | null {
  const open = html.startsWith("<p>") ? 3 : html.startsWith(CUT_PARAGRAPH) ? CUT_PARAGRAPH.length : 0;
  if (open === 0 || !html.endsWith("</p>")) return null;
  const end = html.length - 4;
  // Where each word ends in the HTML, and the elements open there, outermost first.
  const ends: number[] = [];
  const openAt: (readonly string[])[] = [];
  let within: readonly string[] = [];
  for (let at = open; at < end;) {
    TOKEN.lastIndex = at;
    const token = TOKEN.exec(html);
    if (!token) return null;
    const next = Math.min(TOKEN.lastIndex, end);
    if (token[1] !== undefined) {
      if (next !== TOKEN.lastIndex || !EMPHASIS_TAGS.has(token[1])) return null;
      const name = token[1].slice(token[1].startsWith("</") ? 2 : 1, -1);
      if (token[1].startsWith("</")) {
        if (within.at(-1) !== name) return null;
        within = within.slice(0, -1);
      } else if (name !== "br") {
        within = [...within, name];
      }
    } else if (token[2] !== undefined) {
      if (token[2].includes("\r") || token[2].includes("\u00a0")) return null;
    } else {
      const run = html.slice(at, next);
      if (run.includes(">") || run.includes("\0")) return null;
      for (let reference = run.indexOf("&"); reference >= 0; reference = run.indexOf("&", reference + 1)) {
        REFERENCE.lastIndex = reference;
        if (!REFERENCE.test(run)) return null;
      }
      ends.push(next);
      openAt.push(within);
    }
    at = next;
  }
  if (within.length > 0) return null;
  const closing = (names: readonly string[]) =>
    names
      .map((name) => `</${name}>`)
      .reverse()
      .join("");
  const opening = (names: readonly string[]) => names.map((name) => `<${name}>`).join("");
  return {
    words: ends.length,
    cut(count) {
      if (count === 0) return ["", html];
      const at = ends[count - 1];
      const before = writtenAgain(html.slice(open, at)) + closing(openAt[count - 1]);
      if (
        html
          .slice(at, end)
          .replace(/<[^>]*>/g, "")
          .trim() === ""
      )
        return [`<p>${before}</p>`, ""];
      const after = opening(openAt[count - 1]) + writtenAgain(html.slice(at, end));
      return [`${CUT_PARAGRAPH}${before}</p>`, `<p>${after}</p>`];
    },
    padded: (pixels) =>
      `${html.slice(0, open - 1)} style="padding-bottom:${pixels}px;">${writtenAgain(html.slice(open, end))}</p>`,
  };
}
