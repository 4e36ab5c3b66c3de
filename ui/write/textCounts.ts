// Counts of scene text shown to the author.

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
