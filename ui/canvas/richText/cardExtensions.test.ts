import { Editor } from "@tiptap/core";
import { afterEach, describe, expect, it } from "vitest";
import { isEmptyHtml } from "../../shared/richContent";
import { cardExtensions } from "./cardExtensions";

let editor: Editor | null = null;
afterEach(() => editor?.destroy());

function roundTrip(html: string): string {
  editor = new Editor({ extensions: cardExtensions("left", ""), content: html });
  // The default alignment is written on every paragraph; left out here so the cases stay readable.
  return editor.getHTML().replaceAll(' style="text-align: left;"', "");
}

describe("card editor schema", () => {
  it.each([
    ["paragraph marks", "<p><strong>b</strong><em>i</em><u>u</u></p>", "<p><strong>b</strong><em>i</em><u>u</u></p>"],
    ["alignment", '<p style="text-align: right">r</p>', '<p style="text-align: right;">r</p>'],
    [
      "a colour",
      '<p><span style="color: #C17070">c</span></p>',
      '<p><span style="color: rgb(193, 112, 112);">c</span></p>',
    ],
    [
      "a colour smuggling a url",
      '<p><span style="color: red; background: url(x)">c</span></p>',
      '<p><span style="color: red;">c</span></p>',
    ],
    ["not a colour", '<p><span style="color: expression(alert(1))">c</span></p>', "<p><span>c</span></p>"],
    ["headings and lists become paragraphs", "<h1>h</h1><ul><li><p>x</p></li></ul>", "<p>h</p><p>x</p>"],
    [
      "a web link",
      '<p><a href="https://example.org">w</a></p>',
      '<p><a target="_blank" rel="noopener noreferrer nofollow" href="https://example.org">w</a></p>',
    ],
    ["a script link", '<p><a href="javascript:alert(1)">j</a></p>', "<p>j</p>"],
  ])("%s", (_name, input, expected) => {
    expect(roundTrip(input)).toBe(expected);
  });
});

describe("isEmptyHtml", () => {
  it.each([
    ["", true],
    [null, true],
    ["<p></p>", true],
    ["<p> &nbsp; <br></p>", true],
    ["<p>x</p>", false],
    ['<img src="x" onerror="window.__ran = true"><p></p>', true],
  ])("%s", (html, expected) => {
    expect(isEmptyHtml(html)).toBe(expected);
    expect((window as unknown as { __ran?: boolean }).__ran).toBeUndefined();
  });
});
