// The Plan pane of the workspace. The story canvas is built separately; until then it draws nothing.
export function PlanTab() {
  return null;
}
