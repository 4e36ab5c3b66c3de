// Asked when the window is closing and the text could not be saved: try again, or close anyway.
import { useSyncExternalStore } from "react";
import { answerCloseQuestion, currentCloseQuestion, watchCloseQuestion } from "../api/closeQuestion";
import { ConfirmDialog } from "../shared/ConfirmDialog";

export function CloseQuestion() {
  const question = useSyncExternalStore(watchCloseQuestion, currentCloseQuestion);
  if (!question) return null;
  const why = question.reason ? `Reason: ${question.reason}. ` : "";
  return (
    <ConfirmDialog
      open
      title="The text could not be saved"
      message={`${why}Closing anyway loses the words written since the last save.`}
      confirmLabel="Close anyway"
      cancelLabel="Try again"
      onConfirm={() => answerCloseQuestion("close")}
      onCancel={() => answerCloseQuestion("retry")}
    />
  );
}
