// The Finalize pane of the workspace. The layout designer is built separately; until then it draws nothing.
export function FinalizeTab() {
  return null;
}
