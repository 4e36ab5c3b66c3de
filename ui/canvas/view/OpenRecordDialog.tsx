// The record dialog the canvas has open: a character's or a place's from the story bible, or a
// book's, chapter's or scene's that the workspace hands down.
import type { FullCanvasData } from "../../api/records";
import { CharacterModal, PlaceModal } from "../../shared/bible";
import { useRecordDialogs } from "../../shared/recordDialogs";
import type { PanelRequest } from "./sidebarHooks";

export type OpenRecord =
  | { kind: "character"; id: string | null }
  | { kind: "place"; id: string | null }
  | { kind: "book"; bookId: string }
  | { kind: "chapter"; bookId: string; chapterId: string }
  | { kind: "scene"; bookId: string; chapterId: string; sceneId: string };

export interface OpenRecordDialogProps {
  projectId: string;
  record: OpenRecord;
  data: FullCanvasData;
  onClose: () => void;
  /** After a save; `panel` is the sidebar panel that shows what was saved, if one should open. */
  onSaved: (panel: PanelRequest) => Promise<void>;
}

export function OpenRecordDialog({ projectId, record, data, onClose, onSaved }: OpenRecordDialogProps) {
  const records = useRecordDialogs();
  if (record.kind === "character") {
    return (
      <CharacterModal
        projectId={projectId}
        characterId={record.id}
        characters={data.characters}
        onClose={onClose}
        onSaved={() => onSaved("characters")}
      />
    );
  }
  if (record.kind === "place") {
    return <PlaceModal projectId={projectId} placeId={record.id} onClose={onClose} onSaved={() => onSaved("places")} />;
  }
  if (!records) return null;
  if (record.kind === "book") {
    return (
      <records.BookDialog
        projectId={projectId}
        bookId={record.bookId}
        onClose={onClose}
        onSaved={() => onSaved(null)}
      />
    );
  }
  if (record.kind === "chapter") {
    return (
      <records.ChapterDialog
        projectId={projectId}
        bookId={record.bookId}
        chapterId={record.chapterId}
        onClose={onClose}
        onSaved={() => onSaved(null)}
      />
    );
  }
  return (
    <records.SceneDialog
      projectId={projectId}
      bookId={record.bookId}
      chapterId={record.chapterId}
      sceneId={record.sceneId}
      characters={data.characters}
      places={data.places}
      sceneCharacters={data.scene_characters}
      scenePlaces={data.scene_places}
      onClose={onClose}
      onSaved={() => onSaved(null)}
    />
  );
}
