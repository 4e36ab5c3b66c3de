// The small formatting bar floating 8 px above a non-empty text selection.
import type { Editor } from "@tiptap/core";
import type { EditorState } from "@tiptap/pm/state";
import { TextSelection } from "@tiptap/pm/state";
import { BubbleMenu } from "@tiptap/react/menus";
import { ToolbarButton, ToolbarDivider, useFormatState } from "./toolbarButtons";

const IDLE = "text-charcoal/60";

/** Shown only for a range of text (not a node picked as a whole) while the editor or the bar has the focus. */
export function shouldShowSelectionToolbar(state: EditorState, hasFocus: boolean, editable = true): boolean {
  const { selection, doc } = state;
  if (!editable || !hasFocus) return false;
  if (!(selection instanceof TextSelection) || selection.empty) return false;
  return doc.textBetween(selection.from, selection.to).length > 0;
}

export function SelectionToolbar({ editor }: { editor: Editor }) {
  const format = useFormatState(editor);
  const run = (action: (chain: ReturnType<Editor["chain"]>) => ReturnType<Editor["chain"]>) =>
    action(editor.chain().focus()).run();

  return (
    <BubbleMenu
      editor={editor}
      options={{ placement: "top", offset: 8, flip: { fallbackPlacements: ["bottom", "top-start", "bottom-start"] } }}
      shouldShow={({ state, view, element }) =>
        shouldShowSelectionToolbar(
          state,
          view.hasFocus() || element.contains(document.activeElement),
          editor.isEditable,
        )
      }
      className="z-50 flex items-center gap-0.5 rounded-lg border border-canvas-border bg-white p-1 shadow-lg"
      data-testid="selection-toolbar"
    >
      <ToolbarButton label="Bold" idleClass={IDLE} active={format.bold} onPress={() => run((c) => c.toggleBold())}>
        <span className="font-bold">B</span>
      </ToolbarButton>
      <ToolbarButton
        label="Italic"
        idleClass={IDLE}
        active={format.italic}
        onPress={() => run((c) => c.toggleItalic())}
      >
        <span className="italic">I</span>
      </ToolbarButton>
      <ToolbarButton
        label="Underline"
        idleClass={IDLE}
        active={format.underline}
        onPress={() => run((c) => c.toggleUnderline())}
      >
        <span className="underline">U</span>
      </ToolbarButton>
      <ToolbarButton
        label="Strikethrough"
        idleClass={IDLE}
        active={format.strike}
        onPress={() => run((c) => c.toggleStrike())}
      >
        <span className="line-through">S</span>
      </ToolbarButton>
      <ToolbarDivider />
      <ToolbarButton
        label="Align Left"
        idleClass={IDLE}
        active={format.alignLeft}
        onPress={() => run((c) => c.setTextAlign("left"))}
      >
        ≡L
      </ToolbarButton>
      <ToolbarButton
        label="Align Center"
        idleClass={IDLE}
        active={format.alignCenter}
        onPress={() => run((c) => c.setTextAlign("center"))}
      >
        ≡C
      </ToolbarButton>
      <ToolbarButton
        label="Align Right"
        idleClass={IDLE}
        active={format.alignRight}
        onPress={() => run((c) => c.setTextAlign("right"))}
      >
        ≡R
      </ToolbarButton>
      <ToolbarDivider />
      <ToolbarButton
        label="Highlight"
        idleClass={IDLE}
        active={format.highlight}
        onPress={() => run((c) => c.toggleHighlight())}
      >
        ✦
      </ToolbarButton>
    </BubbleMenu>
  );
}
