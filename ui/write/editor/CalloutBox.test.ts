import { describe, expect, it } from "vitest";
import { CalloutBox, readBorderRadius } from "./CalloutBox";
import type { Editor } from "@tiptap/core";
import { canonicalHtml, makeEditor, roundTrip, typeText } from "./editorTestKit";

function box(border: string, background: string, radius: number, inner: string): string {
  return (
    `<div data-border-color="${border}" data-background-color="${background}" data-border-radius="${radius}" ` +
    `data-callout="true" class="callout-box" style="border: 1px solid ${border}; background: ${background}; ` +
    `border-radius: ${radius}px; padding: 12px;">${inner}</div>`
  );
}

describe("calloutBox HTML", () => {
  it.each([
    [
      "no colour attributes: the defaults",
      '<div data-callout="true"><p>x</p></div>',
      box("#2D2A26", "transparent", 4, "<p>x</p>"),
    ],
    [
      "its own attributes",
      '<div data-callout="true" data-border-color="#ff0000" data-background-color="rgba(0, 0, 0, 0.1)" data-border-radius="8"><p>y</p></div>',
      box("#ff0000", "rgba(0, 0, 0, 0.1)", 8, "<p>y</p>"),
    ],
    [
      "a radius of 0: the default",
      '<div data-callout data-border-radius="0"><p>z</p></div>',
      box("#2D2A26", "transparent", 4, "<p>z</p>"),
    ],
    [
      "a colour carrying more style: the default",
      '<div data-callout data-border-color="red; position: fixed" data-background-color="url(x)"><p>w</p></div>',
      box("#2D2A26", "transparent", 4, "<p>w</p>"),
    ],
    [
      "several blocks",
      "<div data-callout><p>a</p><p>b</p></div>",
      box("#2D2A26", "transparent", 4, "<p>a</p><p>b</p>"),
    ],
  ])("reads %s", (_label, input, expected) => {
    expect(roundTrip(input, [CalloutBox])).toBe(canonicalHtml(expected));
  });

  it.each([
    [null, 4],
    ["", 4],
    ["abc", 4],
    ["0", 4],
    ["Infinity", 4],
    ["12", 12],
    ["2.5", 2.5],
  ])("reads the radius %j as %j", (input, expected) => {
    expect(readBorderRadius(input)).toBe(expected);
  });
});

describe("callout commands", () => {
  it("toggleCalloutBox wraps the paragraph, then unwraps it", () => {
    const editor = makeEditor("<p>Note</p>");
    editor.commands.setTextSelection(2);
    editor.commands.toggleCalloutBox();
    expect(canonicalHtml(editor.getHTML())).toBe(
      canonicalHtml(box("#2D2A26", "transparent", 4, "<p>Note</p>") + "<p></p>"),
    );
    editor.commands.setTextSelection(3);
    editor.commands.toggleCalloutBox();
    expect(editor.getHTML()).toBe("<p>Note</p><p></p>");
    editor.destroy();
  });

  it("keeps the box when all of its content is replaced", () => {
    const editor = makeEditor(box("#2D2A26", "transparent", 4, "<p>old</p>"));
    editor.commands.setTextSelection({ from: 2, to: 5 });
    editor.commands.insertContent("<p>new one</p><p>two</p>");
    expect(editor.getHTML()).toContain('class="callout-box"');
    expect(editor.getHTML()).toContain("<p>new one</p><p>two</p></div>");
    editor.destroy();
  });
});

/** Presses Backspace `times` times where the editor's keys are handled. */
function backspace(editor: Editor, times = 1): void {
  for (let i = 0; i < times; i += 1) {
    const event = new KeyboardEvent("keydown", { key: "Backspace", bubbles: true, cancelable: true });
    editor.view.someProp("handleKeyDown", (handler) => handler(editor.view, event));
  }
}

/** The position `offset` characters into the first text block holding `text`. */
function positionIn(editor: Editor, text: string, offset: number): number {
  let found = -1;
  editor.state.doc.descendants((node, pos) => {
    if (found >= 0 || !node.isTextblock || node.textContent !== text) return found < 0;
    found = pos + 1 + offset;
    return false;
  });
  if (found < 0) throw new Error(`no block reads ${JSON.stringify(text)}`);
  return found;
}

describe("Backspace next to a callout box", () => {
  const inBox = (inner: string) => box("#2D2A26", "transparent", 4, inner);
  it.each([
    [
      "at the start of the next paragraph: steps into the box",
      inBox("<p>Note</p>") + "<p>Next</p>",
      "Next",
      0,
      1,
      inBox("<p>Note!</p>") + "<p>Next</p>",
    ],
    [
      "in an empty paragraph after it: removes that paragraph",
      inBox("<p>Note</p>") + "<p></p><p>Next</p>",
      "",
      0,
      1,
      inBox("<p>Note!</p>") + "<p>Next</p>",
    ],
    [
      "at the start of a heading after it: the same",
      inBox("<p>Note</p>") + "<h2>Next</h2>",
      "Next",
      0,
      1,
      inBox("<p>Note!</p>") + "<h2>Next</h2><p></p>",
    ],
    [
      "after a box of two paragraphs: the end of the last",
      inBox("<p>A</p><p>B</p>") + "<p>Next</p>",
      "Next",
      0,
      1,
      inBox("<p>A</p><p>B!</p>") + "<p>Next</p>",
    ],
    ["between plain paragraphs: joins them as before", "<p>One</p><p>Two</p>", "Two", 0, 1, "<p>One!Two</p>"],
  ])("%s", (_label, html, block, offset, presses, expected) => {
    const editor = makeEditor(html);
    editor.commands.setTextSelection(positionIn(editor, block, offset));
    backspace(editor, presses);
    typeText(editor, "!");
    expect(canonicalHtml(editor.getHTML())).toBe(canonicalHtml(expected));
    editor.destroy();
  });
});
