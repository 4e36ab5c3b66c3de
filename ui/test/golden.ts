// Golden files beside the export tests: the text must match the stored file; UPDATE_GOLDEN=1 writes
// it anew (to be reviewed in the diff). A missing file fails rather than passing silently.
import { existsSync, readFileSync, writeFileSync } from "node:fs";

export function expectGolden(file: string, text: string): void {
  const content = text.endsWith("\n") ? text : `${text}\n`;
  if (process.env.UPDATE_GOLDEN === "1") writeFileSync(file, content);
  else if (!existsSync(file)) throw new Error(`${file} is missing: run with UPDATE_GOLDEN=1 once and review it`);
  if (readFileSync(file, "utf8") !== content) throw new Error(`${file} differs from what was written now`);
}
