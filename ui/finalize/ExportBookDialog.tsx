// The "Export Book" dialog. Built separately; until then it draws nothing.
// Its exporters fetch the DOCX and EPUB writers through this module.
import "./exportLibraries";

export interface ExportBookDialogProps {
  open: boolean;
  onClose: () => void;
  projectId: string;
  books: { id: string; title: string }[];
  preselectedBookId?: string;
}

export function ExportBookDialog(_props: ExportBookDialogProps) {
  return null;
}
