// Counts of scene text shown to the author.

// What `\s` matches: the characters that separate words.
const SPACE = /\s/;
const isSpace = (code: number) =>
  code === 32 || (code >= 9 && code <= 13) || (code > 127 && SPACE.test(String.fromCharCode(code)));

/**
 * Words of HTML without an editor: every tag (from a "<" to the next ">") is a space, then
 * white-space-separated pieces count. One pass, no copies: a long scene is counted as it opens.
 */
export function countHtmlWords(html: string | null | undefined): number {
  if (!html) return 0;
  let words = 0;
  let inWord = false;
  // Past the last ">", a "<" opens no tag.
  const lastClose = html.lastIndexOf(">");
  for (let i = 0; i < html.length; i += 1) {
    const code = html.charCodeAt(i);
    if (code === 60 && i < lastClose) {
      const end = html.indexOf(">", i + 1);
      if (end !== -1) {
        inWord = false;
        i = end;
        continue;
      }
    }
    if (isSpace(code)) inWord = false;
    else if (!inWord) {
      inWord = true;
      words += 1;
    }
  }
  return words;
}

/** Minutes at 200 words a minute, rounded up, at least one. */
export function readingMinutes(words: number): number {
  return Math.max(1, Math.ceil(words / 200));
}

/** Below 1,000 the number itself; from 1,000 the thousands with one decimal and "k". */
export function shortWordCount(words: number): string {
  return words < 1000 ? String(words) : `${(words / 1000).toFixed(1)}k`;
}

export function formatCount(value: number): string {
  return value.toLocaleString();
}
