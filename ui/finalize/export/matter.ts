// Which matter pages an export writes, and in what order: the book model holds the pages that are
// on and have a text that is not blank (the matter editor's empty "<p></p>" is blank), each text
// read once; the three formats keep their own fixed orders of them.
import type { MatterId } from "../book/matter";
import type { LayoutSettings } from "../layout";

export type { MatterId } from "../book/matter";

export const FOREWORD_MATTER: readonly MatterId[] = ["foreword", "preface", "introduction"];

// The plain text and the document keep this order; the e-book lists afterword, acknowledgments
// and glossary after about the author and also by as well.
export const BACK_MATTER: readonly MatterId[] = ["about-author", "also-by", "afterword", "acknowledgments", "glossary"];

/** A trimmed text member, "" when absent. */
export function trimmedText(layout: LayoutSettings, member: string): string {
  const value = layout[member];
  return typeof value === "string" ? value.trim() : "";
}

/** The default copyright lines: "Copyright © {year} {author}", a blank line, "All rights reserved.". */
export function defaultCopyrightLines(authorName: string, year: number): string[] {
  return [`Copyright \u00A9 ${year} ${authorName.trim() || "the author"}`, "", "All rights reserved."];
}
