// Two-page spreads of the printed book: page 1 alone on the right, then (2, 3), (4, 5) and so on.
// A spread is named by its first page number.

export function spreadOf(page: number): number {
  if (page <= 1) return 1;
  return page % 2 === 0 ? page : page - 1;
}

/** The left and right page numbers of a spread, null where the slot is empty. */
export function spreadPages(spread: number, totalPages: number): { left: number | null; right: number | null } {
  if (spread <= 1) return { left: null, right: totalPages >= 1 ? 1 : null };
  return { left: spread <= totalPages ? spread : null, right: spread + 1 <= totalPages ? spread + 1 : null };
}

export function previousSpread(spread: number): number {
  if (spread <= 1) return 1;
  return spread <= 2 ? 1 : spread - 2;
}

export function nextSpread(spread: number): number {
  return spread === 1 ? 2 : spread + 2;
}

export function canGoBack(spread: number): boolean {
  return spread > 1;
}

export function canGoForward(spread: number, totalPages: number): boolean {
  return spread === 1 ? totalPages >= 2 : spread + 2 <= totalPages;
}

/** The spread that shows page n, n clamped to the book. */
export function spreadForPage(n: number, totalPages: number): number {
  return spreadOf(Math.min(Math.max(1, Math.round(n)), Math.max(1, totalPages)));
}

/** The page-number box: "2–3" with "Pages", or the one page with "Page". */
export function spreadLabel(spread: number, totalPages: number): { label: string; text: string } {
  const { left, right } = spreadPages(spread, totalPages);
  if (left !== null && right !== null) return { label: "Pages", text: `${left}–${right}` };
  return { label: "Page", text: String(left ?? right ?? "") };
}

export function fitScale(width: number | null, height: number | null, pageWidth: number, pageHeight: number): number {
  if (width === null || height === null) return 0.5;
  return Math.max(0.2, Math.min((width - 48) / (2 * pageWidth + 4), (height - 120) / pageHeight, 1));
}

export const ZOOM_MIN = 0.5;
export const ZOOM_MAX = 2;

export function clampZoom(zoom: number): number {
  return Math.min(ZOOM_MAX, Math.max(ZOOM_MIN, zoom));
}

/** What a lifted one-finger touch means: a swipe to the next or previous spread, or nothing. */
export function swipeDirection(dx: number, dy: number, ms: number): "next" | "previous" | null {
  if (Math.abs(dx) <= 60 || Math.abs(dy) >= 100 || ms >= 400) return null;
  return dx < 0 ? "next" : "previous";
}
