// Callout box: a bordered block that holds one or more blocks; a paste over all of its content keeps
// the box. Attributes: borderColor <-> data-border-color ("#2D2A26"), backgroundColor <->
// data-background-color ("transparent"), borderRadius <-> data-border-radius (4). The colours go
// into the inline style, so a stored value that is not a plain colour falls back to the default.
import { Node } from "@tiptap/core";
import { Selection, type EditorState, type Transaction } from "@tiptap/pm/state";
import { safeCssColor } from "../../shared/cssColor";
import { numberFromText } from "../../shared/normalize";

export const CALLOUT_DEFAULTS = { borderColor: "#2D2A26", backgroundColor: "transparent", borderRadius: 4 } as const;

declare module "@tiptap/core" {
  interface Commands<ReturnType> {
    calloutBox: {
      /** Wraps the selected blocks in a callout box. */
      setCalloutBox: () => ReturnType;
      /** Wraps the selected blocks, or unwraps them when they already sit in a box. */
      toggleCalloutBox: () => ReturnType;
    };
  }
}

/** The stored radius as a number; 4 when it is missing or not a finite, non-zero number. */
export function readBorderRadius(value: string | null): number {
  const radius = numberFromText(value, 0);
  return radius !== 0 ? radius : CALLOUT_DEFAULTS.borderRadius;
}

/**
 * Backspace at the start of a block right after a box: the caret steps back into the box's end
 * instead of the block being pulled into the box; an empty block is removed on the way. False when
 * the caret is anywhere else, so the editor's own Backspace runs.
 */
export function backspaceAfterCallout(state: EditorState, dispatch?: (tr: Transaction) => void): boolean {
  const { selection } = state;
  const { $from } = selection;
  if (!selection.empty || !$from.parent.isTextblock || $from.parentOffset !== 0 || $from.depth < 1) return false;
  const index = $from.index($from.depth - 1);
  if (index === 0) return false;
  const before = $from.node($from.depth - 1).child(index - 1);
  if (before.type.name !== "calloutBox") return false;
  if (dispatch) {
    const blockStart = $from.before();
    const tr = state.tr;
    if ($from.parent.content.size === 0) tr.delete(blockStart, $from.after());
    tr.setSelection(Selection.near(tr.doc.resolve(blockStart - 1), -1)).scrollIntoView();
    dispatch(tr);
  }
  return true;
}

export const CalloutBox = Node.create({
  name: "calloutBox",
  group: "block",
  content: "block+",
  defining: true,

  addAttributes() {
    return {
      borderColor: {
        default: CALLOUT_DEFAULTS.borderColor,
        parseHTML: (element) => safeCssColor(element.getAttribute("data-border-color")) ?? CALLOUT_DEFAULTS.borderColor,
        rendered: false,
      },
      backgroundColor: {
        default: CALLOUT_DEFAULTS.backgroundColor,
        parseHTML: (element) =>
          safeCssColor(element.getAttribute("data-background-color")) ?? CALLOUT_DEFAULTS.backgroundColor,
        rendered: false,
      },
      borderRadius: {
        default: CALLOUT_DEFAULTS.borderRadius,
        parseHTML: (element) => readBorderRadius(element.getAttribute("data-border-radius")),
        rendered: false,
      },
    };
  },

  parseHTML() {
    return [{ tag: "div[data-callout]" }];
  },

  renderHTML({ node }) {
    const borderColor = safeCssColor(node.attrs.borderColor) ?? CALLOUT_DEFAULTS.borderColor;
    const backgroundColor = safeCssColor(node.attrs.backgroundColor) ?? CALLOUT_DEFAULTS.backgroundColor;
    const radius = Number(node.attrs.borderRadius);
    const borderRadius = Number.isFinite(radius) && radius !== 0 ? radius : CALLOUT_DEFAULTS.borderRadius;
    return [
      "div",
      {
        "data-border-color": borderColor,
        "data-background-color": backgroundColor,
        "data-border-radius": String(borderRadius),
        "data-callout": "true",
        class: "callout-box",
        style: `border: 1px solid ${borderColor}; background: ${backgroundColor}; border-radius: ${borderRadius}px; padding: 12px;`,
      },
      0,
    ];
  },

  addKeyboardShortcuts() {
    return { Backspace: () => backspaceAfterCallout(this.editor.state, this.editor.view.dispatch) };
  },

  addCommands() {
    return {
      setCalloutBox:
        () =>
        ({ commands }) =>
          commands.wrapIn(this.name),
      toggleCalloutBox:
        () =>
        ({ commands }) =>
          commands.toggleWrap(this.name),
    };
  },
});
