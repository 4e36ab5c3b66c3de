// Writing an exported file where the author chooses: the native save dialog, then the file write
// with the bytes as the request body. Nothing is written before a path is chosen.
import { invoke } from "./bridge";

interface SaveDialogOptions {
  defaultPath: string;
  filters?: { name: string; extensions: string[] }[];
}

/** The dialog's options for a file name: one filter named after its extension, none without one. */
export function saveDialogOptions(fileName: string): SaveDialogOptions {
  const dot = fileName.lastIndexOf(".");
  const extension = dot < 0 ? fileName : fileName.slice(dot + 1);
  if (extension === "") return { defaultPath: fileName };
  return { defaultPath: fileName, filters: [{ name: extension.toUpperCase(), extensions: [extension] }] };
}

/**
 * Asks where to save `fileName` and writes the blob's bytes there. Resolves true when a file was
 * written, false when the author cancelled; rejects with the platform's error text.
 */
export async function saveBlobToFile(blob: Blob, fileName: string): Promise<boolean> {
  const chosen = await invoke<string | null>("plugin:dialog|save", { options: saveDialogOptions(fileName) });
  if (chosen === null || chosen === undefined) return false;
  const bytes = new Uint8Array(await blob.arrayBuffer());
  await invoke("plugin:fs|write_file", { path: chosen, options: {} }, bytes);
  return true;
}
