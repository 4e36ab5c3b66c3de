// What the two editor toolbars share: a button that acts on mouse-down without taking the editor's
// focus or selection, the divider, and the state each button's highlight reads from the editor.
import type { Editor } from "@tiptap/core";
import { useEditorState } from "@tiptap/react";
import type { ReactNode } from "react";

export interface ToolbarButtonProps {
  label: string;
  active?: boolean;
  onPress: () => void;
  /** Colour of an idle button: the floating bar uses charcoal, the full bar midnight teal. */
  idleClass: string;
  sizeClass?: string;
  children: ReactNode;
}

export function ToolbarButton({
  label,
  active = false,
  onPress,
  idleClass,
  sizeClass = "",
  children,
}: ToolbarButtonProps) {
  return (
    <button
      type="button"
      title={label}
      aria-label={label}
      aria-pressed={active}
      onMouseDown={(event) => {
        // Acting on the press keeps the focus and the selection in the editor.
        event.preventDefault();
        onPress();
      }}
      className={`flex items-center justify-center rounded px-1.5 py-1 text-xs font-medium transition-colors ${sizeClass} ${
        active ? "bg-warm-gold text-white" : `${idleClass} hover:bg-warm-gold/15`
      }`}
    >
      {children}
    </button>
  );
}

export function ToolbarDivider() {
  return <span aria-hidden="true" className="mx-1 h-4 w-px shrink-0 bg-blush" />;
}

export interface FormatState {
  bold: boolean;
  italic: boolean;
  underline: boolean;
  strike: boolean;
  heading1: boolean;
  heading2: boolean;
  heading3: boolean;
  bulletList: boolean;
  orderedList: boolean;
  blockquote: boolean;
  alignLeft: boolean;
  alignCenter: boolean;
  alignRight: boolean;
  highlight: boolean;
  calloutBox: boolean;
}

export function readFormatState(editor: Editor): FormatState {
  return {
    bold: editor.isActive("bold"),
    italic: editor.isActive("italic"),
    underline: editor.isActive("underline"),
    strike: editor.isActive("strike"),
    heading1: editor.isActive("heading", { level: 1 }),
    heading2: editor.isActive("heading", { level: 2 }),
    heading3: editor.isActive("heading", { level: 3 }),
    bulletList: editor.isActive("bulletList"),
    orderedList: editor.isActive("orderedList"),
    blockquote: editor.isActive("blockquote"),
    alignLeft: editor.isActive({ textAlign: "left" }),
    alignCenter: editor.isActive({ textAlign: "center" }),
    alignRight: editor.isActive({ textAlign: "right" }),
    highlight: editor.isActive("highlight"),
    calloutBox: editor.isActive("calloutBox"),
  };
}

/** The format state, redrawn on every change of the selection as well as of the text. */
export function useFormatState(editor: Editor): FormatState {
  return useEditorState({ editor, selector: ({ editor: current }) => readFormatState(current) });
}
