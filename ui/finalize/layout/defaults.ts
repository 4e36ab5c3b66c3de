// The book layout object: every member with its default, the matter ids and the paper colours.
// Lengths are inches, font sizes points, callout sizes CSS pixels.

export type OutputFlag = "all" | "print-only" | "ebook-only";

export interface ChapterOverride {
  hidePageNumbers?: boolean;
  hideRunningHeaders?: boolean;
  hideChapterHeading?: boolean;
  excludeFromTOC?: boolean;
}

export interface LayoutSettings {
  pageWidth: number;
  pageHeight: number;
  marginTop: number;
  marginBottom: number;
  marginInner: number;
  marginOuter: number;
  bindingGutter: number;
  fontFamily: string;
  fontSize: number;
  lineHeight: number;
  textAlign: string;
  chapterStart: string;
  showPageNumbers: boolean;
  pageNumberPosition: string;
  pageNumberFontSize: number;
  pageNumberFontFamily: string;
  showRunningHeaders: boolean;
  runningHeaderFontSize: number;
  runningHeaderFontFamily: string;
  chapterHeaderImagePosition: string;
  chapterHeaderImageMaxHeight: number;
  chapterHeaderOrnament: string;
  chapterHeaderOrnamentImageUrl: string | null;
  chapterHeaderOrnamentAlign: string;
  chapterHeaderFontSize: number;
  chapterHeaderFontFamily: string;
  chapterHeaderBold: boolean;
  chapterHeaderUnderline: boolean;
  chapterHeaderStrikethrough: boolean;
  showChapterLabel: boolean;
  showChapterTitleLine: boolean;
  chapterHeaderOwnPage: boolean;
  chapterHeaderSpaceTop: number;
  chapterHeaderSpaceBottom: number;
  chapterHeaderMarginLeft: number;
  chapterHeaderMarginRight: number;
  sectionSeparator: string;
  sectionSeparatorImageUrl: string | null;
  sectionSeparatorHeight: number;
  sectionSeparatorSpacing: number;
  sceneStartsNewPage: boolean;
  paperColor: string;
  showDropCap: boolean;
  dropCapLines: number;
  firstLineSmallCaps: boolean;
  authorName: string;
  showHalfTitle: boolean;
  showTitlePage: boolean;
  showCopyrightPage: boolean;
  copyrightText: string;
  showDedicationPage: boolean;
  dedicationText: string;
  showEpigraphPage: boolean;
  epigraphText: string;
  epigraphAttribution: string;
  showForewordPage: boolean;
  forewordText: string;
  showPrefacePage: boolean;
  prefaceText: string;
  showIntroductionPage: boolean;
  introductionText: string;
  showTableOfContents: boolean;
  showAboutAuthor: boolean;
  aboutAuthorText: string;
  showAlsoBy: boolean;
  alsoByText: string;
  showAcknowledgmentsPage: boolean;
  acknowledgmentsText: string;
  showAfterwordPage: boolean;
  afterwordText: string;
  showGlossaryPage: boolean;
  glossaryText: string;
  showCover: boolean;
  coverImageUrl: string | null;
  frontMatterOrder: string[];
  backMatterOrder: string[];
  matterOutputFlags: Record<string, OutputFlag | string>;
  chapterOverrides: Record<string, ChapterOverride>;
  endnotePlacement: string;
  calloutBorderColor: string;
  calloutBorderWidth: number;
  calloutBackgroundColor: string;
  calloutBorderRadius: number;
  calloutPadding: number;
  /** Members this version does not know are carried along unchanged. */
  [member: string]: unknown;
}

export const FRONT_MATTER_IDS = Object.freeze([
  "cover",
  "half-title",
  "title-page",
  "copyright",
  "epigraph",
  "dedication",
  "toc",
  "foreword",
  "preface",
  "introduction",
] as const);

export const BACK_MATTER_IDS = Object.freeze([
  "afterword",
  "acknowledgments",
  "glossary",
  "about-author",
  "also-by",
] as const);

function deepFreeze<T>(value: T): T {
  if (value && typeof value === "object") {
    for (const member of Object.values(value)) deepFreeze(member);
    Object.freeze(value);
  }
  return value;
}

/** The defaults, never changed at run time: everyone works on copies (see mergeLayoutWithDefaults). */
export const DEFAULT_LAYOUT: Readonly<LayoutSettings> = deepFreeze<LayoutSettings>({
  pageWidth: 6,
  pageHeight: 9,
  marginTop: 0.75,
  marginBottom: 0.75,
  marginInner: 0.875,
  marginOuter: 0.625,
  bindingGutter: 0.125,
  fontFamily: "Georgia",
  fontSize: 11,
  lineHeight: 1.5,
  textAlign: "justify",
  chapterStart: "right",
  showPageNumbers: true,
  pageNumberPosition: "bottom-center",
  pageNumberFontSize: 9,
  pageNumberFontFamily: "",
  showRunningHeaders: true,
  runningHeaderFontSize: 8,
  runningHeaderFontFamily: "",
  chapterHeaderImagePosition: "above-title",
  chapterHeaderImageMaxHeight: 2,
  chapterHeaderOrnament: "none",
  chapterHeaderOrnamentImageUrl: null,
  chapterHeaderOrnamentAlign: "center",
  chapterHeaderFontSize: 18,
  chapterHeaderFontFamily: "Georgia",
  chapterHeaderBold: true,
  chapterHeaderUnderline: false,
  chapterHeaderStrikethrough: false,
  showChapterLabel: false,
  showChapterTitleLine: true,
  chapterHeaderOwnPage: true,
  chapterHeaderSpaceTop: 2.5,
  chapterHeaderSpaceBottom: 0.5,
  chapterHeaderMarginLeft: 0,
  chapterHeaderMarginRight: 0,
  sectionSeparator: "asterism",
  sectionSeparatorImageUrl: null,
  sectionSeparatorHeight: 0.3,
  sectionSeparatorSpacing: 0.2,
  sceneStartsNewPage: true,
  paperColor: "white",
  showDropCap: false,
  dropCapLines: 3,
  firstLineSmallCaps: false,
  authorName: "",
  showHalfTitle: true,
  showTitlePage: true,
  showCopyrightPage: true,
  copyrightText: "",
  showDedicationPage: false,
  dedicationText: "",
  showEpigraphPage: false,
  epigraphText: "",
  epigraphAttribution: "",
  showForewordPage: false,
  forewordText: "",
  showPrefacePage: false,
  prefaceText: "",
  showIntroductionPage: false,
  introductionText: "",
  showTableOfContents: true,
  showAboutAuthor: false,
  aboutAuthorText: "",
  showAlsoBy: false,
  alsoByText: "",
  showAcknowledgmentsPage: false,
  acknowledgmentsText: "",
  showAfterwordPage: false,
  afterwordText: "",
  showGlossaryPage: false,
  glossaryText: "",
  showCover: false,
  coverImageUrl: "",
  frontMatterOrder: [...FRONT_MATTER_IDS],
  backMatterOrder: [...BACK_MATTER_IDS],
  matterOutputFlags: {},
  chapterOverrides: {},
  endnotePlacement: "chapter-end",
  calloutBorderColor: "#2D2A26",
  calloutBorderWidth: 1,
  calloutBackgroundColor: "transparent",
  calloutBorderRadius: 4,
  calloutPadding: 12,
});

export const PAPER_COLORS = Object.freeze({
  white: "#ffffff",
  cream: "#fdf8ef",
  sepia: "#f4e8d1",
} as const);
