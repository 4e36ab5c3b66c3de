// Which matter pages an export writes, shared by the three formats: a page needs its switch on and,
// where it shows a text, a text that is not blank (the matter editor's empty "<p></p>" is blank).
import { knownMatter, presentMatterText, type MatterId, type MatterItem } from "../book/matter";
import { isBlankMatterText, type LayoutSettings } from "../layout";

export type { MatterId } from "../book/matter";

/** A matter page that shows a text of the author's. */
export type TextMatter = MatterItem & { text: keyof LayoutSettings & string };

const textMatter = (id: MatterId) => knownMatter(id) as TextMatter;

export const FOREWORD_MATTER: readonly TextMatter[] = (["foreword", "preface", "introduction"] as const).map(
  textMatter,
);

// The plain text and the document keep this order; the e-book lists afterword, acknowledgments
// and glossary after about the author and also by as well.
export const BACK_MATTER: readonly TextMatter[] = (
  ["about-author", "also-by", "afterword", "acknowledgments", "glossary"] as const
).map(textMatter);

export const DEDICATION: TextMatter = textMatter("dedication");
export const EPIGRAPH: TextMatter = textMatter("epigraph");

function textOf(layout: LayoutSettings, member: string): string {
  const value = layout[member];
  return typeof value === "string" ? value : "";
}

export { presentMatterText };

/** A trimmed text member, "" when absent. */
export function trimmedText(layout: LayoutSettings, member: string): string {
  return textOf(layout, member).trim();
}

/** The custom copyright text when it is not blank, else null (the default lines are used). */
export function customCopyright(layout: LayoutSettings): string | null {
  const text = textOf(layout, "copyrightText");
  return isBlankMatterText(text) ? null : text.trim();
}

/** The default copyright lines: "Copyright © {year} {author}", a blank line, "All rights reserved.". */
export function defaultCopyrightLines(layout: LayoutSettings, year: number): string[] {
  const author = trimmedText(layout, "authorName") || "the author";
  return [`Copyright \u00A9 ${year} ${author}`, "", "All rights reserved."];
}
