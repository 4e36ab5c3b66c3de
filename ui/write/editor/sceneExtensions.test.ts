import { describe, expect, it } from "vitest";
import { canonicalHtml, makeEditor, typeText } from "./editorTestKit";

function typedInto(start: string, typed: string): string {
  const editor = makeEditor(start);
  editor.commands.focus("end");
  typeText(editor, typed);
  const html = editor.getHTML();
  editor.destroy();
  return html;
}

describe("typing rules", () => {
  it.each([
    ["two hyphens", "a--", "<p>a—</p>"],
    ["three dots", "wait...", "<p>wait…</p>"],
    ["double quotes", 'say "hi"', "<p>say “hi”</p>"],
    ["single quotes and an apostrophe", "'tis Ann's", "<p>‘tis Ann’s</p>"],
    ["arrows", "a -> b <- c", "<p>a → b ← c</p>"],
    ["guillemets", "<<x>>", "<p>«x»</p>"],
    ["signs", "(c) (tm) (sm) (r)", "<p>© ™ ℠ ®</p>"],
    ["a half standing alone", "1/2 ", "<p>½ </p>"],
    ["a quarter and three quarters", "1/4 and 3/4 ", "<p>¼ and ¾ </p>"],
    ["plus-minus and not-equal", "+/- !=", "<p>± ≠</p>"],
    ["superscripts", "x^2 y^3", "<p>x² y³</p>"],
    ["multiplication", "3x4 and 2 * 5", "<p>3×4 and 2 × 5</p>"],
    ["a fraction inside a number stays", "11/2", "<p>11/2</p>"],
  ])("%s", (_label, typed, expected) => {
    expect(typedInto("<p></p>", typed)).toBe(expected);
  });
});

describe("markdown-style shortcuts", () => {
  it.each([
    ["## ", "<h2></h2><p></p>"],
    ["#### ", "<p>#### </p>"],
    ["> ", "<blockquote><p></p></blockquote><p></p>"],
    ["- ", "<ul><li><p></p></li></ul><p></p>"],
    ["1. ", "<ol><li><p></p></li></ol><p></p>"],
    ["**bold** ", "<p><strong>bold</strong> </p>"],
    ["==lit== ", "<p><mark>lit</mark> </p>"],
    ["~~gone~~ ", "<p><s>gone</s> </p>"],
  ])("%j", (typed, expected) => {
    expect(typedInto("<p></p>", typed)).toBe(expected);
  });
});

describe("stored HTML the editor keeps", () => {
  it.each([
    [
      "a link gets its target and rel",
      '<p><a href="https://example.org">x</a></p>',
      '<p><a target="_blank" rel="noopener noreferrer nofollow" href="https://example.org">x</a></p>',
    ],
    ["a script link loses its link", '<p><a href="javascript:alert(1)">x</a></p>', "<p>x</p>"],
    ["a level 4 heading becomes a paragraph", "<h4>Deep</h4>", "<p>Deep</p>"],
    ["alignment on a heading", '<h2 style="text-align: center">T</h2>', '<h2 style="text-align: center;">T</h2>'],
    [
      "a coloured highlight",
      '<p><mark data-color="#ffcc00">m</mark></p>',
      '<p><mark data-color="#ffcc00" style="background-color: #ffcc00; color: inherit">m</mark></p>',
    ],
    [
      "a highlight colour carrying more style",
      '<p><mark data-color="red; position: fixed">m</mark></p>',
      "<p><mark>m</mark></p>",
    ],
  ])("%s", (_label, input, expected) => {
    const editor = makeEditor(input);
    expect(canonicalHtml(editor.getHTML())).toBe(canonicalHtml(expected));
    editor.destroy();
  });
});

it("a change that leaves a heading last appends an empty paragraph", () => {
  expect(typedInto("<h1>Only</h1>", "!")).toBe("<h1>Only!</h1><p></p>");
});
