import { describe, expect, it } from "vitest";
import { plainTextToHtml, prepareSceneHtml } from "./sceneHtml";

describe("prepareSceneHtml", () => {
  it.each([
    ["nothing", null, ""],
    [
      "editor HTML, unchanged",
      '<p>a <strong>b</strong></p><div data-page-break="true" class="page-break-node"><span>Page Break</span></div>',
      '<p>a <strong>b</strong></p><div data-page-break="true" class="page-break-node"><span>Page Break</span></div>',
    ],
    ["a script, removed", "<p>a</p><script>alert(1)</script>", "<p>a</p>"],
    ["an event handler, removed", '<p onclick="x()">a</p>', "<p>a</p>"],
    ["a script link, removed", '<p><a href="javascript:alert(1)">x</a></p>', "<p><a>x</a></p>"],
    ["a mail link, kept", '<p><a href="mailto:a@b.c">x</a></p>', '<p><a href="mailto:a@b.c">x</a></p>'],
    ["an image, removed", '<p>a<img src="x" onerror="y()"></p>', "<p>a</p>"],
    [
      "data attributes, kept",
      '<p><sup data-footnote-id="f" data-footnote-text="t"></sup></p>',
      '<p><sup data-footnote-id="f" data-footnote-text="t"></sup></p>',
    ],
    [
      "plain text, as paragraphs",
      "First line\nsecond line\n\nNext < para",
      "<p>First line<br>second line</p><p>Next &lt; para</p>",
    ],
    ["a paragraph after white space, as markup", "\n  <p>a</p>", "\n  <p>a</p>"],
    ["a heading in capitals, as markup", "<H2 class=x>T</H2>", '<h2 class="x">T</h2>'],
    ["a tag that only starts like a block, as markup", "<pre-x>a</pre-x>b", "ab"],
    ["a table row alone, as plain text", "<tr>a\n\nb", "<p>&lt;tr&gt;a</p><p>b</p>"],
    ["text before the first tag, as markup", "a <p>b</p>", "a <p>b</p>"],
  ])("%s", (_label, input, expected) => {
    expect(prepareSceneHtml(input)).toBe(expected);
  });

  it("drops blank pieces of plain text", () => {
    expect(plainTextToHtml("\n\none\n\n   \n\ntwo\n")).toBe("<p>one</p><p>two</p>");
  });
});
