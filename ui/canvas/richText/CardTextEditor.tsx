// The writable editor of a card's text, mounted only while the card is being edited; the card
// shows its sanitised HTML otherwise. It takes the focus with the caret at the end on the next
// frame, and keeps key presses, wheel and drags to itself.
import type { Editor } from "@tiptap/core";
import { EditorContent, useEditor } from "@tiptap/react";
import { useEffect, useRef } from "react";
import { cardExtensions, type ParagraphAlignment } from "./cardExtensions";
import { injectRichEditorStyles } from "./editorStyles";

export interface CardTextEditorProps {
  html: string;
  defaultAlignment: ParagraphAlignment;
  placeholder: string;
  onChange: (html: string) => void;
  onEditor?: (editor: Editor | null) => void;
  onBlur?: () => void;
  onFocus?: () => void;
  onEscape?: () => void;
}

export function CardTextEditor({
  html,
  defaultAlignment,
  placeholder,
  onChange,
  onEditor,
  onBlur,
  onFocus,
  onEscape,
}: CardTextEditorProps) {
  const handlers = useRef({ onChange, onBlur, onFocus, onEscape });
  handlers.current = { onChange, onBlur, onFocus, onEscape };
  injectRichEditorStyles();
  const editor = useEditor({
    extensions: cardExtensions(defaultAlignment, placeholder),
    content: html === "" ? "<p></p>" : html,
    immediatelyRender: true,
    editable: true,
    onUpdate: ({ editor: current }) => handlers.current.onChange(current.getHTML()),
    onBlur: () => handlers.current.onBlur?.(),
    onFocus: () => handlers.current.onFocus?.(),
  });

  useEffect(() => {
    onEditor?.(editor);
    const frame = requestAnimationFrame(() => {
      if (!editor.isDestroyed) editor.commands.focus("end");
    });
    return () => {
      cancelAnimationFrame(frame);
      onEditor?.(null);
    };
    // eslint-disable-next-line react-hooks/exhaustive-deps -- told once per editor: a new callback from the owner must not move the focus again.
  }, [editor]);

  return (
    <div
      className="rich-editor nodrag nopan nowheel w-full"
      onKeyDown={(event) => {
        event.stopPropagation();
        if (event.key === "Escape") handlers.current.onEscape?.();
      }}
      onDoubleClick={(event) => event.stopPropagation()}
      onClick={(event) => {
        if ((event.target as HTMLElement).closest("a")) event.preventDefault();
      }}
    >
      <EditorContent editor={editor} />
    </div>
  );
}
