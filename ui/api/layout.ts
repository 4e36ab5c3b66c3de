// Book layout settings, saved layout revisions and the export data of a book.
import { call } from "./commandMap";
import type { BookRevisionSummary, LayoutSettings } from "./records";

export function getBookLayoutSettings(_projectId: string, bookId: string) {
  return call("get_book_layout_settings", { bookId });
}

export function saveBookLayoutSettings(
  _projectId: string,
  bookId: string,
  layoutSettings: LayoutSettings,
  coverImageUrl?: string | null,
): Promise<null> {
  return call("save_book_layout_settings", { bookId, layoutSettings, coverImageUrl: coverImageUrl ?? null });
}

export async function listBookRevisions(
  _projectId: string,
  bookId: string,
): Promise<{ revisions: BookRevisionSummary[] }> {
  return { revisions: await call("list_book_revisions", { bookId }) };
}

export function createBookRevision(_projectId: string, bookId: string, name: string, notes?: string | null) {
  return call("create_book_revision", { bookId, name, notes: notes ?? null });
}

export function getBookRevision(_projectId: string, _bookId: string, revisionId: string) {
  return call("get_book_revision", { revisionId });
}

export function restoreBookRevision(_projectId: string, bookId: string, revisionId: string) {
  return call("restore_book_revision", { bookId, revisionId });
}

export function deleteBookRevision(_projectId: string, _bookId: string, revisionId: string): Promise<null> {
  return call("delete_book_revision", { revisionId });
}

export function fetchExportData(_projectId: string, bookId: string, _format?: string) {
  return call("get_export_data", { bookId });
}

export function fetchBookPreviewData(_projectId: string, bookId: string) {
  return call("get_export_data", { bookId });
}
