// The local-storage mirror of a book's layout: written on every change, read when the database has
// no layout or cannot be reached, and by the export's "Finalized" source. Storage that is full or
// unavailable is ignored: the mirror is a copy, never the only place a change lives for long.
import { DEFAULT_LAYOUT, mergeLayoutWithDefaults, type LayoutSettings } from "./layout";

export function layoutStorageKey(projectId: string, bookId: string): string {
  return `finalize-layout:${projectId}:${bookId}`;
}

/** One layout per project, from before layouts were kept per book; read only, never written. */
export function legacyLayoutStorageKey(projectId: string): string {
  return `finalize-layout:${projectId}`;
}

function readItem(key: string): string | null {
  try {
    return window.localStorage.getItem(key);
  } catch {
    return null;
  }
}

/** The stored text under the book's key, else under the project's legacy key, else null. */
export function readMirroredLayoutText(projectId: string, bookId: string): string | null {
  return readItem(layoutStorageKey(projectId, bookId)) ?? readItem(legacyLayoutStorageKey(projectId));
}

/** A mirrored text as a layout; text that is not JSON gives the defaults. */
export function parseMirroredLayout(text: string): LayoutSettings {
  try {
    return mergeLayoutWithDefaults(JSON.parse(text));
  } catch {
    return mergeLayoutWithDefaults(DEFAULT_LAYOUT);
  }
}

/** The book's mirrored layout (or the legacy one), merged; null when neither key is there. */
export function readMirroredLayout(projectId: string, bookId: string): LayoutSettings | null {
  const text = readMirroredLayoutText(projectId, bookId);
  return text === null ? null : parseMirroredLayout(text);
}

export function writeMirroredLayout(projectId: string, bookId: string, layout: LayoutSettings): void {
  try {
    window.localStorage.setItem(layoutStorageKey(projectId, bookId), JSON.stringify(layout));
  } catch {
    // Full or unavailable storage: the database save still carries the change.
  }
}

// Cover addresses of the cloud blob store and of its local emulator carry a signed query that expires.
const BLOB_HOST = /^[a-z0-9-]+\.blob\.core\.windows\.net$/i;
const EMULATOR_HOSTS = new Set(["127.0.0.1:10000", "localhost:10000"]);

/** The cover address as stored: a blob-store address loses its query, any other stays as it is. */
export function normalizeCoverUrl(address: string | null | undefined): string {
  if (!address) return "";
  let host: string;
  try {
    host = new URL(address).host;
  } catch {
    return address;
  }
  if (!BLOB_HOST.test(host) && !EMULATOR_HOSTS.has(host)) return address;
  const query = address.indexOf("?");
  return query < 0 ? address : address.slice(0, query);
}
