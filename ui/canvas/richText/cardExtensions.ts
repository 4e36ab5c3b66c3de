// The card editor's extensions: paragraphs with inline marks, paragraph alignment, text colour, a
// placeholder. Headings, lists, quotes, code blocks and rules are off; links stay web and mail
// addresses and never open from a card.
import type { Extensions } from "@tiptap/core";
import TextAlign from "@tiptap/extension-text-align";
import { Color, TextStyle } from "@tiptap/extension-text-style";
import { Placeholder } from "@tiptap/extensions";
import StarterKit from "@tiptap/starter-kit";
import { safeCssColor } from "../../write/editor/cssColor";

export type ParagraphAlignment = "left" | "center" | "right";

const ALLOWED_LINK = /^(?:https?:|mailto:)/i;

/** Colour whose stored value must be a plain colour: it is written into an inline style. */
const CheckedColor = Color.extend({
  addGlobalAttributes() {
    return [
      {
        types: ["textStyle"],
        attributes: {
          color: {
            default: null,
            parseHTML: (element: HTMLElement) => safeCssColor(element.style.color),
            renderHTML: (attributes: { color?: string | null }) => {
              const color = safeCssColor(attributes.color ?? null);
              return color ? { style: `color: ${color}` } : {};
            },
          },
        },
      },
    ];
  },
});

export function cardExtensions(defaultAlignment: ParagraphAlignment, placeholder: string): Extensions {
  return [
    StarterKit.configure({
      heading: false,
      codeBlock: false,
      blockquote: false,
      horizontalRule: false,
      bulletList: false,
      orderedList: false,
      listItem: false,
      listKeymap: false,
      link: {
        openOnClick: false,
        autolink: false,
        isAllowedUri: (url) => ALLOWED_LINK.test(url.trim()),
        HTMLAttributes: { target: "_blank", rel: "noopener noreferrer nofollow" },
      },
    }),
    TextStyle,
    CheckedColor,
    TextAlign.configure({ types: ["paragraph"], alignments: ["left", "center", "right"], defaultAlignment }),
    Placeholder.configure({ placeholder }),
  ];
}
