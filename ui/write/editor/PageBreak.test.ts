import { afterEach, describe, expect, it } from "vitest";
import type { Editor } from "@tiptap/core";
import { makeEditor, roundTrip, typeText } from "./editorTestKit";
import { PageBreak } from "./PageBreak";

const STORED = '<div data-page-break="true" class="page-break-node"><span>Page Break</span></div>';

describe("pageBreak HTML", () => {
  it.each([
    ["its own form", STORED, STORED],
    ["any value and content", '<p>a</p><div data-page-break="no">old label</div><p>b</p>', `<p>a</p>${STORED}<p>b</p>`],
    ["an empty attribute", "<div data-page-break></div>", STORED],
    ["a div without the attribute stays text", "<div>plain</div>", "<p>plain</p>"],
  ])("reads %s", (_label, input, expected) => {
    expect(roundTrip(input, [PageBreak])).toBe(expected);
  });
});

describe("inserting a page break", () => {
  let editor: Editor;
  afterEach(() => editor.destroy());

  it("splits a paragraph in the middle and sits between the halves", () => {
    editor = makeEditor("<p>HelloWorld</p>");
    editor.commands.setTextSelection(6);
    expect(editor.commands.setPageBreak()).toBe(true);
    expect(editor.getHTML()).toBe(`<p>Hello</p>${STORED}<p>World</p>`);
  });

  it("at the end of the last paragraph leaves an empty paragraph after it", () => {
    editor = makeEditor("<p>End</p>");
    editor.commands.focus("end");
    editor.commands.setPageBreak();
    expect(editor.getHTML()).toBe(`<p>End</p>${STORED}<p></p>`);
  });

  it("replaces a selected range", () => {
    editor = makeEditor("<p>keep DROP keep</p>");
    editor.commands.setTextSelection({ from: 6, to: 10 });
    editor.commands.setPageBreak();
    expect(editor.getHTML()).toBe(`<p>keep </p>${STORED}<p> keep</p>`);
  });

  // The caret must stand below the break, or the next key replaces the selected break.
  it.each([
    ["at the end of the last paragraph", "<p>End</p>", "end", `<p>End</p>${STORED}<p>Next page</p>`],
    [
      "at the end of a paragraph with more after it",
      "<p>One</p><p>Two</p>",
      4,
      `<p>One</p>${STORED}<p>Next page</p><p>Two</p>`,
    ],
    ["in the middle of a paragraph", "<p>HelloWorld</p>", 6, `<p>Hello</p>${STORED}<p>Next pageWorld</p>`],
    ["in an empty document", "", "end", `${STORED}<p>Next page</p>`],
  ] as const)("inserted %s, then typed after", (_label, html, at, expected) => {
    editor = makeEditor(html);
    if (at === "end") editor.commands.focus("end");
    else editor.commands.setTextSelection(at);
    editor.commands.setPageBreak();
    typeText(editor, "Next page");
    expect(editor.getHTML()).toBe(expected);
  });

  it("takes Ctrl+Enter from the line break", () => {
    editor = makeEditor("<p>AB</p>");
    editor.commands.setTextSelection(2);
    const event = new KeyboardEvent("keydown", { key: "Enter", ctrlKey: true, bubbles: true });
    editor.view.someProp("handleKeyDown", (handler) => handler(editor.view, event));
    expect(editor.getHTML()).toBe(`<p>A</p>${STORED}<p>B</p>`);
  });

  it("counts as one space between words", () => {
    editor = makeEditor(`<p>one</p>${STORED}<p>two</p>`);
    expect((editor.storage as unknown as { characterCount: { words: () => number } }).characterCount.words()).toBe(2);
  });
});
