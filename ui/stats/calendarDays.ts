// Local calendar days for the activity view. Days are handled as local-midnight dates and turned
// back into "YYYY-MM-DD" texts from their local parts, so a time zone or a daylight-saving change
// never shifts a cell onto the wrong day.

const US_ENGLISH = "en-US";

/** Local midnight of the server's day ("YYYY-MM-DD"); the device's current day when the text is missing or unreadable. */
export function todayFrom(serverDate: string | undefined | null, now: Date = new Date()): Date {
  const parsed = serverDate ? new Date(`${serverDate}T12:00:00`) : null;
  const day = parsed && !Number.isNaN(parsed.getTime()) ? parsed : new Date(now.getTime());
  day.setHours(0, 0, 0, 0);
  return day;
}

/** The day `count` days after `day` (before it when negative), at local midnight. */
export function addDays(day: Date, count: number): Date {
  return new Date(day.getFullYear(), day.getMonth(), day.getDate() + count);
}

export function dayText(day: Date): string {
  const month = String(day.getMonth() + 1).padStart(2, "0");
  const date = String(day.getDate()).padStart(2, "0");
  return `${String(day.getFullYear()).padStart(4, "0")}-${month}-${date}`;
}

/** "Mar 5, 2025" for a day text. */
export function tooltipDate(text: string): string {
  return new Date(`${text}T12:00:00`).toLocaleDateString(US_ENGLISH, {
    month: "short",
    day: "numeric",
    year: "numeric",
  });
}

/** "Mar 5" for a day text. */
export function shortDate(text: string): string {
  return new Date(`${text}T12:00:00`).toLocaleDateString(US_ENGLISH, { month: "short", day: "numeric" });
}

/** "March 2025" for a month text ("YYYY-MM"). */
export function monthLabel(month: string): string {
  return new Date(`${month}-15`).toLocaleDateString(US_ENGLISH, { month: "long", year: "numeric" });
}
