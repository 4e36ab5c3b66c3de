// Page break: an indivisible block that the book layout turns into a new page.
// HTML: <div data-page-break="true" class="page-break-node"><span>Page Break</span></div>; any div with a
// data-page-break attribute reads as one, whatever its value and content.
import { Node } from "@tiptap/core";

declare module "@tiptap/core" {
  interface Commands<ReturnType> {
    pageBreak: {
      /** Inserts a page break at the selection, replacing a selected range. */
      setPageBreak: () => ReturnType;
    };
  }
}

export const PageBreak = Node.create({
  name: "pageBreak",
  group: "block",
  atom: true,
  draggable: true,
  selectable: true,

  parseHTML() {
    return [{ tag: "div[data-page-break]" }];
  },

  renderHTML() {
    return ["div", { "data-page-break": "true", class: "page-break-node" }, ["span", {}, "Page Break"]];
  },

  addCommands() {
    return {
      setPageBreak:
        () =>
        ({ commands }) =>
          commands.insertContent({ type: this.name }),
    };
  },

  addKeyboardShortcuts() {
    // Listed after the basic kit, so these run before its line break on the same keys.
    return {
      "Mod-Enter": () => this.editor.commands.setPageBreak(),
      "Meta-Enter": () => this.editor.commands.setPageBreak(),
    };
  },
});
