import { describe, expect, it } from "vitest";
import { matterTextToHtml } from "./printHtml";

describe("matter texts as HTML", () => {
  it.each([
    ["nothing", "", ""],
    ["HTML as it stands, sanitised", '<p onclick="x()">For <b>Ada</b></p><script>1</script>', "<p>For <b>Ada</b></p>"],
    [
      "stored styles cut to colours and numbers",
      '<p style="display:none;margin:0 0 9999px;color:red">x</p>',
      '<p style="color: red">x</p>',
    ],
    ["HTML after white space", "  <blockquote>q</blockquote>", "  <blockquote>q</blockquote>"],
    ["paragraphs and breaks", "one\ntwo\n\n\nthree", "<p>one<br>two</p><p>three</p>"],
    ["headings, not inside paragraphs", "# Big\n\n## Mid\n\n### Small", "<h1>Big</h1><h2>Mid</h2><h3>Small</h3>"],
    ["emphasis", "***both*** **bold** *it*", "<p><strong><em>both</em></strong> <strong>bold</strong> <em>it</em></p>"],
    ["a web link", "[site](https://example.org/a)", '<p><a href="https://example.org/a">site</a></p>'],
    ["a script link loses its address", "[x](javascript:alert(1))", "<p><a>x</a>)</p>"],
    ["a rule", "a\n\n---\n\nb", "<p>a</p><hr><p>b</p>"],
    [
      "markup written as text stays text",
      "1 < 2 & <img src=x onerror=alert(1)>",
      "<p>1 &lt; 2 &amp; &lt;img src=x onerror=alert(1)&gt;</p>",
    ],
  ])("%s", (_name, text, expected) => {
    expect(matterTextToHtml(text)).toBe(expected);
  });
});
