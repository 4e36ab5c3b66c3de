// Records made and removed from the canvas and its sidebar: deletes of cards and tree items (asking
// first where much would go), deletes of characters and places, and new records named in the sidebar.
import { useMemo, useState, type MutableRefObject } from "react";
import {
  createBook,
  createChapter,
  createCharacter,
  createPlace,
  createScene,
  deleteBook,
  deleteChapter,
  deleteCharacter,
  deleteFrame,
  deleteNote,
  deletePlace,
  deleteScene,
} from "../../api";
import type { CanvasClipboard } from "../clipboard/useCanvasClipboard";
import { deletionQuestion } from "../menu/menuRules";
import {
  isTemporaryId,
  removeBookRecords,
  removeCardPosition,
  removeChapterRecords,
  removeFrameRecord,
  removeNoteRecord,
  removeSceneRecords,
  splitNodeId,
} from "../model";
import type { EntityKind, PanelRequest } from "./sidebarHooks";
import type { CanvasCore } from "./useCanvasCore";

export interface DeleteQuestion {
  nodeIds: string[];
  title: string;
  message: string;
}

export interface EntityCommands {
  /** Deletes the cards at once; `remember` puts the deletion on the undo history. */
  deleteNow: (nodeIds: string[], remember?: boolean) => void;
  /** Deletes at once, or first asks when a book, chapter or scene of substance would go. */
  onDeleteNodes: (nodeIds: string[]) => void;
  /** The question waiting for an answer, if any. */
  question: DeleteQuestion | null;
  answerQuestion: (confirmed: boolean) => void;
  onDeleteCharacter: (characterId: string) => void;
  onDeletePlace: (placeId: string) => void;
  onCreateEntity: (kind: EntityKind, name: string, parentId?: string) => Promise<void>;
}

export function useEntityCommands(
  core: CanvasCore,
  clipboardRef: MutableRefObject<CanvasClipboard | null>,
  openPanel: (panel: PanelRequest) => void,
): EntityCommands {
  const [question, setQuestion] = useState<DeleteQuestion | null>(null);
  const commands = useMemo(() => {
    const { projectId, saves, pending, setData } = core;
    const run = (command: Promise<unknown>) => {
      command.catch((error) => {
        console.error("Canvas command failed:", error);
        core.fail();
      });
    };

    const deleteNow = (nodeIds: string[], remember = true) => {
      // A scene's delete waits until its undo has read what it puts back.
      const undoReady = remember ? clipboardRef.current?.pushUndo({ action: "delete", deletedNodeIds: nodeIds }) : null;
      const removedCards = new Set<string>();
      for (const nodeId of nodeIds) {
        const { kind, id } = splitNodeId(nodeId);
        const current = core.data();
        if (kind === "scene") {
          const scene = current.scenes.find((item) => item.id === id);
          if (!scene) continue;
          if (isTemporaryId(id)) {
            // Deleted once its create answers.
            pending.discard(id);
            setData((value) => removeSceneRecords(value, id));
            continue;
          }
          const bookId = scene.book_id ?? current.chapters.find((chapter) => chapter.id === scene.chapter_id)?.book_id;
          if (!bookId) continue;
          setData((value) => removeSceneRecords(value, id));
          run(Promise.resolve(undoReady).then(() => deleteScene(id)));
        } else if (kind === "chapter") {
          setData((value) => removeChapterRecords(value, id));
          run(deleteChapter(id));
        } else if (kind === "book") {
          setData((value) => removeBookRecords(value, id));
          run(deleteBook(id));
        } else if (kind === "note") {
          setData((value) => removeNoteRecord(value, id));
          saves.forgetNote(id);
          if (isTemporaryId(id)) pending.discard(id);
          else run(deleteNote(id));
        } else if (kind === "frame") {
          setData((value) => removeFrameRecord(value, id));
          saves.forgetFrame(id);
          if (isTemporaryId(id)) pending.discard(id);
          else run(deleteFrame(id));
        } else if (kind === "character" || kind === "place") {
          setData((value) => removeCardPosition(value, kind, id));
          removedCards.add(nodeId);
        }
      }
      // A card taken off the canvas leaves the stored layout now, not at some later save.
      if (removedCards.size > 0) core.savePositionsNow([], removedCards);
    };

    const onCreateEntity = async (kind: EntityKind, name: string, parentId?: string) => {
      try {
        const current = core.data();
        if (kind === "characters") {
          const { character } = await createCharacter(projectId, { name });
          setData((value) => ({ ...value, characters: [...value.characters, character] }));
          openPanel("characters");
        } else if (kind === "places") {
          const { place } = await createPlace(projectId, { name });
          setData((value) => ({ ...value, places: [...value.places, place] }));
          openPanel("places");
        } else if (kind === "books") {
          const { book } = await createBook(projectId, { title: name });
          setData((value) => ({ ...value, books: [...value.books, book] }));
          openPanel("tree");
        } else if (kind === "chapters") {
          const bookId = parentId ?? current.books[0]?.id;
          if (!bookId) return;
          const { chapter } = await createChapter(bookId, { title: name });
          setData((value) => ({ ...value, chapters: [...value.chapters, chapter] }));
          openPanel("tree");
        } else {
          const chapter = parentId ? current.chapters.find((item) => item.id === parentId) : current.chapters[0];
          const chapterId = parentId ?? chapter?.id;
          const bookId = chapter?.book_id ?? current.books[0]?.id;
          if (!chapterId || !bookId) return;
          const { scene } = await createScene(chapterId, { title: name });
          setData((value) => ({ ...value, scenes: [...value.scenes, scene] }));
          openPanel("tree");
        }
      } catch (error) {
        console.error("Failed to create entity:", error);
      }
    };

    return {
      deleteNow,
      onDeleteNodes: (nodeIds: string[]) => {
        const asked = deletionQuestion(core.data(), nodeIds);
        if (asked) setQuestion({ nodeIds, ...asked });
        else deleteNow(nodeIds);
      },
      onDeleteCharacter: (characterId: string) => {
        setData((value) => ({
          ...removeCardPosition(value, "character", characterId),
          characters: value.characters.filter((item) => item.id !== characterId),
          scene_characters: value.scene_characters.filter((link) => link.character_id !== characterId),
        }));
        deleteCharacter(characterId).catch(() => void core.refetch());
      },
      onDeletePlace: (placeId: string) => {
        setData((value) => ({
          ...removeCardPosition(value, "place", placeId),
          places: value.places.filter((item) => item.id !== placeId),
          scene_places: value.scene_places.filter((link) => link.place_id !== placeId),
        }));
        deletePlace(placeId).catch(() => void core.refetch());
      },
      onCreateEntity,
    };
  }, [core, clipboardRef, openPanel]);

  const answerQuestion = (confirmed: boolean) => {
    const nodeIds = question?.nodeIds ?? [];
    setQuestion(null);
    if (confirmed) commands.deleteNow(nodeIds);
  };
  return { ...commands, question, answerQuestion };
}
