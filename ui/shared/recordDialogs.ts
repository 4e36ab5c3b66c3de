// The record dialogs the canvas opens but other screens own (a scene's from the writing view, a
// book's and a chapter's from the projects screens). The workspace hands them down, so no screen
// imports another.
import { createContext, useContext, type ComponentType } from "react";
import type { Character, Place, SceneLink } from "../api/records";

interface RecordDialogProps {
  projectId: string;
  onClose: () => void;
  onSaved: () => void;
}

export interface BookDialogProps extends RecordDialogProps {
  /** The book to edit; absent for a new book. */
  bookId?: string;
}

export interface ChapterDialogProps extends RecordDialogProps {
  /** The chapter's book, or the book to create it in. */
  bookId: string;
  /** The chapter to edit; absent for a new chapter. */
  chapterId?: string;
}

export interface SceneDialogProps extends RecordDialogProps {
  bookId: string;
  chapterId: string;
  sceneId?: string | null;
  characters: Character[];
  places: Place[];
  sceneCharacters: SceneLink[];
  scenePlaces: SceneLink[];
}

export interface RecordDialogs {
  BookDialog: ComponentType<BookDialogProps>;
  ChapterDialog: ComponentType<ChapterDialogProps>;
  SceneDialog: ComponentType<SceneDialogProps>;
}

export const RecordDialogsContext = createContext<RecordDialogs | null>(null);

/** The dialogs the workspace offers; none outside a workspace. */
export function useRecordDialogs(): RecordDialogs | null {
  return useContext(RecordDialogsContext);
}
