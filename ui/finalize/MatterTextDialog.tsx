// A modal rich-text editor for one matter text (dedication, foreword, author bio...). "Save" hands
// back the editor's HTML; "Cancel", the backdrop and Escape drop the edits.
import type { Editor } from "@tiptap/core";
import TextAlign from "@tiptap/extension-text-align";
import { Placeholder } from "@tiptap/extensions";
import { EditorContent, useEditor, useEditorState } from "@tiptap/react";
import StarterKit from "@tiptap/starter-kit";
import { Fragment, useEffect, useRef, useState, type ReactNode } from "react";

const SAFE_LINK = /^(?:https?:|mailto:)/i;

export interface MatterTextDialogProps {
  open: boolean;
  onClose: () => void;
  title: string;
  subtitle?: string;
  value: string;
  onChange: (html: string) => void;
  placeholder?: string;
}

interface ToolbarButton {
  tooltip: string;
  face: ReactNode;
  run: (editor: Editor) => void;
  active?: (editor: Editor) => boolean;
}

export const MATTER_TEXT_TOOLBAR: readonly (readonly ToolbarButton[])[] = [
  [
    {
      tooltip: "Bold",
      face: <b>B</b>,
      run: (e) => e.chain().focus().toggleBold().run(),
      active: (e) => e.isActive("bold"),
    },
    {
      tooltip: "Italic",
      face: <i>I</i>,
      run: (e) => e.chain().focus().toggleItalic().run(),
      active: (e) => e.isActive("italic"),
    },
    {
      tooltip: "Underline",
      face: <u>U</u>,
      run: (e) => e.chain().focus().toggleUnderline().run(),
      active: (e) => e.isActive("underline"),
    },
    {
      tooltip: "Strikethrough",
      face: <s>S</s>,
      run: (e) => e.chain().focus().toggleStrike().run(),
      active: (e) => e.isActive("strike"),
    },
  ],
  [
    {
      tooltip: "Heading 2",
      face: "H2",
      run: (e) => e.chain().focus().toggleHeading({ level: 2 }).run(),
      active: (e) => e.isActive("heading", { level: 2 }),
    },
    {
      tooltip: "Heading 3",
      face: "H3",
      run: (e) => e.chain().focus().toggleHeading({ level: 3 }).run(),
      active: (e) => e.isActive("heading", { level: 3 }),
    },
  ],
  [
    {
      tooltip: "Bullet List",
      face: "•",
      run: (e) => e.chain().focus().toggleBulletList().run(),
      active: (e) => e.isActive("bulletList"),
    },
    {
      tooltip: "Ordered List",
      face: "1.",
      run: (e) => e.chain().focus().toggleOrderedList().run(),
      active: (e) => e.isActive("orderedList"),
    },
    {
      tooltip: "Blockquote",
      face: "❝",
      run: (e) => e.chain().focus().toggleBlockquote().run(),
      active: (e) => e.isActive("blockquote"),
    },
  ],
  [
    {
      tooltip: "Align Left",
      face: "≡L",
      run: (e) => e.chain().focus().setTextAlign("left").run(),
      active: (e) => e.isActive({ textAlign: "left" }),
    },
    {
      tooltip: "Align Center",
      face: "≡C",
      run: (e) => e.chain().focus().setTextAlign("center").run(),
      active: (e) => e.isActive({ textAlign: "center" }),
    },
    {
      tooltip: "Align Right",
      face: "≡R",
      run: (e) => e.chain().focus().setTextAlign("right").run(),
      active: (e) => e.isActive({ textAlign: "right" }),
    },
    { tooltip: "Clear Formatting", face: "⌀", run: (e) => e.chain().focus().clearNodes().unsetAllMarks().run() },
  ],
];

/** Words of the editor's plain text: trimmed, split at runs of white space. */
export function countWords(text: string): number {
  return text.trim().split(/\s+/).filter(Boolean).length;
}

function MatterEditor({
  value,
  placeholder,
  onPending,
}: {
  value: string;
  placeholder: string;
  onPending: (html: string, words: number) => void;
}) {
  const report = useRef(onPending);
  report.current = onPending;
  const editor = useEditor({
    extensions: [
      StarterKit.configure({
        heading: { levels: [1, 2, 3] },
        link: { isAllowedUri: (url) => SAFE_LINK.test(url.trim()) },
      }),
      TextAlign.configure({ types: ["heading", "paragraph"], alignments: ["left", "center", "right", "justify"] }),
      Placeholder.configure({ placeholder }),
    ],
    content: value,
    immediatelyRender: true,
    onUpdate: ({ editor: current }) => report.current(current.getHTML(), countWords(current.getText())),
  });

  useEffect(() => {
    editor.commands.setContent(value, { emitUpdate: false });
    report.current(value, countWords(editor.getText()));
    const timer = setTimeout(() => {
      if (!editor.isDestroyed) editor.commands.focus("end");
    }, 50);
    return () => clearTimeout(timer);
  }, [editor, value]);

  const active = useEditorState({
    editor,
    selector: ({ editor: current }) =>
      MATTER_TEXT_TOOLBAR.map((group) => group.map((button) => button.active?.(current) ?? false)),
  });

  return (
    <>
      <div className="flex flex-wrap items-center gap-0.5 border-b border-charcoal/10 px-4 py-1.5" role="toolbar">
        {MATTER_TEXT_TOOLBAR.map((group, g) => (
          <Fragment key={g}>
            {g > 0 && <span className="mx-1 h-4 w-px bg-charcoal/15" aria-hidden="true" />}
            {group.map((button, b) => (
              <button
                key={button.tooltip}
                type="button"
                title={button.tooltip}
                aria-pressed={active?.[g]?.[b] ?? false}
                className={`min-w-7 rounded px-1.5 py-0.5 text-sm ${active?.[g]?.[b] ? "bg-charcoal/10 text-charcoal" : "text-charcoal/70 hover:bg-charcoal/5"}`}
                onMouseDown={(event) => {
                  event.preventDefault();
                  button.run(editor);
                }}
              >
                {button.face}
              </button>
            ))}
          </Fragment>
        ))}
      </div>
      <div className="min-h-0 flex-1 overflow-y-auto px-6 py-4">
        <div className="prose prose-sm min-h-[300px] max-w-none [&_.ProseMirror]:min-h-[300px] [&_.ProseMirror]:outline-none">
          <EditorContent editor={editor} />
        </div>
      </div>
    </>
  );
}

export function MatterTextDialog({
  open,
  onClose,
  title,
  subtitle,
  value,
  onChange,
  placeholder,
}: MatterTextDialogProps) {
  const pending = useRef(value);
  const [words, setWords] = useState(0);
  const close = useRef(onClose);
  close.current = onClose;

  useEffect(() => {
    if (!open) return;
    const onKey = (event: KeyboardEvent) => {
      if (event.key === "Escape") close.current();
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [open]);

  if (!open) return null;
  return (
    <div className="fixed inset-0 z-50 flex items-center justify-center p-4">
      <div className="absolute inset-0 bg-black/40 backdrop-blur-sm" data-testid="matter-backdrop" onClick={onClose} />
      <div
        role="dialog"
        aria-label={title}
        className="relative flex max-h-[85vh] w-full max-w-3xl flex-col rounded-xl bg-white shadow-2xl"
      >
        <div className="flex items-start justify-between gap-4 border-b border-charcoal/10 px-6 py-4">
          <div>
            <h2 className="text-lg font-semibold text-charcoal">{title}</h2>
            {subtitle && <p className="text-sm text-charcoal/60">{subtitle}</p>}
          </div>
          <div className="flex gap-2">
            <button
              type="button"
              className="rounded-md px-3 py-1.5 text-sm text-charcoal/70 hover:bg-charcoal/5"
              onClick={onClose}
            >
              Cancel
            </button>
            <button
              type="button"
              className="rounded-md bg-charcoal px-3 py-1.5 text-sm text-white"
              onClick={() => {
                onChange(pending.current);
                onClose();
              }}
            >
              Save
            </button>
          </div>
        </div>
        <MatterEditor
          value={value}
          placeholder={placeholder || "Start writing..."}
          onPending={(html, count) => {
            pending.current = html;
            setWords(count);
          }}
        />
        <div className="flex justify-between border-t border-charcoal/10 px-6 py-2 text-xs text-charcoal/50">
          <span>{`${words}${words === 1 ? " word" : " words"}`}</span>
          <span>Press Escape to cancel</span>
        </div>
      </div>
    </div>
  );
}
