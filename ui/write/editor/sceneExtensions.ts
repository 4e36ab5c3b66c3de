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

/**
 * The character counter whose word count is read once per document: the documents never change, and
 * the count of a long scene is asked for by the view and its bar for the same one. Words are runs of
 * characters between spaces of the document's text, as the counter's own rule has them, counted
 * without cutting the text into pieces.
 */
const CountOncePerDocument = CharacterCount.extend({
  onBeforeCreate(event) {
    this.parent?.(event);
    const words = this.storage.words;
    const counted = new WeakMap<object, number>();
    this.storage.words = (options) => {
      if (options?.node) return words(options);
      const { doc } = this.editor.state;
      let count = counted.get(doc);
      if (count === undefined) {
        count = words(options);
        counted.set(doc, count);
      }
      return count;
    };
  },
}).configure({ wordCounter: countSpaceSeparated });

/** Runs of characters other than " ". */
export function countSpaceSeparated(text: string): number {
  let count = 0;
  let inWord = false;
  for (let i = 0; i < text.length; i += 1) {
    if (text.charCodeAt(i) === 32) inWord = false;
    else if (!inWord) {
      inWord = true;
      count += 1;
    }
  }
  return count;
}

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

/** Words as the editor counts them: block boundaries and indivisible elements count as spaces. */
export function editorWordCount(editor: { storage: unknown }): number {
  const storage = editor.storage as { characterCount?: { words: () => number } };
  return storage.characterCount?.words() ?? 0;
}
