import { describe, expect, it } from "vitest";
import { stripContentBeforeSave } from "./stripContentBeforeSave";

const mark = (id: string, inner: string) =>
  `<span data-review-id="${id}" data-review-category="grammar" data-review-tier="issue" class="review-annotation" style="cursor: pointer;">${inner}</span>`;

describe("stripContentBeforeSave", () => {
  it.each([
    ["text without annotations, unchanged", "<p>a <em>b</em></p>", "<p>a <em>b</em></p>"],
    ["one annotation", `<p>x ${mark("1", "wrong")} y</p>`, "<p>x wrong y</p>"],
    ["nested annotations", `<p>${mark("1", `a ${mark("2", "b")} c`)} d</p>`, "<p>a b c d</p>"],
    [
      "another span inside an annotation",
      `<p>${mark("1", 'a <span class="other">b</span> c')} tail</p>`,
      '<p>a <span class="other">b</span> c tail</p>',
    ],
    ["marks inside an annotation", `<p>${mark("1", "<strong>bold</strong>")}</p>`, "<p><strong>bold</strong></p>"],
    [
      "an annotation around a footnote",
      `<p>${mark("1", 'w<sup data-footnote-id="f" data-footnote-text="t" class="footnote-marker"></sup>')}</p>`,
      '<p>w<sup data-footnote-id="f" data-footnote-text="t" class="footnote-marker"></sup></p>',
    ],
    [
      "the attribute mentioned in plain text stays",
      "<p>data-review-id is a word</p>",
      "<p>data-review-id is a word</p>",
    ],
  ])("%s", (_label, input, expected) => {
    expect(stripContentBeforeSave(input)).toBe(expected);
  });
});
