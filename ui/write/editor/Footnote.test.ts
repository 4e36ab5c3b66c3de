import { describe, expect, it } from "vitest";
import { canonicalHtml, makeEditor, roundTrip } from "./editorTestKit";
import { Footnote, newFootnoteId } from "./Footnote";

describe("footnote HTML", () => {
  it.each([
    [
      "its own form",
      '<p>a<sup data-footnote-id="fn-1-abc" data-footnote-text="See page 3." class="footnote-marker"></sup></p>',
      '<p>a<sup data-footnote-id="fn-1-abc" data-footnote-text="See page 3." class="footnote-marker"></sup></p>',
    ],
    [
      "a marker without text, its content dropped",
      '<p>b<sup data-footnote-id="x">1</sup></p>',
      '<p>b<sup data-footnote-id="x" data-footnote-text="" class="footnote-marker"></sup></p>',
    ],
    [
      "quotes and markup in the text, kept as text",
      '<p><sup data-footnote-id="q" data-footnote-text="&quot;Ibid.&quot; <b>x</b>"></sup></p>',
      '<p><sup data-footnote-id="q" data-footnote-text="&quot;Ibid.&quot; <b>x</b>" class="footnote-marker"></sup></p>',
    ],
    ["a sup without an id stays plain text", "<p>x<sup>2</sup></p>", "<p>x2</p>"],
  ])("reads %s", (_label, input, expected) => {
    expect(roundTrip(input, [Footnote])).toBe(canonicalHtml(expected));
  });
});

describe("insertFootnote", () => {
  it("inserts an empty marker with a fresh id and the given text", () => {
    const editor = makeEditor("<p>Word</p>");
    editor.commands.focus("end");
    editor.commands.insertFootnote("A note.");
    const marker = new DOMParser().parseFromString(editor.getHTML(), "text/html").querySelector("sup")!;
    expect(marker.className).toBe("footnote-marker");
    expect(marker.textContent).toBe("");
    expect(marker.getAttribute("data-footnote-id")).toMatch(/^fn-\d+-[0-9a-z]{1,7}$/);
    expect(marker.getAttribute("data-footnote-text")).toBe("A note.");
    editor.destroy();
  });

  it("builds ids from the time and up to seven base-36 characters", () => {
    expect(newFootnoteId(1700000000000, 0.5)).toBe("fn-1700000000000-i");
    expect(newFootnoteId(5, 0.123456789)).toMatch(/^fn-5-[0-9a-z]{7}$/);
  });
});
