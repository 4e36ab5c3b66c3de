import { describe, expect, it } from "vitest";
import cases from "../../tests/shared/word_rule_cases.json";
import { makeEditor } from "./editor/editorTestKit";
import { editorWordCount } from "./editor/sceneExtensions";
import { prepareSceneHtml } from "./sceneHtml";
import { countHtmlWords } from "./wordRule";

// The native counter's table: the stored count, the count of the stored HTML and the editor's live
// count must agree on every case.
describe("the one word rule", () => {
  it.each(cases)("$kind: $text has $words words", ({ text, words }) => {
    expect(countHtmlWords(text)).toBe(words);
    const editor = makeEditor(prepareSceneHtml(text));
    expect(editorWordCount(editor)).toBe(words);
    editor.destroy();
  });

  it("follows the text as it is typed into a block and out of a footnote", () => {
    const editor = makeEditor('<p>one<sup data-footnote-id="f" data-footnote-text="x"></sup></p>');
    expect(editorWordCount(editor)).toBe(1);
    editor.commands.insertContentAt(editor.state.doc.content.size - 1, "<em>s</em>. two");
    expect(editorWordCount(editor)).toBe(2);
    expect(countHtmlWords(editor.getHTML())).toBe(2);
    editor.destroy();
  });
});
