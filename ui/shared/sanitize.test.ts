import { describe, expect, it } from "vitest";
import { BARE_PIECES, MARKUP_CASES, markupSoup } from "../test/markupCases";
import {
  filterInlineStyle,
  filterPrintStyle,
  isUploadsPictureAddress,
  parseBody,
  sanitizedExportBody,
  sanitizeHtml,
  type SanitizeProfile,
} from "./sanitize";

const PROFILES: SanitizeProfile[] = ["editor", "display", "export"];

// Inputs every profile must render harmless in the same way.
const HOSTILE: [label: string, input: string, expected: string][] = [
  ["a script", "<p>x</p><script>alert(1)</script>", "<p>x</p>"],
  ["an event handler", '<p onclick="x()" onmouseover="y()">a</p>', "<p>a</p>"],
  ["an image with a handler", '<img src="x" onerror="alert(1)"><p>y</p>', "<p>y</p>"],
  ["a frame", '<iframe src="https://example.org"></iframe><p>f</p>', "<p>f</p>"],
  ["an svg with script", "<svg><script>alert(1)</script><circle/></svg><p>s</p>", "<p>s</p>"],
  ["a style sheet", "<style>body{display:none}</style><p>t</p>", "<p>t</p>"],
  ["a form field", '<form action="https://example.org"><input name="a"></form><p>i</p>', "<p>i</p>"],
  ["a script link", '<a href="javascript:alert(1)">z</a>', "<a>z</a>"],
  ["a script link in capitals and spaces", '<a href=" JaVaScRiPt:alert(1)">z</a>', "<a>z</a>"],
  ["a script link with a tab", '<a href="java\tscript:alert(1)">z</a>', "<a>z</a>"],
  ["an encoded script link", '<a href="&#106;avascript:alert(1)">z</a>', "<a>z</a>"],
  ["a data link", '<a href="data:text/html,<script>alert(1)</script>">d</a>', "<a>d</a>"],
  ["a file link", '<a href="file:///etc/passwd">f</a>', "<a>f</a>"],
  ["a relative link", '<a href="chapter-2.html">r</a>', "<a>r</a>"],
  ["an address without scheme", '<a href="//example.org/x">r</a>', "<a>r</a>"],
  ["a fragment link", '<a href="#top">r</a>', "<a>r</a>"],
  ["a web link", '<a href="https://example.org/a?b=c">w</a>', '<a href="https://example.org/a?b=c">w</a>'],
  ["a plain web link", '<a href="http://example.org">w</a>', '<a href="http://example.org">w</a>'],
  ["a mail link", '<a href="mailto:a@example.org">m</a>', '<a href="mailto:a@example.org">m</a>'],
  ["a colour style", '<span style="color: #C17F3E">c</span>', '<span style="color: #C17F3E">c</span>'],
  ["a covering style", '<p style="position: fixed; inset: 0; z-index: 9999">p</p>', "<p>p</p>"],
  ["a style loading a picture", '<p style="background-image: url(https://example.org/x.png)">p</p>', "<p>p</p>"],
  ["a colour that smuggles a url", '<span style="background-color: url(x)">p</span>', "<span>p</span>"],
  ["an old script style", '<span style="color: expression(alert(1))">p</span>', "<span>p</span>"],
  [
    "a mixed style",
    '<p style="text-align: center; background-image: url(x)">m</p>',
    '<p style="text-align: center">m</p>',
  ],
  ["an id and a name", '<p id="x" name="y">n</p>', "<p>n</p>"],
];

describe.each(PROFILES)("the %s profile", (profile) => {
  it.each(HOSTILE)("%s", (_label, input, expected) => {
    expect(sanitizeHtml(input, profile)).toBe(expected);
  });

  it("gives an empty text for an empty input", () => {
    expect(sanitizeHtml("", profile)).toBe("");
  });
});

// Where the profiles differ: the editor's own nodes need their data-* attributes and block tags.
describe.each([
  {
    label: "a footnote marker",
    input: '<p>a<sup data-footnote-id="f1" data-footnote-text="note" class="footnote-marker"></sup></p>',
    editor: '<p>a<sup data-footnote-id="f1" data-footnote-text="note" class="footnote-marker"></sup></p>',
    display: '<p>a<sup class="footnote-marker"></sup></p>',
  },
  {
    label: "a page break",
    input: '<div data-page-break="true" class="page-break-node"><span>Page Break</span></div>',
    editor: '<div data-page-break="true" class="page-break-node"><span>Page Break</span></div>',
    display: "<span>Page Break</span>",
  },
  {
    label: "a highlight",
    input: '<mark data-color="#fef08a" style="background-color: #fef08a; color: inherit">h</mark>',
    editor: '<mark data-color="#fef08a" style="background-color: #fef08a; color: inherit">h</mark>',
    display: '<mark style="background-color: #fef08a; color: inherit">h</mark>',
  },
  {
    label: "a callout box",
    input:
      '<div data-callout="true" data-border-color="#2D2A26" style="border: 1px solid #2D2A26; background: transparent; border-radius: 4px; padding: 12px;"><p>c</p></div>',
    editor: '<div data-callout="true" data-border-color="#2D2A26"><p>c</p></div>',
    display: "<p>c</p>",
  },
  {
    label: "a link's target and rel",
    input: '<a href="https://example.org" target="_blank" rel="noopener noreferrer nofollow">w</a>',
    editor: '<a href="https://example.org" target="_blank" rel="noopener noreferrer nofollow">w</a>',
    display: '<a href="https://example.org">w</a>',
  },
  {
    label: "a rule and a preformatted block",
    input: "<hr><pre>x</pre>",
    editor: "<hr><pre>x</pre>",
    display: "x",
  },
])("$label", ({ input, editor, display }) => {
  it.each([
    ["editor", editor],
    ["export", editor],
    ["display", display],
  ] as [SanitizeProfile, string][])("in the %s profile", (profile, expected) => {
    expect(sanitizeHtml(input, profile)).toBe(expected);
  });
});

describe("filterInlineStyle", () => {
  it.each([
    ["font-size: 14px; color: red", "font-size: 14px; color: red"],
    ["background-color: url(x)", ""],
    ["color: red; behavior: url(x)", "color: red"],
    ["line-height:1.5", "line-height: 1.5"],
    ["text-align: justify", "text-align: justify"],
    ["text-align: -webkit-center", ""],
    ["COLOR: Blue", "color: Blue"],
    ["color", ""],
    ["font-size: 12px !important", ""],
  ])("keeps %j as %j", (style, expected) => {
    expect(filterInlineStyle(style)).toBe(expected);
  });
});

// Printed pages: the pagination's own markup and pictures of the uploads folder, nothing that runs.
const UPLOAD = `asset://localhost/${encodeURIComponent("/home/a/.local/share/app.quorvel.tindlewick/uploads/0f8fad5b-d9cb-469f-a165-70867728950e/c.png")}`;

describe("the print profile", () => {
  it.each([
    ["a script", "<p>x</p><script>alert(1)</script>", "<p>x</p>"],
    ["handlers", '<p onclick="x()">a</p><img src="x" onerror="alert(1)">', "<p>a</p><img>"],
    ["a script link", '<a href="javascript:alert(1)">z</a>', "<a>z</a>"],
    ["a script picture", '<img src="javascript:alert(1)">', "<img>"],
    ["a picture of another folder", `<img src="asset://localhost/${encodeURIComponent("/etc/passwd")}">`, "<img>"],
    [
      "a picture climbing out of the uploads",
      `<img src="asset://localhost/${encodeURIComponent("/u/uploads/0f8fad5b-d9cb-469f-a165-70867728950e/../../quorvel.db")}">`,
      "<img>",
    ],
    ["a picture of the uploads folder", `<img src="${UPLOAD}" alt="">`, `<img src="${UPLOAD}" alt="">`],
    ["a web picture", '<img src="https://example.org/tracker.png" alt="">', '<img alt="">'],
    ["a data picture that is not one", '<img src="data:text/html;base64,PHN2Zy8+" alt="">', '<img alt="">'],
    [
      "an inline drawing",
      '<img src="data:image/svg+xml;base64,PHN2Zy8+" alt="">',
      '<img src="data:image/svg+xml;base64,PHN2Zy8+" alt="">',
    ],
    [
      "an svg with script and a foreign use",
      '<svg viewBox="0 0 10 10"><script>x</script><use href="https://example.org/a.svg#x"></use><circle cx="5" cy="5" r="2" fill="red"></circle></svg>',
      '<svg viewBox="0 0 10 10"><use></use><circle cx="5" cy="5" r="2" fill="red"></circle></svg>',
    ],
    [
      "other data attributes",
      '<p data-type="x" data-indent="1" data-footnote-text="n">a</p>',
      '<p data-type="x" data-indent="1">a</p>',
    ],
    [
      "a table",
      '<table><tbody><tr><td colspan="2">c</td></tr></tbody></table>',
      '<table><tbody><tr><td colspan="2">c</td></tr></tbody></table>',
    ],
    ["a frame and a form", '<iframe src="https://example.org"></iframe><form><input></form><p>f</p>', "<p>f</p>"],
    [
      "the heading's layout styles",
      `<div style="padding-top:240px;font-family:'Georgia', serif;text-decoration:underline line-through">t</div>`,
      `<div style="padding-top: 240px; font-family: 'Georgia', serif; text-decoration: underline line-through">t</div>`,
    ],
    [
      "a covering style",
      '<div style="position: fixed; inset: 0; z-index: 99; height: 10px">p</div>',
      '<div style="height: 10px">p</div>',
    ],
  ])("%s", (_label, input, expected) => {
    expect(sanitizeHtml(input, "print")).toBe(expected);
  });

  it.each([
    ["padding-bottom:12px;color:rgba(0,0,0,0.15)", "padding-bottom: 12px; color: rgba(0,0,0,0.15)"],
    ["background: url(https://example.org/x.png)", ""],
    ["width: expression(alert(1))", ""],
    ["height: calc(100% - 2px)", ""],
    ["margin: 16px auto 0", "margin: 16px auto 0"],
    ["font-family: a\\62 c", ""],
  ])("keeps the print style %j as %j", (style, expected) => {
    expect(filterPrintStyle(style)).toBe(expected);
  });

  it.each([
    [UPLOAD, true],
    ["asset://localhost/%2Fx%2Fuploads%2Fnot-a-project%2Fc.png", false],
    ["asset://localhost/%2Fx%2Fuploads%2F0f8fad5b-d9cb-469f-a165-70867728950e%2F", false],
    ["asset://localhost/%E0%A4%A", false],
    ["asset://elsewhere/%2Fx%2Fuploads%2F0f8fad5b-d9cb-469f-a165-70867728950e%2Fc.png", false],
    ["https://example.org/uploads/0f8fad5b-d9cb-469f-a165-70867728950e/c.png", false],
  ])("%s is a picture of the uploads folder: %s", (address, expected) => {
    expect(isUploadsPictureAddress(address)).toBe(expected);
  });
});

describe("the sanitised tree", () => {
  // Node by node, text nodes split or joined included: what a reader walking the tree would see.
  it.each([...MARKUP_CASES, ...markupSoup(400), ...markupSoup(200, 3, BARE_PIECES)].map((html) => [html]))(
    "of %j is its answer parsed again",
    (html) => {
      const expected = parseBody(sanitizeHtml(html, "export"));
      const tree = sanitizedExportBody(html);
      expect(tree.isEqualNode(expected), `${tree.innerHTML}\n${expected.innerHTML}`).toBe(true);
      expect(tree.childNodes.length).toBe(expected.childNodes.length);
    },
  );
});
