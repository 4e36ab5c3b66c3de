// Book layout settings, saved layout revisions and the export data of a book.
import { call } from "./commandMap";
import type { BookRevisionSummary, LayoutSettings } from "./records";

export function getBookLayoutSettings(bookId: string) {
  return call("get_book_layout_settings", { bookId });
}

export function saveBookLayoutSettings(
  bookId: string,
  layoutSettings: LayoutSettings,
  coverImageUrl?: string | null,
): Promise<null> {
  return call("save_book_layout_settings", { bookId, layoutSettings, coverImageUrl: coverImageUrl ?? null });
}

export async function listBookRevisions(bookId: string): Promise<{ revisions: BookRevisionSummary[] }> {
  return { revisions: await call("list_book_revisions", { bookId }) };
}

export function createBookRevision(bookId: string, name: string, notes?: string | null) {
  return call("create_book_revision", { bookId, name, notes: notes ?? null });
}

export function getBookRevision(revisionId: string) {
  return call("get_book_revision", { revisionId });
}

export function restoreBookRevision(bookId: string, revisionId: string) {
  return call("restore_book_revision", { bookId, revisionId });
}

export function deleteBookRevision(revisionId: string): Promise<null> {
  return call("delete_book_revision", { revisionId });
}

export function fetchExportData(bookId: string) {
  return call("get_export_data", { bookId });
}

export function fetchBookPreviewData(bookId: string) {
  return call("get_export_data", { bookId });
}
