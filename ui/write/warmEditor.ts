// The editor's code runs once on a short text in a page element of its own, never shown, while the
// home page is idle. The web view compiles a function on its first call, and the editor's first
// opened scene would otherwise pay for compiling everything the editor, its extensions and their
// parsing and drawing call: tens of milliseconds on a quiet machine, several times that on a busy one.
import { Editor } from "@tiptap/core";
import { ReviewMark } from "./editor/ReviewMark";
import { editorWordCount, sceneExtensions } from "./editor/sceneExtensions";
import { prepareSceneHtml } from "./sceneHtml";
import { countHtmlWords } from "./wordRule";

// One of each block and mark a scene commonly holds, so their parsing and drawing run too.
const SAMPLE =
  "<h2>One</h2><p>The <strong>lantern</strong> keeper <em>counted</em> the ships &mdash; all of them.</p>" +
  "<blockquote><p>Never home.</p></blockquote><ul><li><p>a</p></li></ul><ol><li><p>b</p></li></ol>";

/** Builds a scene editor on a short text outside the page's tree, reads it the ways a view does, and destroys it. */
export function warmSceneEditor(): void {
  const html = prepareSceneHtml(SAMPLE);
  const editor = new Editor({
    element: document.createElement("div"),
    extensions: [...sceneExtensions(), ReviewMark],
    content: html,
  });
  try {
    editorWordCount(editor);
    countHtmlWords(html);
    editor.getHTML();
  } finally {
    editor.destroy();
  }
}
