import { describe, expect, it } from "vitest";
import { CalloutBox, readBorderRadius } from "./CalloutBox";
import { canonicalHtml, makeEditor, roundTrip } from "./editorTestKit";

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
