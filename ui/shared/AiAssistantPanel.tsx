// The assistant panel of the Write tab. The application offers no AI assistance, so it draws nothing
// and calls none of the callbacks it is given.
export type AiAssistantPanelProps = Record<string, unknown>;

export function AiAssistantPanel(_props: AiAssistantPanelProps) {
  return null;
}
