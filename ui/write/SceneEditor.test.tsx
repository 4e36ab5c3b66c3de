import { act, render } from "@testing-library/react";
import type { Editor } from "@tiptap/core";
import { NodeSelection, TextSelection } from "@tiptap/pm/state";
import { describe, expect, it, vi } from "vitest";
import { makeEditor, typeText } from "./editor/editorTestKit";
import { clearFormatting, promptFootnote } from "./FormattingToolbar";
import { SceneEditor } from "./SceneEditor";
import { shouldShowSelectionToolbar } from "./SelectionToolbar";

function mount(content: string) {
  const onUpdate = vi.fn();
  let editor: Editor | null = null;
  const editorRef = vi.fn((value: Editor | null) => {
    editor = value;
  });
  const view = render(<SceneEditor content={content} onUpdate={onUpdate} editorRef={editorRef} />);
  return { view, onUpdate, editorRef, editor: () => editor! };
}

describe("SceneEditor", () => {
  it("shows the placeholder for an empty scene and reports one paragraph per typed letter", () => {
    const { view, onUpdate, editor } = mount("");
    expect(view.container.querySelector("[data-placeholder]")?.getAttribute("data-placeholder")).toBe(
      "Start writing your scene...",
    );
    act(() => typeText(editor(), "a"));
    expect(onUpdate).toHaveBeenCalledTimes(1);
    expect(onUpdate.mock.calls[0][0].html()).toBe("<p>a</p>");
  });

  it("leaves the document alone when handed its own HTML, and keeps the cursor", () => {
    const { view, onUpdate, editor } = mount("<p>Hello</p>");
    act(() => {
      editor().commands.setTextSelection(3);
      typeText(editor(), "X");
    });
    const own = onUpdate.mock.calls[0][0].html() as string;
    view.rerender(<SceneEditor content={own} onUpdate={onUpdate} />);
    expect(editor().state.selection.from).toBe(4);
    expect(editor().getHTML()).toBe("<p>HeXllo</p>");
  });

  it("replaces the document silently with new content from the host", () => {
    const { view, onUpdate, editor } = mount("<p>old</p>");
    view.rerender(<SceneEditor content="<p>new</p>" onUpdate={onUpdate} />);
    expect(editor().getHTML()).toBe("<p>new</p>");
    expect(onUpdate).not.toHaveBeenCalled();
  });

  it("takes content back that it reported earlier once the host showed something else", () => {
    const { view, onUpdate, editor } = mount("<p>a</p>");
    act(() => {
      editor().commands.focus("end");
      typeText(editor(), "b");
    });
    const typed = onUpdate.mock.calls[0][0].html() as string;
    view.rerender(<SceneEditor content={typed} onUpdate={onUpdate} />);
    view.rerender(<SceneEditor content="<p>other</p>" onUpdate={onUpdate} />);
    view.rerender(<SceneEditor content={typed} onUpdate={onUpdate} />);
    expect(editor().getHTML()).toBe("<p>ab</p>");
  });

  it("hands each change its own document, written out as HTML only when read", () => {
    const { onUpdate, editor } = mount("<p>a</p>");
    act(() => {
      editor().commands.focus("end");
      typeText(editor(), "bc");
    });
    const [first, second] = onUpdate.mock.calls.map(([changed]) => changed);
    expect(second.html()).toBe("<p>abc</p>");
    expect(first.html()).toBe("<p>ab</p>");
  });

  it("shows plain text as paragraphs", () => {
    const { editor } = mount("One\n\nTwo");
    expect(editor().getHTML()).toBe("<p>One</p><p>Two</p>");
  });

  it("hands out the editor and takes it back when it goes away", () => {
    const { view, editorRef } = mount("<p>x</p>");
    expect(editorRef).toHaveBeenLastCalledWith(expect.objectContaining({ isDestroyed: false }));
    view.unmount();
    expect(editorRef).toHaveBeenLastCalledWith(null);
  });
});

describe("selection toolbar visibility", () => {
  const editor = makeEditor('<p>some words</p><div data-page-break="true"></div><p>end</p>');
  const at = (selection: (doc: Editor["state"]["doc"]) => Editor["state"]["selection"]) =>
    editor.state.apply(editor.state.tr.setSelection(selection(editor.state.doc)));

  it.each([
    ["a selected word", (d: Editor["state"]["doc"]) => TextSelection.create(d, 1, 5), true, true],
    ["a selected word without focus", (d: Editor["state"]["doc"]) => TextSelection.create(d, 1, 5), false, false],
    ["an empty selection", (d: Editor["state"]["doc"]) => TextSelection.create(d, 3), true, false],
    ["the page break picked as a whole", (d: Editor["state"]["doc"]) => NodeSelection.create(d, 12), true, false],
  ])("%s: shown %s", (_label, selection, focus, expected) => {
    expect(shouldShowSelectionToolbar(at(selection), focus as boolean)).toBe(expected);
  });
});

describe("formatting actions", () => {
  it("Clear Formatting turns a list item into a plain paragraph without bold or highlight", () => {
    const editor = makeEditor("<ul><li><p><strong>bold</strong> and <mark>lit</mark></p></li></ul>");
    editor.commands.selectAll();
    clearFormatting(editor.chain()).run();
    // Selecting is already a change, after which the list's trailing paragraph was appended.
    expect(editor.getHTML()).toBe("<p>bold and lit</p><p></p>");
    editor.destroy();
  });

  it.each([
    ["a text", "Source: archive.", 1],
    ["an empty answer", "", 0],
    ["Cancel", null, 0],
  ])("the footnote prompt answered with %s inserts %i footnotes", (_label, answer, count) => {
    const editor = makeEditor("<p>w</p>");
    const ask = vi.fn(() => answer);
    promptFootnote(editor, ask);
    expect(ask).toHaveBeenCalledWith("Footnote text:");
    expect(editor.view.dom.querySelectorAll("sup.footnote-marker")).toHaveLength(count);
    editor.destroy();
  });
});
