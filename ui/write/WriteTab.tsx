// The Write pane of the workspace. The scene editor is built separately; until then it draws nothing.
export function WriteTab() {
  return null;
}
