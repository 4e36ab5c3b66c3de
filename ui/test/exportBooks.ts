// Small books for the export tests: a plain one, one with every matter page on, and a hostile one.
import type { ExportData } from "../api/records";
import { DEFAULT_LAYOUT, mergeLayoutWithDefaults, type LayoutSettings } from "../finalize/layout";

type Chapter = ExportData["chapters"][number];
type Scene = Chapter["scenes"][number];

export function scene(id: string, content: string | null, sequence = 0): Scene {
  return { id, title: `Scene ${id}`, content, sequence, word_count: 0 };
}

export function chapter(
  id: string,
  title: string,
  sequence: number,
  scenes: Scene[],
  image_url: string | null = null,
): Chapter {
  return { id, title, sequence, image_url, scenes };
}

export function book(title: string, chapters: Chapter[], description: string | null = null): ExportData {
  return { book: { id: "b1", title, description }, chapters };
}

/** Two chapters, three scenes with text, one empty scene. */
export const SMALL_BOOK: ExportData = book("The Salt Road", [
  chapter("c1", "Harbour", 1, [
    scene("s1", "<p>The tide came in.</p><p>Gulls <strong>cried</strong> over the <em>quay</em>.</p>", 0),
    scene("s2", "", 1),
    scene("s3", "<p>Night fell &amp; the lamps were lit.</p>", 2),
  ]),
  chapter("c2", "Inland", 2, [scene("s4", "Plain first paragraph.\n\nPlain second paragraph.", 0)]),
]);

export function layoutWith(overrides: Partial<LayoutSettings>): LayoutSettings {
  return mergeLayoutWithDefaults({ ...DEFAULT_LAYOUT, ...overrides });
}

/** Every matter page on, each with its own text. */
export const ALL_MATTER: Partial<LayoutSettings> = {
  authorName: "Mara Quill",
  showHalfTitle: true,
  showTitlePage: true,
  showCopyrightPage: true,
  copyrightText: "",
  showDedicationPage: true,
  dedicationText: "<p>For Ada.</p>",
  showEpigraphPage: true,
  epigraphText: "The sea remembers.",
  epigraphAttribution: "Old saying",
  showForewordPage: true,
  forewordText: "<p>A word before.</p>",
  showPrefacePage: true,
  prefaceText: "Why I wrote it.",
  showIntroductionPage: true,
  introductionText: "<p>Setting the scene.</p>",
  showTableOfContents: true,
  showAboutAuthor: true,
  aboutAuthorText: "Mara lives by the sea.",
  showAlsoBy: true,
  alsoByText: "<p>The Tin Bell</p>",
  showAcknowledgmentsPage: true,
  acknowledgmentsText: "<p>Thanks to all.</p>",
  showAfterwordPage: true,
  afterwordText: "<p>After all that.</p>",
  showGlossaryPage: true,
  glossaryText: "<p>Quay: a landing place.</p>",
};

/** Scene and matter texts that try to run script, load remote things or break the XML. */
export const HOSTILE_BOOK: ExportData = book(
  'Evil <b>& "Book"',
  [
    chapter("c1", "Trap <script>alert(1)</script> & <", 1, [
      scene(
        "s1",
        '<p onclick="alert(1)">Click <a href="javascript:alert(2)">here</a> <IMG src="http://remote.example/x.png" onerror="alert(3)"></p>' +
          '<script>alert(4)</script><iframe src="http://remote.example/"></iframe><object data="x"></object>' +
          '<form action="http://remote.example/"><input name="q"></form>' +
          '<p style="BACKGROUND:url(http://remote.example/bg.png);color:red">styled\u0007bell\uD800</p>' +
          '<svg><script>alert(5)</script></svg><p><a href="https://fine.example/">fine link</a></p>',
        0,
      ),
    ]),
  ],
  'Description with <script>alert(6)</script> & "quotes"',
);

export const HOSTILE_MATTER: Partial<LayoutSettings> = {
  authorName: '<IMG src=x onerror="alert(7)">',
  showDedicationPage: true,
  dedicationText: '<p>For <IMG src="http://remote.example/d.png" onerror="alert(8)">you</p><script>alert(9)</script>',
  showAboutAuthor: true,
  aboutAuthorText: '<div><iframe src="http://remote.example/"></iframe>About me</div>',
};

const note = (id: string, text: string) =>
  `<sup data-footnote-id="${id}" data-footnote-text="${text}" class="footnote-marker"></sup>`;

/** Footnotes in two chapters (one with a quote and an ampersand, one empty marker), a page break and a callout box. */
export const NOTED_BOOK: ExportData = book("Notes at Sea", [
  chapter("n1", "Soundings", 1, [
    scene("n1a", `<p>The depth was known${note("f1", "Measured at low water.")}.</p>`),
    scene(
      "n1b",
      `<div data-page-break="true" class="page-break-node"><span>Page Break</span></div><p>After the break${note("f2", "Say &quot;fathom&quot; &amp; mean it.")}${note("f3", "")}.</p>`,
    ),
  ]),
  chapter("n2", "", 2, [
    scene(
      "n2a",
      `<div data-callout="true" data-border-color="#AA0000" data-background-color="rgba(0, 0, 255, 0.5)" class="callout-box"><p>Boxed words${note("f4", "In the box.")}.</p></div>`,
    ),
  ]),
]);
