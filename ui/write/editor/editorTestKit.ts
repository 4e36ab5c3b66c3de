// Test helpers: a real editor on a detached element, and typing that runs the input rules the way a
// keystroke does (each character goes through the text-input handlers before it is inserted).
import { Editor, Node, type Extensions } from "@tiptap/core";
import { sceneExtensions } from "./sceneExtensions";

export function makeEditor(content: string, extra: Extensions = []): Editor {
  const element = document.createElement("div");
  document.body.appendChild(element);
  return new Editor({ element, extensions: [...sceneExtensions(), ...extra], content });
}

// The smallest schema a custom element needs around it: a document of paragraphs of text.
const MinimalDocument = Node.create({ name: "doc", topNode: true, content: "block+" });
const MinimalParagraph = Node.create({
  name: "paragraph",
  group: "block",
  content: "inline*",
  parseHTML: () => [{ tag: "p" }],
  renderHTML: () => ["p", 0],
});
const MinimalText = Node.create({ name: "text", group: "inline" });

/** An editor with only documents, paragraphs, text and the given extensions. */
export function makeMinimalEditor(content: string, extensions: Extensions): Editor {
  const element = document.createElement("div");
  document.body.appendChild(element);
  return new Editor({ element, extensions: [MinimalDocument, MinimalParagraph, MinimalText, ...extensions], content });
}

/**
 * HTML with each inline style rewritten by the test DOM's own style parser. The test DOM re-orders
 * declarations when an element moves between documents (a browser keeps the text), so comparisons
 * of styled HTML go through this on both sides.
 */
export function canonicalHtml(html: string): string {
  const body = new DOMParser().parseFromString(`<body>${html}</body>`, "text/html").body;
  for (const element of body.querySelectorAll<HTMLElement>("[style]")) {
    element.setAttribute("style", element.style.cssText);
  }
  return body.innerHTML;
}

/** The HTML the given extensions write for stored HTML read back through them, in canonical form. */
export function roundTrip(html: string, extensions: Extensions): string {
  const editor = makeMinimalEditor(html, extensions);
  const result = editor.getHTML();
  editor.destroy();
  return canonicalHtml(result);
}

export function typeText(editor: Editor, text: string): void {
  for (const character of text) {
    const { view } = editor;
    const { from, to } = view.state.selection;
    const handled = view.someProp("handleTextInput", (handler) =>
      handler(view, from, to, character, () => view.state.tr.insertText(character, from, to)),
    );
    if (!handled) view.dispatch(view.state.tr.insertText(character, from, to));
  }
}

/** Moves the cursor to the end of the document's last text block. */
export function cursorToEnd(editor: Editor): void {
  editor.commands.focus("end");
}
