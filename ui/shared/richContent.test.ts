import { describe, expect, it } from "vitest";

import { parseRichContent, serializeRichContent, type RichContent } from "./richContent";

const empty: RichContent = { html: "", fontSize: null, vAlign: "center" };

describe("parseRichContent", () => {
  const cases: Array<[string, string | null | undefined, RichContent]> = [
    ["absent", undefined, empty],
    ["null", null, empty],
    ["empty text", "", empty],
    [
      "stored rich content",
      '{"html":"<p>Hi</p>","fontSize":18,"vAlign":"bottom"}',
      { html: "<p>Hi</p>", fontSize: 18, vAlign: "bottom" },
    ],
    ["only html", '{"html":"<p>x</p>"}', { html: "<p>x</p>", fontSize: null, vAlign: "center" }],
    ["html null", '{"html":null,"vAlign":"top"}', { html: "", fontSize: null, vAlign: "top" }],
    ["html false", '{"html":false}', empty],
    ["html a number", '{"html":42}', empty],
    ["html an object", '{"html":{"p":"x"}}', empty],
    ["fontSize as text", '{"html":"a","fontSize":"12"}', { html: "a", fontSize: null, vAlign: "center" }],
    ["fontSize zero", '{"html":"a","fontSize":0}', { html: "a", fontSize: null, vAlign: "center" }],
    ["fontSize negative", '{"html":"a","fontSize":-8}', { html: "a", fontSize: null, vAlign: "center" }],
    [
      "fontSize too large to be finite",
      '{"html":"a","fontSize":1e400}',
      { html: "a", fontSize: null, vAlign: "center" },
    ],
    ["fractional fontSize", '{"html":"a","fontSize":13.5}', { html: "a", fontSize: 13.5, vAlign: "center" }],
    ["vAlign unknown", '{"html":"a","vAlign":"middle"}', { html: "a", fontSize: null, vAlign: "center" }],
    ["vAlign empty", '{"html":"a","vAlign":""}', { html: "a", fontSize: null, vAlign: "center" }],
    ["vAlign not text", '{"html":"a","vAlign":1}', { html: "a", fontSize: null, vAlign: "center" }],
    [
      "plain lines with a blank one",
      "a<b\n\nc",
      { html: "<p>a&lt;b</p><p><br></p><p>c</p>", fontSize: null, vAlign: "center" },
    ],
    ["escapes ampersands first", "&lt; & >", { html: "<p>&amp;lt; &amp; &gt;</p>", fontSize: null, vAlign: "center" }],
    ["JSON number is plain text", "42", { html: "<p>42</p>", fontSize: null, vAlign: "center" }],
    ["JSON string is plain text", '"quoted"', { html: "<p>&quot;quoted&quot;</p>", fontSize: null, vAlign: "center" }],
    ["JSON array is plain text", '["html"]', { html: "<p>[&quot;html&quot;]</p>", fontSize: null, vAlign: "center" }],
    [
      "object without html is plain text",
      '{"text":"x"}',
      { html: "<p>{&quot;text&quot;:&quot;x&quot;}</p>", fontSize: null, vAlign: "center" },
    ],
    ["JSON null is plain text", "null", { html: "<p>null</p>", fontSize: null, vAlign: "center" }],
    ["broken JSON is plain text", '{"html":', { html: "<p>{&quot;html&quot;:</p>", fontSize: null, vAlign: "center" }],
    ["trailing line feed", "a\n", { html: "<p>a</p><p><br></p>", fontSize: null, vAlign: "center" }],
  ];

  it.each(cases)("%s", (_name, stored, expected) => {
    expect(parseRichContent(stored)).toEqual(expected);
  });
});

describe("serializeRichContent", () => {
  const cases: Array<[string, Parameters<typeof serializeRichContent>, string]> = [
    ["auto size", ["<p>One</p>", null, "top"], '{"html":"<p>One</p>","fontSize":null,"vAlign":"top"}'],
    ["chosen size", ["", 24, "center"], '{"html":"","fontSize":24,"vAlign":"center"}'],
    ["size that is not a number to use", ["a", Number.NaN, "bottom"], '{"html":"a","fontSize":null,"vAlign":"bottom"}'],
    [
      "quotes in html",
      ['<p style="text-align: center">x</p>', 12, "top"],
      '{"html":"<p style=\\"text-align: center\\">x</p>","fontSize":12,"vAlign":"top"}',
    ],
  ];

  it.each(cases)("%s", (_name, args, expected) => {
    expect(serializeRichContent(...args)).toBe(expected);
  });

  it("round-trips through parseRichContent", () => {
    const content: RichContent = { html: "<p><strong>Bold</strong> & more</p>", fontSize: 48, vAlign: "bottom" };
    expect(parseRichContent(serializeRichContent(content.html, content.fontSize, content.vAlign))).toEqual(content);
  });
});
