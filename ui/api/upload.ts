// Image upload: copies a picked picture into $APPDATA/uploads/<project id>/ under a fresh UUID name
// and answers the asset-protocol address the entity records store.
import { newUuid } from "../shared/newUuid";
import { convertFileSrc, invoke } from "./bridge";

/** The platform's code for the application data directory in path and file commands. */
const APP_DATA_DIRECTORY = 14;

const UUID_PATTERN = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/i;

export interface UploadResult {
  url: string;
  filename: string;
  size: number;
}

/** The stored file's extension: the name's last dot-separated piece, lower-cased, a-z and 0-9 only. */
export function uploadExtension(fileName: string): string {
  const dot = fileName.lastIndexOf(".");
  const tail = dot < 0 ? fileName : fileName.slice(dot + 1);
  const cleaned = tail.toLowerCase().replace(/[^a-z0-9]/g, "");
  return cleaned === "" ? "bin" : cleaned;
}

export async function uploadFile(projectId: string, file: File): Promise<UploadResult> {
  // The project id becomes a folder name; anything but a UUID could point the write elsewhere.
  if (!UUID_PATTERN.test(projectId)) {
    throw new Error(`Cannot upload: "${projectId}" is not a project id`);
  }
  const folder = `uploads/${projectId}`;
  const fileName = `${newUuid()}.${uploadExtension(file.name)}`;

  await invoke("plugin:fs|mkdir", { path: folder, options: { baseDir: APP_DATA_DIRECTORY, recursive: true } });
  const bytes = new Uint8Array(await file.arrayBuffer());
  await invoke(
    "plugin:fs|write_file",
    { path: `${folder}/${fileName}`, options: { baseDir: APP_DATA_DIRECTORY } },
    bytes,
  );

  const dataDirectory = await invoke<string>("plugin:path|resolve_directory", { directory: APP_DATA_DIRECTORY });
  const absolutePath = await invoke<string>("plugin:path|join", { paths: [dataDirectory, folder, fileName] });
  return { url: convertFileSrc(absolutePath), filename: file.name, size: file.size };
}
