// The full row of formatting buttons that the writing view places above the editor.
import type { Editor } from "@tiptap/core";
import { ToolbarButton, ToolbarDivider, useFormatState } from "./toolbarButtons";
import { SHORTCUT_KEYS } from "../shared/shortcutKeys";

const IDLE = "text-midnight-teal/60";
// Below the tablet breakpoint every button is at least 32 x 32 px.
const SIZE = "min-h-8 min-w-8 md:min-h-0 md:min-w-0";

type Chain = ReturnType<Editor["chain"]>;

/** Plain paragraphs out of headings, lists, quotes and boxes, with every mark removed from the selection. */
export function clearFormatting(chain: Chain): Chain {
  return chain.clearNodes().unsetAllMarks();
}

/** Asks for the footnote's text; an empty answer or Cancel inserts nothing. */
export function promptFootnote(
  editor: Editor,
  ask: (message: string) => string | null = (m) => window.prompt(m),
): void {
  const text = ask("Footnote text:");
  if (text) editor.chain().focus().insertFootnote(text).run();
}

export function FormattingToolbar({ editor }: { editor: Editor | null }) {
  if (!editor) return null;
  return <FormattingButtons editor={editor} />;
}

function FormattingButtons({ editor }: { editor: Editor }) {
  const format = useFormatState(editor);
  const run = (action: (chain: Chain) => Chain) => action(editor.chain().focus()).run();
  const button = (label: string, active: boolean, onPress: () => void, icon: React.ReactNode) => (
    <ToolbarButton key={label} label={label} idleClass={IDLE} sizeClass={SIZE} active={active} onPress={onPress}>
      {icon}
    </ToolbarButton>
  );

  return (
    <div
      role="toolbar"
      aria-label="Formatting"
      className="flex shrink-0 items-center gap-0.5 overflow-x-auto border-b border-blush bg-cream/60 px-3 py-1.5"
    >
      {button("Bold", format.bold, () => run((c) => c.toggleBold()), "B")}
      {button("Italic", format.italic, () => run((c) => c.toggleItalic()), <span className="italic">I</span>)}
      {button(
        "Underline",
        format.underline,
        () => run((c) => c.toggleUnderline()),
        <span className="underline">U</span>,
      )}
      {button(
        "Strikethrough",
        format.strike,
        () => run((c) => c.toggleStrike()),
        <span className="line-through">S</span>,
      )}
      <ToolbarDivider />
      {button("Heading 1", format.heading1, () => run((c) => c.toggleHeading({ level: 1 })), "H1")}
      {button("Heading 2", format.heading2, () => run((c) => c.toggleHeading({ level: 2 })), "H2")}
      {button("Heading 3", format.heading3, () => run((c) => c.toggleHeading({ level: 3 })), "H3")}
      <ToolbarDivider />
      {button("Bullet List", format.bulletList, () => run((c) => c.toggleBulletList()), "•")}
      {button("Ordered List", format.orderedList, () => run((c) => c.toggleOrderedList()), "1.")}
      {button("Blockquote", format.blockquote, () => run((c) => c.toggleBlockquote()), "❝")}
      <ToolbarDivider />
      {button("Align Left", format.alignLeft, () => run((c) => c.setTextAlign("left")), "≡L")}
      {button("Align Center", format.alignCenter, () => run((c) => c.setTextAlign("center")), "≡C")}
      {button("Align Right", format.alignRight, () => run((c) => c.setTextAlign("right")), "≡R")}
      <ToolbarDivider />
      {button("Highlight", format.highlight, () => run((c) => c.toggleHighlight()), "✦")}
      {button("Clear Formatting", false, () => run(clearFormatting), "⌀")}
      <ToolbarDivider />
      {button(`Page Break (${SHORTCUT_KEYS.pageBreak})`, false, () => run((c) => c.setPageBreak()), "⏎")}
      <ToolbarDivider />
      {button("Footnote", false, () => promptFootnote(editor), "fn")}
      {button("Callout Box", format.calloutBox, () => run((c) => c.toggleCalloutBox()), "☐")}
    </div>
  );
}
