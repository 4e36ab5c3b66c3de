import { describe, expect, it } from "vitest";
import {
  DEFAULT_LAYOUT,
  LAYOUT_PRESETS,
  PAPER_COLORS,
  TRIM_SIZES,
  TRIM_SIZE_CATEGORIES,
  findTrimSize,
  isBlankMatterText,
  mergeLayoutWithDefaults,
} from "./index";

const FRONT = [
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
];
const BACK = ["afterword", "acknowledgments", "glossary", "about-author", "also-by"];

// Every member in order with its default.
const DEFAULTS: [string, unknown][] = [
  ["pageWidth", 6],
  ["pageHeight", 9],
  ["marginTop", 0.75],
  ["marginBottom", 0.75],
  ["marginInner", 0.875],
  ["marginOuter", 0.625],
  ["bindingGutter", 0.125],
  ["fontFamily", "Georgia"],
  ["fontSize", 11],
  ["lineHeight", 1.5],
  ["textAlign", "justify"],
  ["chapterStart", "right"],
  ["showPageNumbers", true],
  ["pageNumberPosition", "bottom-center"],
  ["pageNumberFontSize", 9],
  ["pageNumberFontFamily", ""],
  ["showRunningHeaders", true],
  ["runningHeaderFontSize", 8],
  ["runningHeaderFontFamily", ""],
  ["chapterHeaderImagePosition", "above-title"],
  ["chapterHeaderImageMaxHeight", 2],
  ["chapterHeaderOrnament", "none"],
  ["chapterHeaderOrnamentImageUrl", null],
  ["chapterHeaderOrnamentAlign", "center"],
  ["chapterHeaderFontSize", 18],
  ["chapterHeaderFontFamily", "Georgia"],
  ["chapterHeaderBold", true],
  ["chapterHeaderUnderline", false],
  ["chapterHeaderStrikethrough", false],
  ["showChapterLabel", false],
  ["showChapterTitleLine", true],
  ["chapterHeaderOwnPage", true],
  ["chapterHeaderSpaceTop", 2.5],
  ["chapterHeaderSpaceBottom", 0.5],
  ["chapterHeaderMarginLeft", 0],
  ["chapterHeaderMarginRight", 0],
  ["sectionSeparator", "asterism"],
  ["sectionSeparatorImageUrl", null],
  ["sectionSeparatorHeight", 0.3],
  ["sectionSeparatorSpacing", 0.2],
  ["sceneStartsNewPage", true],
  ["paperColor", "white"],
  ["showDropCap", false],
  ["dropCapLines", 3],
  ["firstLineSmallCaps", false],
  ["authorName", ""],
  ["showHalfTitle", true],
  ["showTitlePage", true],
  ["showCopyrightPage", true],
  ["copyrightText", ""],
  ["showDedicationPage", false],
  ["dedicationText", ""],
  ["showEpigraphPage", false],
  ["epigraphText", ""],
  ["epigraphAttribution", ""],
  ["showForewordPage", false],
  ["forewordText", ""],
  ["showPrefacePage", false],
  ["prefaceText", ""],
  ["showIntroductionPage", false],
  ["introductionText", ""],
  ["showTableOfContents", true],
  ["showAboutAuthor", false],
  ["aboutAuthorText", ""],
  ["showAlsoBy", false],
  ["alsoByText", ""],
  ["showAcknowledgmentsPage", false],
  ["acknowledgmentsText", ""],
  ["showAfterwordPage", false],
  ["afterwordText", ""],
  ["showGlossaryPage", false],
  ["glossaryText", ""],
  ["showCover", false],
  ["coverImageUrl", ""],
  ["frontMatterOrder", FRONT],
  ["backMatterOrder", BACK],
  ["matterOutputFlags", {}],
  ["chapterOverrides", {}],
  ["endnotePlacement", "chapter-end"],
  ["calloutBorderColor", "#2D2A26"],
  ["calloutBorderWidth", 1],
  ["calloutBackgroundColor", "transparent"],
  ["calloutBorderRadius", 4],
  ["calloutPadding", 12],
];

describe("DEFAULT_LAYOUT", () => {
  it("has the 84 members in order with their defaults", () => {
    expect(DEFAULTS).toHaveLength(84);
    expect(Object.entries(DEFAULT_LAYOUT)).toEqual(DEFAULTS);
  });

  it("cannot be changed, not even its lists", () => {
    const layout = DEFAULT_LAYOUT as Record<string, unknown>;
    expect(() => {
      layout.fontSize = 40;
    }).toThrow(TypeError);
    expect(() => (DEFAULT_LAYOUT.frontMatterOrder as string[]).push("x")).toThrow(TypeError);
    expect(() => {
      (DEFAULT_LAYOUT.chapterOverrides as Record<string, unknown>).c1 = {};
    }).toThrow(TypeError);
    expect(DEFAULT_LAYOUT.fontSize).toBe(11);
  });

  it("hands out copies that can be changed", () => {
    const copy = mergeLayoutWithDefaults({});
    copy.frontMatterOrder.push("x");
    copy.matterOutputFlags.toc = "print-only";
    expect(DEFAULT_LAYOUT.frontMatterOrder).toEqual(FRONT);
    expect(DEFAULT_LAYOUT.matterOutputFlags).toEqual({});
  });
});

describe("presets, paper colours and trim sizes", () => {
  it("lists the six presets in order, each over members of the layout only", () => {
    expect(LAYOUT_PRESETS.map((p) => [p.id, p.label, p.description])).toEqual([
      ["classic-novel", "Classic Novel", "Garamond, 6×9, flourish ornaments"],
      ["modern-minimalist", "Modern Minimalist", "IBM Plex Serif, 5.5×8.5, clean lines"],
      ["literary-fiction", "Literary Fiction", "Cormorant Garamond, wide margins"],
      ["thriller-commercial", "Thriller / Commercial", "Georgia, 5.25×8, tight leading"],
      ["poetry-collection", "Poetry Collection", "EB Garamond, generous white space"],
      ["large-print", "Large Print", "7×10, 14pt font, accessible"],
    ]);
    for (const preset of LAYOUT_PRESETS) {
      for (const key of Object.keys(preset.settings)) expect(Object.keys(DEFAULT_LAYOUT), preset.id).toContain(key);
    }
  });

  it.each([
    // [member, classic, minimalist, literary, thriller, poetry, large print]
    ["pageWidth", 6, 5.5, 6, 5.25, 5.5, 7],
    ["pageHeight", 9, 8.5, 9, 8, 8.5, 10],
    ["marginTop", 0.875, 0.625, 1, 0.625, 1.25, 0.875],
    ["marginBottom", 0.875, 0.625, 0.875, 0.625, 1, 0.875],
    ["marginInner", 0.875, 0.75, 1, 0.75, 1, 1],
    ["marginOuter", 0.75, 0.5, 0.75, 0.5, 0.875, 0.75],
    ["bindingGutter", 0.125, 0.125, 0.125, 0.125, 0.125, 0.125],
    ["fontFamily", "Garamond", "IBM Plex Serif", "Cormorant Garamond", "Georgia", "EB Garamond", "Georgia"],
    ["fontSize", 11, 10, 11.5, 11, 11, 14],
    ["lineHeight", 1.5, 1.45, 1.55, 1.35, 1.6, 1.7],
    ["textAlign", "justify", "justify", "left", "justify", "left", "left"],
    ["chapterStart", "right", "any", "right", "any", "right", "right"],
    ["chapterHeaderOwnPage", true, false, true, false, true, true],
    [
      "chapterHeaderFontFamily",
      "Garamond",
      "IBM Plex Serif",
      "Cormorant Garamond",
      "Georgia",
      "EB Garamond",
      "Georgia",
    ],
    ["chapterHeaderFontSize", 20, 16, 22, 18, 20, 24],
    ["chapterHeaderBold", true, false, false, true, false, true],
    ["chapterHeaderOrnament", "flourish-underline", "none", "none", "none", "none", "none"],
    ["chapterHeaderOrnamentAlign", "center", undefined, undefined, undefined, undefined, undefined],
    ["showChapterLabel", true, false, false, true, false, true],
    ["showChapterTitleLine", false, true, true, false, false, true],
    ["sectionSeparator", "asterism", "simple-line", "none", "asterism", "none", "three-dots"],
    ["sceneStartsNewPage", false, false, false, false, true, false],
    ["paperColor", "cream", "white", "cream", "white", "cream", "white"],
  ])("%s of the six presets", (member, ...values) => {
    expect(LAYOUT_PRESETS.map((p) => (p.settings as Record<string, unknown>)[member])).toEqual(values);
  });

  it("gives each preset exactly the members of the table", () => {
    expect(LAYOUT_PRESETS.map((p) => Object.keys(p.settings).length)).toEqual([23, 22, 22, 22, 22, 22]);
  });

  it("names the three paper colours", () => {
    expect(PAPER_COLORS).toEqual({ white: "#ffffff", cream: "#fdf8ef", sepia: "#f4e8d1" });
  });

  it("lists the twenty trim sizes with their labels, retailers and categories", () => {
    expect(TRIM_SIZES.map((t) => `${t.label}|${t.w}x${t.h}|${t.retailers.join("+")}|${t.category}`)).toEqual([
      '6" × 9"|6x9|kdp+ingram|popular',
      '5.5" × 8.5"|5.5x8.5|kdp+ingram|popular',
      '5.25" × 8"|5.25x8|kdp+ingram|popular',
      '5" × 8"|5x8|kdp+ingram|popular',
      '4.25" × 6.87"|4.25x6.87|kdp+ingram|paperback',
      '5" × 7"|5x7|ingram|paperback',
      '5.06" × 7.81"|5.06x7.81|kdp|paperback',
      '5.5" × 8.25"|5.5x8.25|ingram|paperback',
      '6.14" × 9.21"|6.14x9.21|kdp|large',
      '6.69" × 9.61"|6.69x9.61|kdp|large',
      '7" × 10"|7x10|kdp+ingram|large',
      '7.44" × 9.69"|7.44x9.69|kdp|large',
      '7.5" × 9.25"|7.5x9.25|kdp+ingram|large',
      '8" × 10"|8x10|kdp+ingram|large',
      '8.25" × 11"|8.25x11|ingram|large',
      '8.5" × 11"|8.5x11|kdp+ingram|large',
      '8.5" × 8.5"|8.5x8.5|kdp+ingram|children',
      '8" × 8"|8x8|ingram|children',
      'A5 (5.83" × 8.27")|5.83x8.27|kdp+ingram|international',
      'A4 (8.27" × 11.69")|8.27x11.69|ingram|international',
    ]);
    expect(TRIM_SIZE_CATEGORIES.map((c) => `${c.id}:${c.label}`)).toEqual([
      "popular:Popular",
      "paperback:Paperback",
      "large:Large Format",
      "children:Children's",
      "international:International",
    ]);
  });

  it("finds a trim size only by its exact width and height", () => {
    expect(findTrimSize(6, 9)?.label).toBe('6" × 9"');
    expect(findTrimSize(9, 6)).toBeUndefined();
    expect(findTrimSize(6.1, 9)).toBeUndefined();
    expect(findTrimSize("6", "9")).toBeUndefined();
  });
});

describe("isBlankMatterText", () => {
  it.each([
    ["", true],
    ["   \n\t", true],
    ["<p></p>", true],
    ["<p><br></p><p>&nbsp;</p>", true],
    ["&nbsp;&nbsp;", true],
    [null, true],
    [undefined, true],
    ["<p>For Ada</p>", false],
    ["plain words", false],
    ["<p>&amp;</p>", false],
    ["a < b", false],
  ])("%j is blank: %s", (text, blank) => {
    expect(isBlankMatterText(text)).toBe(blank);
  });
});
