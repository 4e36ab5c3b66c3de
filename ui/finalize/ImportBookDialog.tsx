// The "Import Book" dialog. Built separately; until then it draws nothing.
export interface ImportBookDialogProps {
  open: boolean;
  onClose: () => void;
  projectId: string;
  onImported: () => void;
}

export function ImportBookDialog(_props: ImportBookDialogProps) {
  return null;
}
