import { describe, expect, it } from "vitest";
import { pageHashes, proseBook } from "../../test/paginationBooks";
import { PARSER_REWRITES } from "../../test/markupCases";
import { mergeLayoutWithDefaults } from "../layout";
import { withBottomPadding } from "./chapterFill";
import type { Measurer } from "./measure";
import { fakeMeasurer } from "./measureTestKit";
import { paginateBook } from "./paginate";

// What the parser gives: the element's style led by the padding, the whole written out again.
function parsedAndPadded(html: string, pixels: number): string {
  const holder = document.implementation.createHTMLDocument("").createElement("div");
  holder.innerHTML = html;
  const element = holder.firstElementChild!;
  element.setAttribute("style", `padding-bottom:${pixels}px;${element.getAttribute("style") ?? ""}`);
  return holder.innerHTML;
}

describe("a block given a bottom padding", () => {
  const cases = [
    "<p>Plain words.</p>",
    '<p class="cut-line">A cut line.</p>',
    "<p>&quot;Quoted,&quot; she said, &#39;and&#39; left &amp; came back &lt;3 &gt;</p>",
    "<p>Some <em>stressed <strong>and bold</strong></em> words<br>and a break.</p>",
    "<p>Raw \"quotes\" and 'marks' stay.</p>",
    "<p><em></em> empty emphasis</p>",
    // Written otherwise by the parser: each goes through it.
    ...PARSER_REWRITES,
    '<p style="color: red">Own style.</p>',
    '<div class="scene-rule" style="height:20px;"></div>',
    "<h2>A heading</h2>",
  ];
  it.each(cases)("%j is written as the parser writes it", (html) => {
    expect(withBottomPadding(html, 7)).toBe(parsedAndPadded(html, 7));
  });

  it("is left as it is without a padding", () => {
    expect(withBottomPadding("<p>&quot;As written&quot;</p>", 0)).toBe("<p>&quot;As written&quot;</p>");
  });
});

describe("a chapter under its inline heading", () => {
  const layouts = {
    "with a rule under the title": { showChapterTitleLine: true },
    "with space above and an ornament": { chapterHeaderSpaceTop: 2, chapterHeaderOrnament: "flourish-underline" },
    "so tall it stands alone": { chapterHeaderSpaceTop: 7, chapterHeaderSpaceBottom: 1 },
    "run on, a plain rule": { sectionSeparator: "none" as const, sceneStartsNewPage: false },
  };
  it.each(Object.keys(layouts))(
    "%s is laid out from its column alone, in the pages measured page by page",
    { timeout: 60_000 },
    async (name) => {
      const book = proseBook(6000, 3, 2);
      const layout = mergeLayoutWithDefaults({
        fontSize: 10,
        chapterHeaderOwnPage: false,
        ...layouts[name as keyof typeof layouts],
      });
      const paginate = (measurer: Measurer) =>
        paginateBook(book, layout, new AbortController().signal, "The Book", measurer);
      const measured = await paginate(fakeMeasurer());
      const column = fakeMeasurer(undefined, true, true);
      const fromColumn = await paginate(column);
      expect(fromColumn.pages.filter((page) => page.inlineChapterHeader).length).toBe(3);
      expect(pageHashes(fromColumn.pages)).toEqual(pageHashes(measured.pages));
      expect(column.sets).toBe(0);
    },
  );
});

describe("a chapter opening with its first line in small capitals", () => {
  const layouts = {
    "under a title page of its own": {},
    "under an inline heading": { chapterHeaderOwnPage: false },
    // The opening paragraph is cut at the first page's foot: its first part keeps the small capitals.
    "cut under a tall heading": { chapterHeaderOwnPage: false, chapterHeaderSpaceTop: 5.3 },
  };
  it.each(Object.keys(layouts))("%s has the pages measured page by page", { timeout: 60_000 }, async (name) => {
    const own = layouts[name as keyof typeof layouts];
    const book = proseBook(6000, 3, 2);
    const layout = mergeLayoutWithDefaults({ fontSize: 10, firstLineSmallCaps: true, ...own });
    const paginate = (measurer: Measurer) =>
      paginateBook(book, layout, new AbortController().signal, "The Book", measurer);
    const measured = await paginate(fakeMeasurer());
    const column = fakeMeasurer(undefined, true, true);
    const fromColumn = await paginate(column);
    const opening = fromColumn.pages.some((page) => page.htmlContent?.includes('<p class="chapter-first-para'));
    expect(pageHashes(fromColumn.pages)).toEqual(pageHashes(measured.pages));
    expect([opening, column.sets]).toEqual([true, 0]);
  });
});
