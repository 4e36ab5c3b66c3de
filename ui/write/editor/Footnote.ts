// Footnote marker: an indivisible inline node whose text lives only in its attribute.
// Options: none. Attributes: footnoteId <-> data-footnote-id (no default), footnoteText <->
// data-footnote-text (default ""). HTML: <sup data-footnote-id=".." data-footnote-text=".." class="footnote-marker"></sup>.
import { Node } from "@tiptap/core";

declare module "@tiptap/core" {
  interface Commands<ReturnType> {
    footnote: {
      /** Inserts a footnote with this text and a fresh id at the selection. */
      insertFootnote: (text: string) => ReturnType;
    };
  }
}

/** "fn-", the time in milliseconds, "-", and up to seven base-36 characters of a random number. */
export function newFootnoteId(now: number = Date.now(), random: number = Math.random()): string {
  return `fn-${now}-${random.toString(36).slice(2, 9)}`;
}

export const Footnote = Node.create({
  name: "footnote",
  group: "inline",
  inline: true,
  atom: true,
  selectable: true,

  addAttributes() {
    return {
      footnoteId: {
        default: null,
        parseHTML: (element) => element.getAttribute("data-footnote-id"),
        renderHTML: (attributes) =>
          attributes.footnoteId == null ? {} : { "data-footnote-id": String(attributes.footnoteId) },
      },
      footnoteText: {
        default: "",
        parseHTML: (element) => element.getAttribute("data-footnote-text") ?? "",
        renderHTML: (attributes) => ({ "data-footnote-text": String(attributes.footnoteText ?? "") }),
      },
    };
  },

  parseHTML() {
    return [{ tag: "sup[data-footnote-id]" }];
  },

  renderHTML({ HTMLAttributes }) {
    return ["sup", { ...HTMLAttributes, class: "footnote-marker" }];
  },

  addCommands() {
    return {
      insertFootnote:
        (text: string) =>
        ({ commands }) =>
          commands.insertContent({ type: this.name, attrs: { footnoteId: newFootnoteId(), footnoteText: text } }),
    };
  },
});
