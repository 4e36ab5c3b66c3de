// The book dialog: creates a book in a project, or edits one (title, description, cover picture).
import { createBook, getBook, updateBook } from "../api/manuscript";
import type { BookDialogProps } from "../shared/recordDialogs";
import { RecordDialog, type RecordDialogTexts } from "./RecordDialog";

export type BookModalProps = BookDialogProps;

const BOOK_TEXTS: RecordDialogTexts = {
  editHeading: "Edit Book",
  newHeading: "New Book",
  createLabel: "Create Book",
  titlePlaceholder: "Book title",
  textLabel: "Description / Synopsis",
  textPlaceholder: "What is this book about? Key themes, setting, premise...",
  loadFailed: "Failed to load book data",
  saveFailed: "Failed to save book",
};

export function BookModal({ projectId, bookId, onClose, onSaved }: BookModalProps) {
  return (
    <RecordDialog
      projectId={projectId}
      recordId={bookId}
      pictureSize={280}
      texts={BOOK_TEXTS}
      load={async (id) => {
        const { book } = await getBook(id);
        return { title: book.title, text: book.description, picture: book.image_url };
      }}
      create={async (fields) => {
        const { book } = await createBook(projectId, {
          title: fields.title,
          description: fields.text,
          image_url: fields.picture,
        });
        return book?.id;
      }}
      update={(id, fields) =>
        updateBook(id, { title: fields.title, description: fields.text, image_url: fields.picture })
      }
      setPicture={(id, picture) => updateBook(id, { image_url: picture })}
      onClose={onClose}
      onSaved={onSaved}
    />
  );
}
