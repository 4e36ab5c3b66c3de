// The card editors' style sheet, added to the page once. Wrapping is set here, not left to the
// editor's own sheet, which is only added once an editor was made: a card's text breaks its lines
// alike before and after a restart.

export const RICH_EDITOR_STYLE_ID = "quorvel-rich-editor-styles";

const RULES = `
.rich-editor .ProseMirror {
  outline: none;
  width: 100%;
  overflow-wrap: break-word;
  word-wrap: break-word;
  white-space: pre-wrap;
  white-space: break-spaces;
}
[data-fitting] .rich-editor .ProseMirror, [data-fitting] .ProseMirror { overflow-wrap: normal; word-wrap: normal; }
.rich-editor .ProseMirror p { margin: 0; line-height: 1.4; }
.rich-editor .ProseMirror p.is-empty:first-child::before,
.rich-editor .ProseMirror p.is-editor-empty:first-child::before {
  content: attr(data-placeholder);
  float: left;
  height: 0;
  pointer-events: none;
  opacity: 0.35;
  font-style: italic;
}
`;

export function injectRichEditorStyles(): void {
  if (typeof document === "undefined" || document.getElementById(RICH_EDITOR_STYLE_ID)) return;
  const style = document.createElement("style");
  style.id = RICH_EDITOR_STYLE_ID;
  style.textContent = RULES;
  document.head.appendChild(style);
}
