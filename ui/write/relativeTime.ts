// "How long ago" texts of the sidebar and the revisions panel, in whole units with fractions dropped.

const MINUTE = 60_000;
const HOUR = 60 * MINUTE;
const DAY = 24 * HOUR;

export function usDate(date: Date): string {
  return date.toLocaleDateString("en-US", { month: "short", day: "numeric", year: "numeric" });
}

function elapsed(timestamp: string, now: Date): number | null {
  const time = new Date(timestamp).getTime();
  return Number.isNaN(time) ? null : now.getTime() - time;
}

/** For "Edited": "just now", "{m}m ago", "{h}h ago", "{d}d ago", then the date; nothing for an empty value. */
export function editedAgo(timestamp: string | null | undefined, now: Date = new Date()): string {
  if (!timestamp) return "";
  const ms = elapsed(timestamp, now);
  if (ms === null) return "";
  if (ms < MINUTE) return "just now";
  if (ms < HOUR) return `${Math.floor(ms / MINUTE)}m ago`;
  if (ms < DAY) return `${Math.floor(ms / HOUR)}h ago`;
  if (ms < 30 * DAY) return `${Math.floor(ms / DAY)}d ago`;
  return usDate(new Date(timestamp));
}

/** For a revision: "Just now", "{m}m ago", "{h}h ago", "Yesterday", "{d}d ago", then the short local date. */
export function revisionAgo(timestamp: string, now: Date = new Date()): string {
  const ms = elapsed(timestamp, now);
  if (ms === null) return "";
  if (ms < MINUTE) return "Just now";
  if (ms < HOUR) return `${Math.floor(ms / MINUTE)}m ago`;
  if (ms < DAY) return `${Math.floor(ms / HOUR)}h ago`;
  const days = Math.floor(ms / DAY);
  if (days === 1) return "Yesterday";
  if (days < 30) return `${days}d ago`;
  return new Date(timestamp).toLocaleDateString();
}
