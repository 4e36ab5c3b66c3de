// Display names of the matter ids and of the output flags.
import { MATTER_CATALOGUE } from "./book/matter";
import type { OutputFlag } from "./layout";

export const MATTER_LABELS: Readonly<Record<string, string>> = Object.freeze(
  Object.fromEntries(MATTER_CATALOGUE.map((item) => [item.id, item.label])),
);

export const OUTPUT_FLAG_OPTIONS: readonly { value: OutputFlag; label: string }[] = Object.freeze([
  { value: "all", label: "All" },
  { value: "print-only", label: "Print Only" },
  { value: "ebook-only", label: "eBook Only" },
]);

/** The label of a matter id, or the id itself for one this version does not know. */
export function matterLabel(id: string): string {
  return Object.hasOwn(MATTER_LABELS, id) ? MATTER_LABELS[id] : id;
}

/** A matter item's output flag; a missing or unknown one means "all". */
export function outputFlagOf(flags: Record<string, unknown>, id: string): OutputFlag {
  const flag = Object.hasOwn(flags, id) ? flags[id] : undefined;
  return flag === "print-only" || flag === "ebook-only" ? flag : "all";
}
