import { describe, expect, it } from "vitest";
import { DEFAULT_LAYOUT } from "./layout";
import { checkPrintReadiness, kdpMinInnerMargin, spineWidthInches, type CheckedPage } from "./printReadiness";

const blanks = (n: number): CheckedPage[] => Array.from({ length: n }, () => ({ type: "blank", chapterId: "" }));
const layout = (members: Partial<typeof DEFAULT_LAYOUT> = {}) => ({ ...DEFAULT_LAYOUT, ...members });
const line = (c: { status: string; label: string; detail: string }) => `${c.status} ${c.label} — ${c.detail}`;

describe("kdpMinInnerMargin and spineWidthInches", () => {
  it.each([
    [0, 0.375],
    [150, 0.375],
    [151, 0.75],
    [400, 0.75],
    [401, 0.875],
    [1200, 0.875],
  ])("%i pages need %f inches inside", (pages, inches) => {
    expect(kdpMinInnerMargin(pages)).toBe(inches);
  });

  it.each([
    [300, "white", "0.676"],
    [300, "sepia", "0.750"],
    [300, "cream", "0.750"],
    [300, "ivory", "0.750"],
    [0, "white", "0.000"],
  ])("%i pages on %s paper", (pages, paper, inches) => {
    expect(spineWidthInches(pages, paper).toFixed(3)).toBe(inches);
  });
});

describe("checkPrintReadiness", () => {
  it.each([
    [150, { marginInner: 0.875, bindingGutter: 0.125 }, "pass Inner margins — 1.000″ meets KDP minimum of 0.375″"],
    [
      151,
      { marginInner: 0.5, bindingGutter: 0.125 },
      "warn Inner margins too small — 0.625″ is below KDP minimum of 0.75″ for 151 pages",
    ],
    [300, { marginInner: 0.625, bindingGutter: 0.125 }, "pass Inner margins — 0.750″ meets KDP minimum of 0.75″"],
    [
      401,
      { marginInner: 0.75, bindingGutter: 0.1 },
      "warn Inner margins too small — 0.850″ is below KDP minimum of 0.875″ for 401 pages",
    ],
  ])("inner margin on %i pages", (pages, members, expected) => {
    expect(line(checkPrintReadiness(layout(members), blanks(pages), [])[0])).toBe(expected);
  });

  it.each([
    [200, "pass Even page count — 200 pages"],
    [201, "warn Odd page count — 201 pages — print books need an even number"],
  ])("%i pages", (pages, expected) => {
    expect(line(checkPrintReadiness(layout(), blanks(pages), [])[1])).toBe(expected);
  });

  it.each([
    [8.5, "warn Font size may be too small — 8.5pt (recommended ≥ 9pt)"],
    [9, "pass Font size readable — 9pt"],
    [11, "pass Font size readable — 11pt"],
  ])("body size %f", (fontSize, expected) => {
    expect(line(checkPrintReadiness(layout({ fontSize }), blanks(2), [])[3])).toBe(expected);
  });

  it("lists every check in order over a small book", () => {
    const pages: CheckedPage[] = [
      { type: "half-title", chapterId: "" },
      { type: "chapter-title", chapterId: "c1" },
      { type: "content", chapterId: "c1", htmlContent: '<p class="x">One  two<br>three</p><p>four</p>' },
      { type: "chapter-title", chapterId: "c2" },
      { type: "content", chapterId: "c3", htmlContent: "<p>five</p>" },
      { type: "content", chapterId: "c3" },
      { type: "chapter-title", chapterId: "c4" },
    ];
    const chapters = [
      { id: "c1", title: "Dawn" },
      { id: "c2", title: "Heading only" },
      { id: "c3", title: "Dusk" },
      { id: "c4", title: "Last" },
    ];
    expect(checkPrintReadiness(layout({ paperColor: "white" }), pages, chapters).map(line)).toEqual([
      "pass Inner margins — 1.000″ meets KDP minimum of 0.375″",
      "warn Odd page count — 7 pages — print books need an even number",
      "warn Empty chapters — Heading only, Last",
      "pass Font size readable — 11pt",
      "info Total pages — 7",
      "info Spine width — 0.016″ (7 pg × white)",
      "info Word count — 5",
    ]);
    expect(checkPrintReadiness(layout(), pages.slice(0, 3), chapters.slice(0, 1))[2]).toEqual({
      status: "pass",
      label: "All chapters have content",
      detail: "",
    });
  });

  it("counts words across tags and groups the total's digits", () => {
    const html = `<p>${"word ".repeat(12343)}</p><p>last</p>words`;
    const checks = checkPrintReadiness(layout(), [{ type: "content", chapterId: "c1", htmlContent: html }], []);
    expect(checks[6].detail).toBe((12345).toLocaleString());
  });
});
