import { describe, expect, it } from "vitest";
import { layoutCalloutFrame } from "./book/build";
import { readMatterText } from "./book/matterText";
import { matterBlocksToHtml } from "./printHtml";

// A stored matter text as the printed page shows it: read by the book model, drawn from its blocks.
const printed = (text: string) => matterBlocksToHtml(readMatterText(text, layoutCalloutFrame({})));

describe("matter texts on the printed page", () => {
  it.each([
    ["nothing", "", ""],
    ["white space only", " \n\t ", ""],
    ["HTML, sanitised", '<p onclick="x()">For <b>Ada</b></p><script>1</script>', "<p>For <strong>Ada</strong></p>"],
    ["stored styles cut to the alignment", '<p style="display:none;margin:0 0 9999px;color:red">x</p>', "<p>x</p>"],
    ["HTML after white space", "  <blockquote>q</blockquote>", "<blockquote><p>q</p></blockquote>"],
    ["HTML in capitals", "  <H2>Kept</H2><DIV>x</DIV>", "<h2>Kept</h2><p>x</p>"],
    ["paragraphs and breaks", "one\ntwo\n\n\nthree", "<p>one<br>two</p><p>three</p>"],
    ["headings, not inside paragraphs", "# Big\n\n## Mid\n\n### Small", "<h1>Big</h1><h2>Mid</h2><h3>Small</h3>"],
    ["emphasis", "***both*** **bold** *it*", "<p><em><strong>both</strong></em> <strong>bold</strong> <em>it</em></p>"],
    ["a web link", "[site](https://example.org/a)", '<p><a href="https://example.org/a">site</a></p>'],
    ["a script link loses its address", "[x](javascript:alert(1))", "<p>x)</p>"],
    ["a rule", "a\n\n---\n\nb", "<p>a</p><hr><p>b</p>"],
    [
      "markup written as text stays text",
      "1 < 2 & <img src=x onerror=alert(1)>",
      "<p>1 &lt; 2 &amp; &lt;img src=x onerror=alert(1)&gt;</p>",
    ],
    ["tags inside plain text stay text", "<b>bold</b> text", "<p>&lt;b&gt;bold&lt;/b&gt; text</p>"],
    [
      "a note marker, which a matter page has no place for",
      '<p>a<sup data-footnote-id="n" data-footnote-text="t"></sup></p>',
      "<p>a</p>",
    ],
  ])("%s", (_name, text, expected) => {
    expect(printed(text)).toBe(expected);
  });
});
