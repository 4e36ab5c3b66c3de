// Page break: an indivisible block that the book layout turns into a new page.
// HTML: <div data-page-break="true" class="page-break-node"><span>Page Break</span></div>; any div with a
// data-page-break attribute reads as one, whatever its value and content.
import { Node } from "@tiptap/core";
import { NodeSelection, TextSelection } from "@tiptap/pm/state";

declare module "@tiptap/core" {
  interface Commands<ReturnType> {
    pageBreak: {
      /**
       * Inserts a page break at the selection, replacing a selected range, and leaves the caret below
       * it: in the second half of a split paragraph, else in a new empty paragraph after the break.
       */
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
        ({ chain }) =>
          chain()
            .insertContent({ type: this.name })
            .command(({ tr, dispatch }) => {
              // Put at a paragraph's end or into an empty text, the new break is left selected, and the
              // next key would replace it: the caret goes into a new empty paragraph after it instead.
              const { selection } = tr;
              if (!(selection instanceof NodeSelection) || selection.node.type.name !== this.name) return true;
              if (dispatch) {
                const end = selection.to;
                tr.insert(end, tr.doc.type.schema.nodes.paragraph.create());
                tr.setSelection(TextSelection.create(tr.doc, end + 1));
                tr.scrollIntoView();
              }
              return true;
            })
            .run(),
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
