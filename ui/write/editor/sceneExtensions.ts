// The scene editor's own extensions, in order; a host appends its own after them.
import type { Extensions } from "@tiptap/core";
import Highlight from "@tiptap/extension-highlight";
import TextAlign from "@tiptap/extension-text-align";
import Typography from "@tiptap/extension-typography";
import { CharacterCount, Placeholder } from "@tiptap/extensions";
import StarterKit from "@tiptap/starter-kit";
import { CalloutBox } from "./CalloutBox";
import { safeCssColor } from "../../shared/cssColor";
import { Footnote } from "./Footnote";
import { OffscreenBlocks } from "./OffscreenBlocks";
import { PageBreak } from "./PageBreak";
import { countDocumentWords } from "../wordRule";

/**
 * The character counter whose words follow the stored counter's rule, read once per document: the
 * documents never change, and the count of a long scene is asked for by the view and its bar for the
 * same one.
 */
const CountOncePerDocument = CharacterCount.extend({
  onBeforeCreate(event) {
    this.parent?.(event);
    const counted = new WeakMap<object, number>();
    this.storage.words = (options) => {
      if (options?.node) return countDocumentWords(options.node);
      const { doc } = this.editor.state;
      let count = counted.get(doc);
      if (count === undefined) {
        count = countDocumentWords(doc);
        counted.set(doc, count);
      }
      return count;
    };
  },
});

export const PLACEHOLDER_TEXT = "Start writing your scene...";

const ALLOWED_LINK = /^(?:https?:|mailto:)/i;

/** Highlight whose stored colour must be a plain colour: it is written into an inline style. */
const ColourCheckedHighlight = Highlight.extend({
  addAttributes() {
    const parent = (this.parent?.() ?? {}) as Record<string, object>;
    return {
      ...parent,
      color: {
        ...parent.color,
        parseHTML: (element: HTMLElement) =>
          safeCssColor(element.getAttribute("data-color")) ?? safeCssColor(element.style.backgroundColor) ?? null,
      },
    };
  },
});

export function sceneExtensions(): Extensions {
  return [
    StarterKit.configure({
      heading: { levels: [1, 2, 3] },
      link: {
        // Stored text may come from anywhere; only web and mail links stay links.
        isAllowedUri: (url) => ALLOWED_LINK.test(url.trim()),
        HTMLAttributes: { target: "_blank", rel: "noopener noreferrer nofollow" },
      },
    }),
    Placeholder.configure({ placeholder: PLACEHOLDER_TEXT }),
    CountOncePerDocument,
    Typography,
    ColourCheckedHighlight.configure({ multicolor: true }),
    TextAlign.configure({ types: ["heading", "paragraph"] }),
    PageBreak,
    Footnote,
    CalloutBox,
    OffscreenBlocks,
  ];
}

/** Words of the editor's document, by the one word rule. */
export function editorWordCount(editor: { storage: unknown }): number {
  const storage = editor.storage as { characterCount?: { words: () => number } };
  return storage.characterCount?.words() ?? 0;
}
