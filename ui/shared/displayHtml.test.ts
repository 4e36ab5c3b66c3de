import { describe, expect, it } from "vitest";
import { filterInlineStyle, sanitizeDisplayHtml } from "./displayHtml";

describe("sanitizeDisplayHtml", () => {
  it.each([
    ["plain paragraphs", "<p>a <strong>b</strong></p>", "<p>a <strong>b</strong></p>"],
    ["a script", "<p>x</p><script>alert(1)</script>", "<p>x</p>"],
    ["an image with a handler", '<img src="x" onerror="alert(1)"><p>y</p>', "<p>y</p>"],
    ["a script link", '<a href="javascript:alert(1)">z</a>', "<a>z</a>"],
    ["a web link", '<a href="https://example.org">w</a>', '<a href="https://example.org">w</a>'],
    ["a relative link", '<a href="file:///etc/passwd">f</a>', "<a>f</a>"],
    ["a colour style", '<span style="color: #C17F3E">c</span>', '<span style="color: #C17F3E">c</span>'],
    ["a covering style", '<p style="position: fixed; inset: 0">p</p>', "<p>p</p>"],
    [
      "a mixed style",
      '<p style="text-align: center; background-image: url(x)">m</p>',
      '<p style="text-align: center">m</p>',
    ],
  ])("%s", (_label, input, expected) => {
    expect(sanitizeDisplayHtml(input)).toBe(expected);
  });

  it.each([
    ["font-size: 14px; color: red", "font-size: 14px; color: red"],
    ["background-color: url(x)", ""],
    ["color: red; behavior: url(x)", "color: red"],
    ["line-height:1.5", "line-height: 1.5"],
  ])("keeps %j as %j", (style, expected) => {
    expect(filterInlineStyle(style)).toBe(expected);
  });
});
