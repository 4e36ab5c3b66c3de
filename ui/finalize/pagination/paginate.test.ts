import { describe, expect, it } from "vitest";
import { mergeLayoutWithDefaults, type LayoutSettings } from "../layout";
import { buildBook } from "../book/build";
import { inertDocument, printChapters, separatorPlaceholder, splitBlockToFit } from "./blocks";
import { pageGeometry } from "./geometry";
import type { Measurer } from "./measure";
import { fakeMeasurer, LINE, setPaddingKeepsMargins } from "./measureTestKit";
import { defaultCopyrightText, paginateBook, type PaginatedPage, type PaginationBook } from "./paginate";

const words = (n: number, from = 0) => Array.from({ length: n }, (_, i) => `w${i + from}`).join(" ");
const para = (n: number, from = 0) => `<p>${words(n, from)}</p>`;

function bookOf(...chapters: (string | null)[][]): PaginationBook {
  return {
    chapters: chapters.map((scenes, c) => ({
      id: `c${c + 1}`,
      title: `Chapter ${c + 1}`,
      image_url: null,
      scenes: scenes.map((content) => ({ content })),
    })),
  };
}

async function paginate(
  book: PaginationBook,
  members: Partial<LayoutSettings> = {},
  measurer: Measurer = fakeMeasurer(),
) {
  return paginateBook(book, mergeLayoutWithDefaults(members), new AbortController().signal, "The Book", measurer);
}

// "number:kind:chapter", contents pages with their entries.
function outline(pages: PaginatedPage[]): string {
  return pages
    .map((p) => {
      expect(p.pageNumber).toBe(pages.indexOf(p) + 1);
      const entries = p.tocEntries
        ? `[${p.tocEntries.map((e) => `${e.title.replace("Chapter ", "c")}@${e.pageNumber}`).join(",")}]`
        : "";
      return `${p.pageNumber}:${p.type}${p.chapterId ? `:${p.chapterId}` : ""}${entries}`;
    })
    .join(" ");
}

const textOf = (pages: PaginatedPage[]) =>
  pages
    .filter((p) => p.type === "content")
    .map((p) => {
      const holder = inertDocument().createElement("div");
      holder.innerHTML = p.htmlContent ?? "";
      return [...holder.children]
        .map((element) => element.textContent)
        .join(" ")
        .replace(/\s+/g, " ")
        .trim();
    })
    .join(" ");

describe("page structure", () => {
  it.each<[string, (string | null)[][], Partial<LayoutSettings>, string]>([
    [
      "the defaults",
      [[para(5)], [para(5)]],
      {},
      "1:half-title 2:blank 3:title-page 4:copyright 5:toc[c1@7,c2@9] 6:blank 7:chapter-title:c1 8:content:c1 9:chapter-title:c2 10:content:c2",
    ],
    [
      "no contents",
      [[para(5)], [para(5)]],
      { showTableOfContents: false },
      "1:half-title 2:blank 3:title-page 4:copyright 5:chapter-title:c1 6:content:c1 7:chapter-title:c2 8:content:c2",
    ],
    [
      "no half title, no copyright",
      [[para(5)], [para(5)]],
      { showHalfTitle: false, showCopyrightPage: false },
      "1:title-page 2:blank 3:toc[c1@5,c2@7] 4:blank:c1 5:chapter-title:c1 6:content:c1 7:chapter-title:c2 8:content:c2",
    ],
    [
      "chapters starting on any page",
      [[para(5)], [para(5)], [para(5)]],
      { chapterStart: "any", showTableOfContents: false, showHalfTitle: false },
      "1:title-page 2:copyright 3:chapter-title:c1 4:content:c1 5:chapter-title:c2 6:content:c2 7:chapter-title:c3 8:content:c3",
    ],
    [
      "a chapter without text keeps its heading page",
      [[null, ""], [para(5)]],
      { showTableOfContents: false },
      "1:half-title 2:blank 3:title-page 4:copyright 5:chapter-title:c1 6:blank:c2 7:chapter-title:c2 8:content:c2",
    ],
    [
      "inline headings",
      [[para(5)], [], [para(5)]],
      { chapterHeaderOwnPage: false },
      "1:half-title 2:blank 3:title-page 4:copyright 5:toc[c1@7,c2@8,c3@8] 6:blank 7:content:c1 8:content:c3",
    ],
    [
      "a page break at an inline chapter's start, then two in a row",
      [
        [
          `<div data-page-break="true" class="page-break-node"><span>Page Break</span></div>${para(3)}` +
            `<div data-page-break="true"></div><div data-page-break="true"></div>${para(3, 10)}`,
        ],
      ],
      { chapterHeaderOwnPage: false, showTableOfContents: false, showHalfTitle: false, showCopyrightPage: false },
      "1:title-page 2:content:c1 3:content:c1 4:content:c1",
    ],
    [
      "front and back matter in their orders, blank texts left out",
      [[para(5)]],
      {
        frontMatterOrder: ["dedication", "toc", "title-page", "cover", "epigraph", "foreword"],
        showCover: true,
        coverImageUrl: "asset://localhost/c.png",
        showDedicationPage: true,
        dedicationText: "<p>For Ada</p>",
        showEpigraphPage: true,
        epigraphText: "<p></p>",
        showForewordPage: true,
        forewordText: "<p>&nbsp;</p>",
        backMatterOrder: ["also-by", "glossary", "about-author"],
        showAlsoBy: true,
        alsoByText: "Other books",
        showGlossaryPage: true,
        glossaryText: "  ",
        showAboutAuthor: true,
        aboutAuthorText: "<p>Bio</p>",
      },
      "1:dedication 2:blank 3:title-page 4:blank 5:cover 6:blank 7:toc[c1@9] 8:blank 9:chapter-title:c1 10:content:c1 11:also-by 12:blank 13:about-author",
    ],
  ])("%s", async (_name, chapters, members, expected) => {
    expect(outline((await paginate(bookOf(...chapters), members)).pages)).toBe(expected);
  });

  it("stops placing chapters once aborted, yet finishes the matter and contents", async () => {
    const controller = new AbortController();
    controller.abort();
    const { pages, chapterPageMap } = await paginateBook(
      bookOf([para(3)], [para(3)]),
      mergeLayoutWithDefaults({ showAfterwordPage: true, afterwordText: "End" }),
      controller.signal,
      "T",
      fakeMeasurer(),
    );
    expect(outline(pages)).toBe("1:half-title 2:blank 3:title-page 4:copyright 5:toc[] 6:blank 7:afterword");
    expect(chapterPageMap).toEqual({});
  });

  it("gives no pages at all to a book without chapters", async () => {
    expect(await paginate({ chapters: [] })).toEqual({ pages: [], chapterPageMap: {} });
  });

  it("spreads 26 chapters over two contents pages, an excluded chapter still counted", async () => {
    const book = bookOf(...Array.from({ length: 26 }, () => [para(3)]));
    const { pages, chapterPageMap } = await paginate(book, { chapterOverrides: { c2: { excludeFromTOC: true } } });
    const contents = pages.filter((p) => p.type === "toc");
    expect(contents.map((p) => [p.pageNumber, p.chapterTitle, p.tocEntries?.length])).toEqual([
      [5, "Contents", 25],
      [6, "Contents", 0],
    ]);
    expect(contents[0].tocEntries?.slice(0, 2)).toEqual([
      { title: "Chapter 1", pageNumber: 7 },
      { title: "Chapter 3", pageNumber: 11 },
    ]);
    expect(chapterPageMap.c2).toBeUndefined();
    expect(chapterPageMap.c26).toBe(pages.find((p) => p.type === "chapter-title" && p.chapterId === "c26")?.pageNumber);
  });

  it("carries the matter pages' texts, flags and chapter overrides", async () => {
    const { pages } = await paginate(bookOf([para(3)]), {
      authorName: "  ",
      matterOutputFlags: { "half-title": "print-only", copyright: "ebook-only" },
      chapterOverrides: { c1: { hidePageNumbers: true, hideRunningHeaders: false } },
    });
    const byType = (type: string) => pages.find((p) => p.type === type)!;
    expect(byType("half-title")).toMatchObject({ bookTitle: "The Book", outputFlag: "print-only" });
    expect(byType("title-page")).toMatchObject({ bookTitle: "The Book", authorName: "" });
    expect(byType("title-page").outputFlag).toBeUndefined();
    expect(byType("copyright")).toMatchObject({ matterText: defaultCopyrightText(""), outputFlag: "ebook-only" });
    expect(defaultCopyrightText("")).toBe(
      `Copyright © ${new Date().getFullYear()} the author\n\nAll rights reserved. No part of this publication may be ` +
        "reproduced, distributed, or transmitted in any form or by any means without the prior written permission of the publisher.",
    );
    expect(byType("chapter-title")).toMatchObject({
      chapterImageUrl: null,
      forceHidePageNumber: true,
      forceHideRunningHeader: false,
    });
    expect(byType("content")).toMatchObject({ forceHidePageNumber: true, inlineChapterHeader: false });
    expect(pages.find((p) => p.type === "toc")?.outputFlag).toBeUndefined();
  });

  it("looks flags and overrides up among their own members only", async () => {
    const book = { chapters: [{ id: "constructor", title: "C", image_url: null, scenes: [{ content: para(3) }] }] };
    const { pages, chapterPageMap } = await paginate(book, { frontMatterOrder: ["constructor", "half-title"] });
    expect(pages.every((p) => p.outputFlag === undefined && p.forceHidePageNumber === undefined)).toBe(true);
    expect(chapterPageMap).toEqual({ constructor: 5 });
    const excluded = await paginate(book, { chapterOverrides: { constructor: { excludeFromTOC: true } } });
    expect(excluded.pages.find((p) => p.type === "toc")?.tocEntries).toEqual([]);
  });
});

describe("scene text on pages", () => {
  const mixed = (from: number) =>
    para(35, from) + `<blockquote>${words(12, from + 35)}</blockquote>` + para(80, from + 47) + para(4, from + 127);
  // Each case: chapters of scenes, the blocks of a scene joined.
  it.each<[string, string[][], Partial<LayoutSettings>]>([
    ["paragraphs of many lengths", [[para(12) + para(150, 12) + para(3, 162) + para(61, 165) + para(230, 226)]], {}],
    ["paragraphs and a quote", [[mixed(0) + mixed(131)]], {}],
    [
      "emphasis and a page break",
      [[para(90) + '<p><em>w90</em> w91</p><div data-page-break="true"></div>' + para(140, 92)]],
      {},
    ],
    [
      "scenes on running pages",
      [[para(150) + para(20, 150), para(100, 170) + para(90, 270)]],
      { sceneStartsNewPage: false },
    ],
    ["scenes on new pages", [[para(150) + para(200, 150), para(100, 350) + para(8, 450)]], {}],
    [
      "inline headings",
      [[para(180) + para(40, 180)], [para(100, 220) + para(30, 320)]],
      { chapterHeaderOwnPage: false },
    ],
    ["a drop cap", [[para(4) + para(300, 4) + para(30, 304)]], { showDropCap: true }],
  ])("gives the same pages when the box tells where its elements end: %s", async (_name, chapters, members) => {
    const book = bookOf(...chapters);
    const measured = fakeMeasurer();
    const told = fakeMeasurer(undefined, true);
    const expected = (await paginate(book, members, measured)).pages;
    expect((await paginate(book, members, told)).pages).toEqual(expected);
    expect(told.sets).toBeLessThanOrEqual(measured.sets);
  });

  it("gives the same pages when a paragraph that the box tells about reaches out below itself", async () => {
    // Its lines end 20 px above the page's foot and what reaches out passes it.
    const book = bookOf([para(340) + "<p>tall w340 w341</p>" + para(200, 342)]);
    const expected = (await paginate(book, {}, fakeMeasurer())).pages;
    expect(expected.find((page) => page.type === "content")!.htmlContent).toBe(para(340));
    expect((await paginate(book, {}, fakeMeasurer(undefined, true))).pages).toEqual(expected);
  });

  it("measures a page of bare paragraphs in one layout with the paragraphs that follow", async () => {
    const book = bookOf([Array.from({ length: 30 }, (_, i) => para(25, i * 25)).join("")]);
    const measured = fakeMeasurer();
    const told = fakeMeasurer(undefined, true);
    const expected = (await paginate(book, {}, measured)).pages;
    expect(expected.filter((page) => page.type === "content")).toHaveLength(3);
    expect((await paginate(book, {}, told)).pages).toEqual(expected);
    expect(told.sets).toBeLessThan(measured.sets / 2);
  });

  it("puts the separator placeholder before a scene that does not start a page", async () => {
    const { pages } = await paginate(bookOf([para(3), para(3, 3)]), { sceneStartsNewPage: false });
    const content = pages.filter((p) => p.type === "content");
    expect(content).toHaveLength(1);
    expect(content[0].sceneBreakIndices).toEqual([1]);
    expect(content[0].htmlContent).toBe(
      `${para(3)}<div class="scene-separator" style="height:67px;display:flex;align-items:center;justify-content:center;"></div>${para(3, 3)}`,
    );
  });

  it("starts every later scene on a new page with its separator on top", async () => {
    const { pages } = await paginate(bookOf([para(3), para(3, 3), null, para(3, 6)]), { sectionSeparator: "none" });
    const content = pages.filter((p) => p.type === "content");
    expect(content.map((p) => [p.htmlContent, p.sceneBreakIndices])).toEqual([
      [para(3), undefined],
      [para(3, 3), [0]],
      [para(3, 6), [0]],
    ]);
  });

  it("splits a long paragraph into bare pieces of its tag, no word lost or doubled", async () => {
    const long = `<p class="x" style="color: red">${words(200)} <em>${words(200, 200)}</em> ${words(300, 400)}</p>`;
    const { pages } = await paginate(bookOf([long]), { showTableOfContents: false, sceneStartsNewPage: false });
    const content = pages.filter((p) => p.type === "content");
    expect(content.length).toBe(2);
    expect(textOf(pages)).toBe(words(700));
    expect(content[0].htmlContent).toMatch(/^<p class="cut-line">/);
    expect(content[1].htmlContent).toMatch(/^<p>/);
    expect(content[0].htmlContent).toContain("<em>w200");
    expect(content[1].htmlContent).toMatch(/^<p><em> w350 /);
  });

  it("spreads the free height of a nearly full page over its gaps, never on a short last page", async () => {
    // 35 one-line paragraphs fill 700 of 720 px; 18 px are usable and go one each to the first gaps.
    const scene = Array.from({ length: 40 }, (_, i) => para(3, i * 3)).join("");
    const { pages } = await paginate(bookOf([scene]), { showTableOfContents: false });
    const [full, last] = pages.filter((p) => p.type === "content");
    const paddings = [...full.htmlContent!.matchAll(/padding-bottom:(\d+)px;/g)].map((m) => Number(m[1]));
    expect(paddings).toEqual(Array(18).fill(1));
    expect(full.htmlContent!.startsWith('<p style="padding-bottom:1px;">w0 w1 w2</p>')).toBe(true);
    expect(last.htmlContent).toBe(Array.from({ length: 5 }, (_, i) => para(3, 105 + i * 3)).join(""));
    expect(textOf(pages)).toBe(words(120));
  });

  it.each([
    { blocks: "bare paragraphs", block: (text: string) => `<p>${text}</p>`, padded: true },
    { blocks: "emphasis", block: (text: string) => `<p><em>${text}</em><br></p>`, padded: true },
    { blocks: "quotes", block: (text: string) => `<blockquote>${text}</blockquote>`, padded: false },
    { blocks: "lists", block: (text: string) => `<ul><li>${text}</li></ul>`, padded: false },
    {
      blocks: "aligned paragraphs",
      block: (text: string) => `<p style="text-align: center">${text}</p>`,
      padded: false,
    },
    // A span that carries nothing is dropped when the text is read, leaving a bare paragraph.
    { blocks: "spans", block: (text: string) => `<p><span>${text}</span></p>`, padded: true },
    {
      blocks: "bare paragraphs, one reaching out near the foot",
      block: (text: string, index: number) => `<p>${index === 33 ? "tall " : ""}${text}</p>`,
      padded: false,
    },
  ])("spreads the free height over $blocks only where it still fits", async ({ block, padded }) => {
    const scene = Array.from({ length: 40 }, (_, i) => block(words(3, i * 3), i)).join("");
    setPaddingKeepsMargins(true);
    try {
      for (const bottoms of [false, true]) {
        const { pages } = await paginate(
          bookOf([scene]),
          { showTableOfContents: false },
          fakeMeasurer(undefined, bottoms),
        );
        const full = pages.find((p) => p.type === "content")!;
        expect(full.htmlContent!.includes("padding-bottom:1px;"), `bottoms told: ${bottoms}`).toBe(padded);
        expect(textOf(pages).replace("tall ", "")).toBe(words(120));
      }
    } finally {
      setPaddingKeepsMargins(false);
    }
  });

  it.each([
    ["a heading taller than the page goes out alone", 6.5, ["heading", "w0 w1"]],
    ["a heading that leaves no room for a word goes out alone", 560 / 96, ["heading", "w0 w1"]],
    ["a heading with room leads the first page", 5, ["heading w0 w1"]],
  ])("%s", async (_name, spaceTop, expected) => {
    const { pages } = await paginate(bookOf([para(2)]), {
      chapterHeaderOwnPage: false,
      showTableOfContents: false,
      chapterHeaderSpaceTop: spaceTop,
    });
    const content = pages.filter((p) => p.type === "content");
    expect(
      content
        .map(
          (p) =>
            (p.inlineChapterHeader ? "heading " : "") +
            textOf([
              {
                ...p,
                htmlContent: p.htmlContent!.replace(
                  /<div class="inline-chapter-header".*?Chapter 1<\/div>(<div[^>]*><\/div>)?<\/div>/,
                  "",
                ),
              },
            ]),
        )
        .map((t) => t.trim()),
    ).toEqual(expected);
  });

  it.each([
    [
      "plain text with blank lines",
      "First  piece\nnext line\n\n  \n Second < piece ",
      ["<p>First piece next line</p>", "<p>Second &lt; piece</p>"],
    ],
    [
      "elements without text left out, the author's rule kept",
      "<p>one</p><hr><p>  </p><p><img src='x'></p><h2>two</h2>",
      ["<p>one</p>", separatorPlaceholder(pageGeometry(mergeLayoutWithDefaults({})).separatorHeight), "<h2>two</h2>"],
    ],
    [
      "the editor's page break",
      '<p>a</p><div data-page-break="true" class="page-break-node"><span>Page Break</span></div><p>b</p>',
      ["<p>a</p>", "", "<p>b</p>"],
    ],
    ["nothing", "", []],
  ])("blocks of %s", (_name, content, expected) => {
    const layout = mergeLayoutWithDefaults({});
    const [chapter] = printChapters(buildBook(bookOf([content]), layout), layout, pageGeometry(layout));
    expect(chapter.blocks.map((b) => b.html)).toEqual(expected);
  });

  it.each([
    [
      "a paragraph opening the chapter is marked",
      ["<p>a b</p><p>c d</p>", "<p>e f</p>"],
      '<p class="chapter-first-para">a b</p><p>c d</p>',
    ],
    ["a heading opening the chapter marks nothing after it", ["<h2>Head</h2><p>c d</p>"], "<h2>Head</h2><p>c d</p>"],
    [
      "a page break is passed over",
      ['<div data-page-break="true"></div><p>a b</p>'],
      '<p class="chapter-first-para">a b</p>',
    ],
  ])("drop capitals: %s", async (_name, scenes, firstPage) => {
    const { pages } = await paginate(bookOf(scenes), { showDropCap: true, showTableOfContents: false });
    const content = pages.filter((p) => p.type === "content");
    expect(content[0].htmlContent).toBe(firstPage);
    expect(content.slice(1).some((p) => p.htmlContent?.includes("chapter-first-para"))).toBe(false);
  });

  it("leaves nothing executable from a hostile scene in any page", async () => {
    const hostile =
      '<p onclick="steal()">Hi <a href="javascript:steal()">there</a><img src="x" onerror="steal()"></p>' +
      '<script>steal()</script><p style="position:fixed;inset:0;color:red">styled</p><iframe src="https://x"></iframe>' +
      '<svg><script>steal()</script></svg><a href="https://ok.example/">fine</a>';
    const { pages } = await paginate(bookOf([hostile]), { chapterHeaderOwnPage: false });
    const html = pages.map((p) => p.htmlContent ?? "").join("");
    expect(html).toContain("Hi");
    expect(html).toContain('href="https://ok.example/"');
    expect(html).toContain("styled");
    expect(html).not.toMatch(/script|onclick|onerror|javascript:|iframe|position|<img|<svg/i);
  });
});

describe("the measuring box", () => {
  it("is opened once and closed when the run ends, also after a failure", async () => {
    const measurer = fakeMeasurer();
    await paginate(bookOf([para(3)]), {}, measurer);
    expect([measurer.opened, measurer.closed]).toEqual([1, 1]);
    const open = measurer.open;
    measurer.open = (...args) => ({
      ...open.apply(measurer, args),
      setHtml: () => {
        throw new Error("no layout");
      },
    });
    await expect(paginate(bookOf([para(3)]), {}, measurer)).rejects.toThrow("no layout");
    expect([measurer.opened, measurer.closed]).toEqual([2, 2]);
  });

  it("splits under a prefix, and gives back an empty first part when no word fits", () => {
    const measurer = fakeMeasurer();
    const box = measurer.open(mergeLayoutWithDefaults({}), {} as never);
    expect(splitBlockToFit(box, para(30), 62, 2, "")).toEqual([para(30), ""]);
    const [first, rest] = splitBlockToFit(box, para(30), 42, 2, "");
    expect([first, rest]).toEqual([`<p class="cut-line">${words(20)}</p>`, `<p> ${words(10, 20)}</p>`]);
    expect(splitBlockToFit(box, para(30), 42, 2, para(20))).toEqual(["", para(30)]);
    expect(splitBlockToFit(box, "<p>single</p>", 10, 2, para(50))).toEqual(["<p>single</p>", ""]);
    expect(splitBlockToFit(box, "just text", 100, 2, "")).toEqual(["just text", ""]);
  });

  it.each([
    ["the opening paragraph", '<p class="chapter-first-para">', '<p class="chapter-first-para cut-line">', "<p>"],
    ["a note", '<p class="note">', '<p class="note cut-line">', '<p class="note">'],
    [
      "a centred paragraph",
      '<p style="text-align:center">',
      '<p style="text-align:center" class="cut-line">',
      '<p style="text-align:center">',
    ],
    ["a first part cut again", '<p class="cut-line">', '<p class="cut-line">', "<p>"],
    [
      "a heading set right",
      '<h2 style="text-align:right">',
      '<h2 style="text-align:right">',
      '<h2 style="text-align:right">',
    ],
  ])("cuts %s into parts that keep its class and alignment", (_name, open, firstOpen, restOpen) => {
    const box = fakeMeasurer().open(mergeLayoutWithDefaults({}), {} as never);
    const close = `</${open.slice(1, 3).replace(/\W/g, "")}>`;
    const [first, rest] = splitBlockToFit(box, `${open}${words(30)}${close}`, 42, 2, "");
    expect([first.slice(0, first.indexOf(">") + 1), rest.slice(0, rest.indexOf(">") + 1)]).toEqual([
      firstOpen,
      restOpen,
    ]);
    expect((first + rest).replace(/<[^>]*>/g, "")).toBe(words(30));
  });

  // The markers a page shows for a list part and the lists in its items, as its style sheet numbers
  // them: each item counts, an item carried over from the page before shows no marker; an inner
  // list's markers follow their item's number ("2.1").
  function shownMarkers(html: string): string[] {
    const holder = inertDocument().createElement("div");
    holder.innerHTML = html;
    const markersOf = (list: Element, within: string): string[] => {
      let counter = Number(/counter-reset: book-list-item (\d+)/.exec(list.getAttribute("style") ?? "")?.[1] ?? 0);
      return [...list.children].flatMap((item) => {
        counter += 1;
        const marker = list.tagName === "OL" ? `${within}${counter}` : `${within}•`;
        const inner = [...item.children].filter((child) => child.tagName === "OL" || child.tagName === "UL");
        return [
          ...(item.classList.contains("list-continued") ? [] : [marker]),
          ...inner.flatMap((child) => markersOf(child, `${marker}.`)),
        ];
      });
    };
    return markersOf(holder.firstElementChild!, "");
  }

  const itemsOf = (count: number, size: number, from: number, inner = (_item: number) => "") =>
    Array.from({ length: count }, (_, i) => `<li><p>${words(size, from + i * size)}</p>${inner(i)}</li>`).join("");
  it.each([
    ["an <ol>", `<ol>${itemsOf(5, 15, 0)}</ol>`, ["1", "2", "3", "4", "5"]],
    ["an <ol> of items cut at their end", `<ol>${itemsOf(5, 10, 0)}</ol>`, ["1", "2", "3", "4", "5"]],
    ["an <ol> of items cut in two", `<ol>${itemsOf(5, 12, 0)}</ol>`, ["1", "2", "3", "4", "5"]],
    ["a <ul>", `<ul>${itemsOf(5, 15, 0)}</ul>`, ["•", "•", "•", "•", "•"]],
    [
      "an <ol> with an <ol> in each item",
      `<ol>${itemsOf(3, 4, 0, (item) => `<ol>${itemsOf(3, 8, 100 + item * 30)}</ol>`)}</ol>`,
      ["1", "1.1", "1.2", "1.3", "2", "2.1", "2.2", "2.3", "3", "3.1", "3.2", "3.3"],
    ],
    [
      "a box holding an <ol>",
      `<div class="callout-box" style=""><ol>${itemsOf(5, 15, 0)}</ol></div>`,
      ["1", "2", "3", "4", "5"],
    ],
  ])("cuts %s over pages, each item's marker shown once, numbered on", (_name, html, markers) => {
    const box = fakeMeasurer().open(mergeLayoutWithDefaults({}), {} as never);
    let rest = html;
    const shown: string[][] = [];
    while (rest !== "") {
      const [first, next] = splitBlockToFit(box, rest, 42, 2, "");
      const list = /^<div[^>]*>/.test(first) ? first.replace(/^<div[^>]*>|<\/div>$/g, "") : first;
      shown.push(shownMarkers(list));
      rest = next;
    }
    expect(shown.length).toBeGreaterThan(2);
    expect(shown.flat()).toEqual(markers);
  });

  // Each case: the block's words, the limit and the prefix's words (none for no prefix).
  const splits: [number, number, number][] = [
    [30, 42, 0],
    [30, 62, 0],
    [30, 41, 0],
    [95, 150, 0],
    [95, 150, 25],
    [30, 42, 20],
    [200, 700, 35],
    [12, 21, 0],
    [2, 30, 0],
  ];
  it.each(splits)(
    "splits %i words under %i px after %i the same whether or not the box tells where lines end",
    (count, limit, prefixWords) => {
      const prefix = prefixWords ? para(prefixWords, 1000) : "";
      const split = (measurer: ReturnType<typeof fakeMeasurer>) =>
        splitBlockToFit(measurer.open(mergeLayoutWithDefaults({}), {} as never), para(count), limit, 2, prefix);
      const searched = fakeMeasurer();
      const expected = split(searched);
      for (const off of [0, -1, 1, -LINE, LINE, -3 * LINE, 5 * LINE]) {
        const guided = fakeMeasurer({ off });
        expect(split(guided), `lines off by ${off}`).toEqual(expected);
        // Told right, the split measures the whole block and the two parts around the answer.
        if (off === 0) expect(guided.sets).toBeLessThanOrEqual(Math.min(3, searched.sets));
      }
    },
  );
});

describe("what the author wrote reaches the printed pages", () => {
  const note = (id: string, text: string) =>
    `<sup class="footnote-marker" data-footnote-id="${id}" data-footnote-text="${text}"></sup>`;
  const book = bookOf([`<p>One${note("a", "First note")} here</p>`], [`<p>Two${note("b", "Second note")}</p>`]);
  // "kind:chapter title:text", content pages only.
  const contentPages = (pages: PaginatedPage[]) =>
    pages
      .filter((page) => page.type === "content")
      .map(
        (page) =>
          `${page.chapterTitle}:${(page.htmlContent ?? "")
            .replace(/<[^>]*>/g, " ")
            .replace(/\s+/g, " ")
            .trim()}`,
      );

  it.each([
    // Each page opens with its inline heading.
    [
      "chapter-end",
      ["Chapter 1:Chapter 1 One 1 here Notes 1 First note", "Chapter 2:Chapter 2 Two 1 Notes 1 Second note"],
    ],
    [
      "book-end",
      ["Chapter 1:Chapter 1 One 1 here", "Chapter 2:Chapter 2 Two 2", "Notes:Notes 1 First note 2 Second note"],
    ],
  ])("places the numbered notes by the placement %s", async (placement, expected) => {
    const { pages, chapterPageMap } = await paginate(book, {
      endnotePlacement: placement,
      showTableOfContents: false,
      chapterHeaderOwnPage: false,
    });
    expect(contentPages(pages)).toEqual(expected);
    expect(Object.keys(chapterPageMap)).toEqual(["c1", "c2"]);
    expect(pages.map((page) => page.htmlContent ?? "").join("")).toContain('<sup class="footnote-marker">1</sup>');
  });

  it.each([
    ["the layout's separator", {}, 'class="scene-separator"'],
    ["a plain rule without one", { sectionSeparator: "none" }, 'class="scene-rule"'],
  ])("prints the author's rule as %s", async (_name, members, expected) => {
    const { pages } = await paginate(bookOf(["<p>a</p><hr><p>b</p>"]), { showTableOfContents: false, ...members });
    const html = pages.find((page) => page.type === "content")!.htmlContent!;
    expect(html.indexOf(expected)).toBeGreaterThan(html.indexOf("a</p>"));
    expect(html.indexOf(expected)).toBeLessThan(html.indexOf("<p>b"));
  });

  it.each([
    [
      "its own colours",
      ' data-border-color="#8B0000" data-background-color="#FFF8E7"',
      "border:2px solid #8B0000;background:#FFF8E7",
    ],
    ["the layout's where it has none", "", "border:2px solid #123456;background:transparent"],
  ])("frames a callout box with %s", async (_name, attributes, frame) => {
    const { pages } = await paginate(bookOf([`<div data-callout="true"${attributes}><p>Boxed</p></div>`]), {
      showTableOfContents: false,
      calloutBorderColor: "#123456",
      calloutBorderWidth: 2,
    });
    expect(pages.find((page) => page.type === "content")!.htmlContent).toContain(
      `class="callout-box" style="${frame};`,
    );
  });
});
