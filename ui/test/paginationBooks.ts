// Books for checking that pagination keeps its pages: one that holds every element the editor makes,
// under layouts that take each road of the fill (headings on their own page or inline, scenes on a new
// page or run on, drop cap), and generated prose of a given size for the benchmark. A page's hash is
// FNV-1a over its record as JSON, so two runs agree on a page only when every field agrees.
import { FIXTURE_BOOK, fixtureLayout } from "../finalize/book/fixture";
import type { PaginatedPage, PaginationBook } from "../finalize/pagination";
import { mergeLayoutWithDefaults, type LayoutSettings } from "../finalize/layout";

const LONG =
  "The harbour lantern swung above the quay while the keeper counted ropes and the tide ran silver under " +
  "the stones of the old mole, and nobody on the water heard the bell that rang twice before morning came. ";

function long(times: number): string {
  return LONG.repeat(times).trim();
}

const SCENES: string[] = [
  `<h2>The Keeper</h2><p>${long(3)}</p><p>She held the <em>lant</em>ern high and <strong>bold</strong> words ` +
    `came: <a href="https://example.org/tide">the tide</a>, <u>under</u>, <s>struck</s>.` +
    `<sup data-footnote-id="n1" data-footnote-text="A note on the tide." class="footnote-marker"></sup></p>` +
    `<blockquote><p>${long(1)}</p></blockquote><ul><li>rope</li><li>lantern</li><li>bell</li></ul>` +
    `<ol><li>first</li><li>second</li></ol><p style="text-align: center">***</p><p>${long(9)}</p>`,
  `<div data-page-break="true" class="page-break-node"><span>Page Break</span></div><p>${long(2)}</p>` +
    `<div data-callout="true" class="callout-box" data-border-color="#b08d57" data-background-color="#fdf6e3" ` +
    `style="border: 1px solid #b08d57; background: #fdf6e3; border-radius: 4px; padding: 12px;"><p>${long(2)}</p></div>` +
    `<hr><p><${"img"} src="data:image/png;base64,iVBORw0KGgo=" alt="map"></p><h3>Later</h3><p>${long(14)}</p>`,
  `Plain text first piece of the scene.\n\nPlain text second piece, with a lone < sign.\n\n${long(4)}`,
  `<div data-page-break="true" class="page-break-node"><span>Page Break</span></div>` +
    `<div data-page-break="true" class="page-break-node"><span>Page Break</span></div><p>${long(1)}</p>`,
];

/** Three chapters holding every element, one of them without text. */
export const ELEMENT_BOOK: PaginationBook = {
  chapters: [
    { id: "e1", title: "The Lantern", image_url: null, scenes: [{ content: SCENES[0] }, { content: SCENES[1] }] },
    { id: "e2", title: "Empty Quay", image_url: null, scenes: [{ content: "" }, { content: null }] },
    { id: "e3", title: "Morning", image_url: null, scenes: [{ content: SCENES[2] }, { content: SCENES[3] }] },
  ],
};

/** The layouts the element book is paginated under, by name. */
// A copyright text of its own: the default one carries the current year.
const COPYRIGHT = { copyrightText: "Copyright the author. All rights reserved." };

export const ELEMENT_LAYOUTS: Record<string, LayoutSettings> = {
  defaults: mergeLayoutWithDefaults({ ...COPYRIGHT, authorName: "Mara Quill" }),
  inline: mergeLayoutWithDefaults({
    ...COPYRIGHT,
    chapterHeaderOwnPage: false,
    sceneStartsNewPage: false,
    showDropCap: true,
    firstLineSmallCaps: true,
    pageWidth: 5,
    pageHeight: 8,
  }),
  plain: mergeLayoutWithDefaults({
    ...COPYRIGHT,
    chapterHeaderOwnPage: false,
    sectionSeparator: "none",
    chapterOverrides: { e3: { hideChapterHeading: true, hidePageNumbers: true } },
    textAlign: "left",
  }),
};

/** Books under layouts whose pages are recorded, by name. */
export function pageCases(): Record<string, { book: PaginationBook; layout: LayoutSettings }> {
  const cases: Record<string, { book: PaginationBook; layout: LayoutSettings }> = {};
  for (const [name, layout] of Object.entries(ELEMENT_LAYOUTS)) {
    cases[`elements ${name}`] = { book: ELEMENT_BOOK, layout };
    cases[`prose ${name}`] = { book: proseBook(6000, 3), layout };
  }
  // Lines 20 px apart, as the test box lays them.
  cases["prose at 10 pt"] = {
    book: proseBook(6000, 3),
    layout: mergeLayoutWithDefaults({ ...COPYRIGHT, fontSize: 10 }),
  };
  cases["prose at 10 pt, run on"] = {
    book: proseBook(6000, 3),
    layout: mergeLayoutWithDefaults({ ...COPYRIGHT, fontSize: 10, sceneStartsNewPage: false }),
  };
  cases["fixture chapter notes"] = { book: FIXTURE_BOOK, layout: fixtureLayout(COPYRIGHT) };
  cases["fixture book notes, inline"] = {
    book: FIXTURE_BOOK,
    layout: fixtureLayout({
      ...COPYRIGHT,
      endnotePlacement: "book-end",
      chapterHeaderOwnPage: false,
      showDropCap: true,
    }),
  };
  return cases;
}

/**
 * A book of `words` words in `chapters` chapters of two scenes each, paragraphs of 40 to 200 words;
 * with `ruleEvery`, the author's rule (`<hr>`) parts each scene after every that many paragraphs, as
 * a novel's scene breaks inside a chapter do. The same arguments give the same book every time.
 */
export function proseBook(words: number, chapters: number, ruleEvery = 0): PaginationBook {
  const vocabulary = (
    "the harbour lantern tide keeper fog rope gull stone night bell and of a to in was she he it that with " +
    "for on as his her they at by from but not window morning water light shadow door quiet voice letter " +
    "answer river garden silver iron winter"
  ).split(" ");
  let seed = 11;
  const next = () => (seed = (seed * 1103515245 + 12345) % 2147483648);
  const perScene = Math.ceil(words / chapters / 2);
  const made: PaginationBook["chapters"] = [];
  for (let written = 0, c = 0; written < words; c += 1) {
    const scenes = [];
    for (let s = 0; s < 2 && written < words; s += 1) {
      const paragraphs = [];
      for (let inScene = 0; inScene < perScene && written < words;) {
        const length = Math.min(40 + (next() % 160), words - written);
        const parts = [];
        for (let i = 0; i < length; i += 1) parts.push(vocabulary[next() % vocabulary.length]);
        if (ruleEvery > 0 && paragraphs.length > 0 && paragraphs.length % (ruleEvery + 1) === ruleEvery)
          paragraphs.push("<hr>");
        paragraphs.push("<p>" + parts.join(" ") + ".</p>");
        written += length;
        inScene += length;
      }
      scenes.push({ content: paragraphs.join("") });
    }
    made.push({ id: "c" + c, title: "Chapter " + (c + 1), image_url: null, scenes });
  }
  return { chapters: made };
}

function fnv1a(text: string): string {
  let hash = 0x811c9dc5;
  for (let i = 0; i < text.length; i += 1) {
    hash ^= text.charCodeAt(i);
    hash = Math.imul(hash, 0x01000193) >>> 0;
  }
  return hash.toString(16).padStart(8, "0");
}

// JSON with every object's keys in sorted order and absent members left out, so the hash reads the
// page's content and not the order its fields were written in.
function canonical(value: unknown): string {
  if (Array.isArray(value)) return `[${value.map(canonical).join(",")}]`;
  if (value !== null && typeof value === "object") {
    const entries = Object.entries(value).filter(([, member]) => member !== undefined);
    entries.sort(([a], [b]) => (a < b ? -1 : a > b ? 1 : 0));
    return `{${entries.map(([key, member]) => `${JSON.stringify(key)}:${canonical(member)}`).join(",")}}`;
  }
  return JSON.stringify(value);
}

/** Page count and one hash per page, in order, as one line each. */
export function pageHashes(pages: PaginatedPage[]): string[] {
  return [`${pages.length} pages`, ...pages.map((page) => `${page.pageNumber} ${page.type} ${fnv1a(canonical(page))}`)];
}
