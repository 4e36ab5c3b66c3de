// How word counts read: grouped by the device's locale, or compact for the total.

export function groupedNumber(value: number): string {
  return value.toLocaleString();
}

/** 2.0M from a million up, 12.3K from a thousand up, otherwise the grouped number. */
export function compactWords(value: number): string {
  if (value >= 1_000_000) return `${(value / 1_000_000).toFixed(1)}M`;
  if (value >= 1_000) return `${(value / 1_000).toFixed(1)}K`;
  return groupedNumber(value);
}

/** "0 days", "1 day", "2 days". */
export function dayCount(value: number): string {
  return `${value} day${value === 1 ? "" : "s"}`;
}
