// The chapter dialog: creates a chapter in a book, or edits one (title, summary, picture).
import { createChapter, getChapter, updateChapter } from "../api/manuscript";
import type { ChapterDialogProps } from "../shared/recordDialogs";
import { RecordDialog, type RecordDialogTexts } from "./RecordDialog";

export type ChapterModalProps = ChapterDialogProps;

const CHAPTER_TEXTS: RecordDialogTexts = {
  editHeading: "Edit Chapter",
  newHeading: "New Chapter",
  createLabel: "Create Chapter",
  titlePlaceholder: "Chapter title",
  textLabel: "Summary / Notes",
  textPlaceholder: "What happens in this chapter? Key events, turning points...",
  loadFailed: "Failed to load chapter data",
  saveFailed: "Failed to save chapter",
};

export function ChapterModal({ projectId, bookId, chapterId, onClose, onSaved }: ChapterModalProps) {
  return (
    <RecordDialog
      projectId={projectId}
      recordId={chapterId}
      pictureSize={240}
      texts={CHAPTER_TEXTS}
      load={async (id) => {
        const { chapter } = await getChapter(id);
        return { title: chapter.title, text: chapter.summary, picture: chapter.image_url };
      }}
      create={async (fields) => {
        const { chapter } = await createChapter(bookId, {
          title: fields.title,
          summary: fields.text,
          image_url: fields.picture,
        });
        return chapter?.id;
      }}
      update={(id, fields) =>
        updateChapter(id, { title: fields.title, summary: fields.text, image_url: fields.picture })
      }
      setPicture={(id, picture) => updateChapter(id, { image_url: picture })}
      onClose={onClose}
      onSaved={onSaved}
    />
  );
}
