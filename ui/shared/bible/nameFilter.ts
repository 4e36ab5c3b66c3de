// Rules the character and place lists share: which records a filter shows and how the footer counts.

/**
 * Records whose name holds the filter, ignoring case. A filter of only white space shows everything;
 * otherwise the filter is matched as typed, so a leading space finds a second word, never the start.
 */
export function filterByName<T extends { name: string | null }>(records: readonly T[], filter: string): T[] {
  if (filter.trim() === "") return [...records];
  const wanted = filter.toLowerCase();
  return records.filter((record) => (record.name ?? "").toLowerCase().includes(wanted));
}

/** "0 characters", "1 character", "2 characters". */
export function countLabel(count: number, noun: string): string {
  return `${count} ${noun}${count === 1 ? "" : "s"}`;
}
