// Hostile layout values through every place that writes a style from the layout: the stored form is
// normalised to the member's default, and the live designer state (not yet normalised) cannot put a
// declaration, a rule or an address into the designer's sample, the print pages, the e-book screens
// or the exported book's style sheet.
import { renderToStaticMarkup } from "react-dom/server";
import { describe, expect, it } from "vitest";
import { CalloutBoxesSection } from "./designer/MoreSections";
import { EbookPreview } from "./EbookPreview";
import { buildEpubCss } from "./export/epubModel";
import { DEFAULT_LAYOUT, mergeLayoutWithDefaults, styleSafeLayout, type LayoutSettings } from "./layout";
import type { PaginatedPage } from "./pagination";
import { PrintSpreadViewer } from "./PrintSpreadViewer";

const BEACON = "127.0.0.1:9";

const HOSTILE: readonly unknown[] = [
  `red; } body, .ebook-body { background-image: url('http://${BEACON}/x') !important } x {`,
  `url('http://${BEACON}/y')`,
  `#fff;background:url(http://${BEACON}/z)`,
  `rgb(0,0,0) url(//${BEACON}/w)`,
  `\\75 rl(http://${BEACON}/e)`,
  `expression(fetch('http://${BEACON}/q'))`,
  `Georgia"; } @import url(http://${BEACON}/f.css); x { a: "`,
  `Georgia', serif; background: url(http://${BEACON}/g)`,
  `</style><img src=http://${BEACON}/i>`,
  `image-set("http://${BEACON}/s" 1x)`,
  `12px; background: url(http://${BEACON}/n)`,
  `javascript:alert(1)`,
];

const COLOURS = ["calloutBorderColor", "calloutBackgroundColor", "paperColor"];
const FONTS = ["fontFamily", "pageNumberFontFamily", "runningHeaderFontFamily", "chapterHeaderFontFamily"];
const NUMBERS = Object.keys(DEFAULT_LAYOUT).filter((member) => typeof DEFAULT_LAYOUT[member] === "number");
const MEMBERS = [...COLOURS, ...FONTS, ...NUMBERS];

const PAGES: PaginatedPage[] = [
  { type: "chapter-title", chapterId: "c1", chapterTitle: "One", pageNumber: 1, htmlContent: "" },
  {
    type: "content",
    chapterId: "c1",
    chapterTitle: "One",
    pageNumber: 2,
    htmlContent: '<p>Text</p><div class="callout-box"><p>Boxed</p></div>',
  },
];

// The styles in rendered markup: every style attribute and style element. The designer's text fields
// show what was typed, which is no style.
function stylesOf(markup: string): string {
  const attributes = [...markup.matchAll(/\sstyle="([^"]*)"/g)].map((found) => found[1]);
  const sheets = [...markup.matchAll(/<style>([\s\S]*?)<\/style>/g)].map((found) => found[1]);
  return [...attributes, ...sheets].join("\n");
}

// Each sink as the styles it writes into the page or the book.
type Sink = readonly [string, (layout: LayoutSettings) => string];
const SINKS: readonly Sink[] = [
  [
    "designer sample",
    (layout) =>
      stylesOf(renderToStaticMarkup(<CalloutBoxesSection layout={layout} set={() => {}} change={() => {}} />)),
  ],
  ...[1, 2].map(
    (currentPage) =>
      [
        `print spread of page ${currentPage}`,
        (layout: LayoutSettings) =>
          stylesOf(
            renderToStaticMarkup(
              <PrintSpreadViewer
                pages={PAGES}
                totalPages={PAGES.length}
                isCalculating={false}
                layout={layout}
                chapterPageMap={{ c1: 1 }}
                chapters={[{ id: "c1", title: "One" }]}
                currentPage={currentPage}
                onPageChange={() => {}}
              />,
            ),
          ),
      ] as Sink,
  ),
  [
    "e-book screens",
    (layout) => stylesOf(renderToStaticMarkup(<EbookPreview pages={PAGES} layout={layout} bookTitle="Book" />)),
  ],
  ["export style sheet", buildEpubCss],
];

// What a style may not carry: the hostile value's address, a function call that loads, a rule.
function leaks(written: string): string[] {
  return [BEACON, "url(", "@import", "expression(", "image-set(", "javascript:", "\\75"].filter((part) =>
    written.includes(part),
  );
}

const defaults = mergeLayoutWithDefaults({});
const cases = MEMBERS.flatMap((member) => HOSTILE.map((value) => [member, value] as const));
// Every sink sees each colour and font member and the lengths the styles write most directly.
const SINK_MEMBERS = [
  ...COLOURS,
  ...FONTS,
  "calloutBorderWidth",
  "calloutBorderRadius",
  "calloutPadding",
  "pageWidth",
  "marginTop",
  "fontSize",
  "lineHeight",
];
const sinkCases = SINK_MEMBERS.flatMap((member) => HOSTILE.map((value) => [member, value] as const));

describe("hostile layout style values", () => {
  it.each(cases)("%s = %j falls back to the default when read back", (member, value) => {
    const merged = mergeLayoutWithDefaults({ [member]: value });
    expect(merged[member]).toEqual(DEFAULT_LAYOUT[member]);
    expect(styleSafeLayout({ ...defaults, [member]: value })[member]).toEqual(DEFAULT_LAYOUT[member]);
  });

  it.each(sinkCases)("%s = %j leaves every sink as the default writes it", (member, value) => {
    const live = { ...defaults, [member]: value } as LayoutSettings;
    for (const [sink, write] of SINKS) {
      const written = write(live);
      expect({ sink, leaks: leaks(written) }).toEqual({ sink, leaks: [] });
      expect({ sink, written }).toEqual({ sink, written: write(defaults) });
    }
  });

  it.each<[string, unknown]>([
    ["calloutBorderColor", "#1a2b3c"],
    ["calloutBackgroundColor", "rgba(10, 20, 30, 0.5)"],
    ["calloutBackgroundColor", "transparent"],
    ["paperColor", "cream"],
    ["fontFamily", "Lora"],
    ["fontFamily", "DejaVu Serif"],
    ["pageNumberFontFamily", ""],
    ["calloutBorderWidth", 2.5],
  ])("keeps the usable value %s = %j", (member, value) => {
    expect(mergeLayoutWithDefaults({ [member]: value })[member]).toBe(value);
    expect(styleSafeLayout({ ...defaults, [member]: value })[member]).toBe(value);
  });
});
