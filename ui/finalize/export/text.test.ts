import { describe, expect, it } from "vitest";
import { htmlToText, sanitizeFileName, stripXmlInvalid } from "./text";

describe("htmlToText", () => {
  it.each([
    ["", ""],
    ["<p>One</p><p>Two</p>", "One\nTwo"],
    ["a<br>b", "a\nb"],
    ["a<br/>b<br />c<BR>d</br>e", "a\nb\nc\nd\ne"],
    ['a<br class="x">b', "a\nb"],
    ["<H2>Title</H2><DIV>x</DIV>", "Title\nx"],
    ["<ul><li>one</li><li>two</li></ul>", "one\ntwo"],
    ["<blockquote>q</blockquote>after", "q\nafter"],
    ["&amp;lt;", "&lt;"],
    ["&lt;b&gt; &quot;q&quot; &#39;s&#39;", "<b> \"q\" 's'"],
    ["a&nbsp;b &mdash; c &ndash; d&hellip;", "a b \u2014 c \u2013 d\u2026"],
    ["&copy; &#169;", "&copy; &#169;"],
    ["<p>a</p><p></p><p></p><p></p><p>b</p>", "a\n\nb"],
    ["  <p>  spaced  words </p>  ", "spaced  words"],
    ["<p><strong>Bold</strong> <em>it</em></p>", "Bold it"],
    ['<p>a</p><div data-page-break="true" class="page-break-node"><span>Page Break</span></div><p>b</p>', "a\n\nb"],
    ["<p>x<span>y</span></p>", "xy"],
    ["plain text\n\nsecond", "plain text\n\nsecond"],
  ])("%j gives %j", (html, text) => {
    expect(htmlToText(html)).toBe(text);
  });
});

describe("sanitizeFileName", () => {
  it.each([
    ["Ça va!", "a_va"],
    ["Été", "t"],
    ["日本語", ""],
    ["  My   Book: Part 2 ", "My_Book_Part_2"],
    ["a/b\\c..d", "abcd"],
    ["under_score-dash", "under_score-dash"],
    ["tab\there", "tabhere"],
  ])("%j gives %j", (title, stem) => {
    expect(sanitizeFileName(title)).toBe(stem);
  });
});

describe("stripXmlInvalid", () => {
  it.each([
    ["plain", "plain"],
    ["a\u0000b\u0007c\u000Bd\u001Fe", "abcde"],
    ["tab\tline\ncr\r", "tab\tline\ncr\r"],
    ["emoji \uD83D\uDE00 kept", "emoji \uD83D\uDE00 kept"],
    ["lone \uD83D high", "lone  high"],
    ["lone \uDE00 low", "lone  low"],
    ["\uFFFEx\uFFFF", "x"],
  ])("%j gives %j", (text, clean) => {
    expect(stripXmlInvalid(text)).toBe(clean);
  });
});
