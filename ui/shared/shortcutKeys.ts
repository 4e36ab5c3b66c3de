// The keys of the window-wide shortcuts as key caps and tooltips show them. This is a Linux desktop:
// the handlers take Ctrl (and Cmd for keyboards that have one), so the texts name Ctrl.

export const SHORTCUT_KEYS = {
  toggleFocus: "Ctrl+\\",
  previousScene: "Ctrl+Shift+[",
  nextScene: "Ctrl+Shift+]",
  pageBreak: "Ctrl+Enter",
} as const;
