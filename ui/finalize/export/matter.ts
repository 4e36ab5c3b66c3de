// Which matter pages an export writes, shared by the three formats: a page needs its switch on and,
// where it shows a text, a text that is not blank (the matter editor's empty "<p></p>" is blank).
import { isBlankMatterText, type LayoutSettings } from "../layout";

export type MatterId =
  | "half-title"
  | "title-page"
  | "copyright"
  | "dedication"
  | "epigraph"
  | "foreword"
  | "preface"
  | "introduction"
  | "toc"
  | "about-author"
  | "also-by"
  | "afterword"
  | "acknowledgments"
  | "glossary";

export interface TextMatter {
  id: MatterId;
  show: keyof LayoutSettings & string;
  text: keyof LayoutSettings & string;
  /** The heading as the e-book and the document write it. */
  heading: string;
}

export const FOREWORD_MATTER: readonly TextMatter[] = [
  { id: "foreword", show: "showForewordPage", text: "forewordText", heading: "Foreword" },
  { id: "preface", show: "showPrefacePage", text: "prefaceText", heading: "Preface" },
  { id: "introduction", show: "showIntroductionPage", text: "introductionText", heading: "Introduction" },
];

// The plain text and the document keep this order; the e-book lists afterword, acknowledgments
// and glossary after about the author and also by as well.
export const BACK_MATTER: readonly TextMatter[] = [
  { id: "about-author", show: "showAboutAuthor", text: "aboutAuthorText", heading: "About the Author" },
  { id: "also-by", show: "showAlsoBy", text: "alsoByText", heading: "Also By" },
  { id: "afterword", show: "showAfterwordPage", text: "afterwordText", heading: "Afterword" },
  { id: "acknowledgments", show: "showAcknowledgmentsPage", text: "acknowledgmentsText", heading: "Acknowledgments" },
  { id: "glossary", show: "showGlossaryPage", text: "glossaryText", heading: "Glossary" },
];

export const DEDICATION: TextMatter = {
  id: "dedication",
  show: "showDedicationPage",
  text: "dedicationText",
  heading: "Dedication",
};
export const EPIGRAPH: TextMatter = {
  id: "epigraph",
  show: "showEpigraphPage",
  text: "epigraphText",
  heading: "Epigraph",
};

function textOf(layout: LayoutSettings, member: string): string {
  const value = layout[member];
  return typeof value === "string" ? value : "";
}

/** The matter's stored text, trimmed, when its page is on and the text is not blank; otherwise null. */
export function presentMatterText(layout: LayoutSettings, matter: TextMatter): string | null {
  if (layout[matter.show] !== true) return null;
  const text = textOf(layout, matter.text);
  return isBlankMatterText(text) ? null : text.trim();
}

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
