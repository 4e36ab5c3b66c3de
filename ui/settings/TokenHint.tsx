// What an author needs to know when the backup service token is missing or its file is not private:
// what the token is, the whole path of the file it goes in, how to make that file private, and the
// environment variable as the other way. The folder is asked of the native side, which reads the file.
import { useEffect, useState } from "react";
import { invoke } from "../api/bridge";

export const TOKEN_MISSING_TEXT = "Backup service token not configured";
export const TOKEN_FILE_OPEN_TEXT = "Backup token file must not be accessible to group or others";
export const TOKEN_FILE_NAME = "backup-token";
/** The path layer's code for the application's configuration folder. */
const APP_CONFIG_DIRECTORY = 13;
/** Said in place of the path when the folder cannot be asked for. */
export const UNKNOWN_TOKEN_FILE =
  "backup-token, in the folder app.quorvel.tindlewick inside your configuration folder (usually .config in your home folder)";

/** True for the refusals the hint answers. */
export function needsTokenHint(text: string): boolean {
  return text === TOKEN_MISSING_TEXT || text === TOKEN_FILE_OPEN_TEXT;
}

/** `path` quoted for a shell command line. */
export function shellQuoted(path: string): string {
  return `'${path.replaceAll("'", `'\\''`)}'`;
}

/** The token file's whole path; null when the folder is not known. */
function tokenFilePath(): Promise<string | null> {
  return invoke<string>("plugin:path|resolve_directory", { directory: APP_CONFIG_DIRECTORY }).then(
    (folder) => `${folder.replace(/\/+$/, "")}/${TOKEN_FILE_NAME}`,
    (error: unknown) => {
      console.error("Failed to find the configuration folder:", error);
      return null;
    },
  );
}

const CODE = "block mt-1 rounded bg-white/70 px-2 py-1 font-mono text-xs break-all select-text";

export function TokenHint({ refusal }: { refusal: string }) {
  const [path, setPath] = useState<string | null | undefined>(undefined);
  useEffect(() => {
    let current = true;
    void tokenFilePath().then((found) => {
      if (current) setPath(found);
    });
    return () => {
      current = false;
    };
  }, []);

  const file = path ?? UNKNOWN_TOKEN_FILE;
  return (
    <div className="mt-2 space-y-2" data-testid="backup-token-hint">
      <p>
        {refusal === TOKEN_FILE_OPEN_TEXT
          ? "Other people who use this computer could read your token file, so the app does not use it until it is private."
          : "Cloud backup needs your access token: the private code the backup service gives you with your account. It lets this app reach your copies, and no one else's."}
      </p>
      <p>
        Save the token, and nothing else, in a plain text file at:
        <code className={CODE}>{file}</code>
      </p>
      <p>
        The file must be private, readable by you alone. To make it so, open a terminal and run:
        <code className={CODE}>{`chmod 600 ${path ? shellQuoted(path) : TOKEN_FILE_NAME}`}</code>
      </p>
      <p>
        Another way: start the app with the token in the environment variable{" "}
        <code className="font-mono text-xs">QUORVEL_BACKUP_TOKEN</code>. Then try again.
      </p>
    </div>
  );
}
