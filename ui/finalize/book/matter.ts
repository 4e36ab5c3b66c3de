// The matter pages a book can carry: one catalogue of their ids, switches, text members, headings and
// labels, read by the designer, the pagination, the previews and every export.
import type { LayoutSettings } from "../layout/defaults";
import { isBlankMatterText } from "../layout/matterText";

export type MatterId =
  | "cover"
  | "half-title"
  | "title-page"
  | "copyright"
  | "epigraph"
  | "dedication"
  | "toc"
  | "foreword"
  | "preface"
  | "introduction"
  | "afterword"
  | "acknowledgments"
  | "glossary"
  | "about-author"
  | "also-by";

export interface MatterItem {
  id: MatterId;
  side: "front" | "back";
  /** The layout switch that turns the page on. */
  show: keyof LayoutSettings & string;
  /** The layout member holding the page's text; absent for pages that show no text of the author's. */
  text?: keyof LayoutSettings & string;
  /** The heading printed on the page; "" for pages without one. */
  heading: string;
  /** The item's name in the designer's lists. */
  label: string;
  /** The heading the e-book preview's screen shows where it differs from `heading`. */
  screenHeading?: string;
}

export const MATTER_CATALOGUE: readonly MatterItem[] = Object.freeze([
  { id: "cover", side: "front", show: "showCover", heading: "", label: "Cover" },
  { id: "half-title", side: "front", show: "showHalfTitle", heading: "", label: "Half Title" },
  { id: "title-page", side: "front", show: "showTitlePage", heading: "", label: "Title Page" },
  { id: "copyright", side: "front", show: "showCopyrightPage", text: "copyrightText", heading: "", label: "Copyright" },
  { id: "epigraph", side: "front", show: "showEpigraphPage", text: "epigraphText", heading: "", label: "Epigraph" },
  {
    id: "dedication",
    side: "front",
    show: "showDedicationPage",
    text: "dedicationText",
    heading: "",
    label: "Dedication",
  },
  { id: "toc", side: "front", show: "showTableOfContents", heading: "Contents", label: "Table of Contents" },
  {
    id: "foreword",
    side: "front",
    show: "showForewordPage",
    text: "forewordText",
    heading: "Foreword",
    label: "Foreword",
  },
  { id: "preface", side: "front", show: "showPrefacePage", text: "prefaceText", heading: "Preface", label: "Preface" },
  {
    id: "introduction",
    side: "front",
    show: "showIntroductionPage",
    text: "introductionText",
    heading: "Introduction",
    label: "Introduction",
  },
  {
    id: "afterword",
    side: "back",
    show: "showAfterwordPage",
    text: "afterwordText",
    heading: "Afterword",
    label: "Afterword",
  },
  {
    id: "acknowledgments",
    side: "back",
    show: "showAcknowledgmentsPage",
    text: "acknowledgmentsText",
    heading: "Acknowledgments",
    label: "Acknowledgments",
  },
  {
    id: "glossary",
    side: "back",
    show: "showGlossaryPage",
    text: "glossaryText",
    heading: "Glossary",
    label: "Glossary",
  },
  {
    id: "about-author",
    side: "back",
    show: "showAboutAuthor",
    text: "aboutAuthorText",
    heading: "About the Author",
    label: "About the Author",
  },
  {
    id: "also-by",
    side: "back",
    show: "showAlsoBy",
    text: "alsoByText",
    heading: "Also By",
    label: "Also By",
    screenHeading: "Also By This Author",
  },
] satisfies MatterItem[]);

const BY_ID = new Map<string, MatterItem>(MATTER_CATALOGUE.map((item) => [item.id, item]));

/** The catalogue entry of an id; undefined for an id this version does not know. */
export function matterItem(id: string): MatterItem | undefined {
  return BY_ID.get(id);
}

/** The item's stored text, trimmed, when its page is on and the text is not blank; otherwise null. */
export function presentMatterText(layout: LayoutSettings, item: MatterItem): string | null {
  if (layout[item.show] !== true || !item.text) return null;
  const text = layout[item.text];
  return typeof text === "string" && !isBlankMatterText(text) ? text.trim() : null;
}
