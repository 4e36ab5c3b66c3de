// The canvas view's operations on scenes: inline edits, links, moves and reorders, added chapters and
// scenes, duplicates and connected new scenes, the perspective offer and cycling, split and merge.
// Local data changes first where the outcome is known; the stored answer corrects the guess.
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import {
  assignCharacterToPerspective,
  assignCharacterToScene,
  assignPlaceToPerspective,
  assignPlaceToScene,
  createChapter,
  createPerspective,
  createScene,
  deleteScene,
  mergeScenes,
  reparentChapter,
  reparentScene,
  resequenceChapterScenes,
  splitScene,
  unassignCharacterFromPerspective,
  unassignCharacterFromScene,
  unassignPlaceFromPerspective,
  unassignPlaceFromScene,
  updateScene,
} from "../../api";
import type { FullCanvasData, Perspective, PerspectiveFields, Scene, SceneFields } from "../../api";
import { newUuid } from "../../shared/newUuid";
import type { CanvasActions } from "../context/CanvasActionsContext";
import {
  addLinkedScene,
  endOfBook,
  endOfChapter,
  mergeLivePositions,
  moveChapterToBook,
  moveSceneToChapter,
  patchChapter,
  patchPerspective,
  patchScene,
  replaceSceneId,
  sideHandles,
  splitNodeId,
  toggleSceneCharacter,
  toggleScenePlace,
  togglePerspectiveLink,
  type Box,
  type CanvasNode,
  type SavedPosition,
  type Side,
} from "../model";
import { toPositionInputs } from "../model/positions";
import { isTemporaryId } from "../model/types";
import type { CreatedCard, NewSceneCard } from "../clipboard/useCanvasClipboard";
import { perspectiveFieldSaves, sceneFieldSaves } from "./fieldSaves";
import type { PendingIds } from "./pendingIds";
import { createSerialRunner } from "./pendingIds";
import {
  boxCentredOn,
  duplicateBox,
  nextShownPerspective,
  perspectiveOffer,
  sequenceList,
  splitPieces,
  type PerspectiveOffer,
} from "./sceneRules";

export interface SceneActionView {
  projectId: string;
  data: () => FullCanvasData;
  setData: (change: (data: FullCanvasData) => FullCanvasData) => void;
  liveNodes: () => CanvasNode[];
  liveBox: (nodeId: string, box: Box) => Box;
  cancelPositionSave: () => void;
  savePositionsNow: (extra?: SavedPosition[]) => void;
  /** Saves the data's connections as they stand when called. */
  saveConnectionsNow: () => void;
  connectionsSettled: () => Promise<boolean>;
  fail: () => void;
  refetch: () => Promise<void>;
  shown: Map<string, string>;
  setShown: (change: (shown: Map<string, string>) => Map<string, string>) => void;
  openInEditor: (sceneId: string) => void;
  pending: PendingIds;
}

export interface SceneOperations {
  actions: Partial<CanvasActions>;
  createSceneCard: (card: NewSceneCard) => CreatedCard | null;
  toggleSceneLink: (kind: "character" | "place", sceneId: string, entityId: string, add: boolean) => void;
  onReparent: (nodeId: string, kind: string, parentNodeId: string) => void;
  onReorderScenes: (chapterId: string, sceneIds: string[]) => void;
  onAddChild: (nodeId: string, kind: string) => void;
  onConnectToEmpty: (sourceNodeId: string, point: { x: number; y: number }) => void;
  onNewConnection: (source: string, target: string) => void;
  addPerspective: (sceneId: string, bookId: string, chapterId: string) => void;
  requestSplit: (sceneId: string) => void;
  mergeScene: (sceneId: string, targetSceneId: string) => void;
  offer: PerspectiveOffer | null;
  closeOffer: () => void;
  splitting: string | null;
  closeSplit: () => void;
  split: (sceneId: string, paragraphIndex: number) => void;
}

type SceneField = "title" | "ai_summary" | "mood" | "time_of_day" | "status";

function bookOf(data: FullCanvasData, scene: Scene): string | null {
  return scene.book_id ?? data.chapters.find((chapter) => chapter.id === scene.chapter_id)?.book_id ?? null;
}

/** What a copied scene (a duplicate, a paste, an undone deletion) is created with. */
function copiedSceneFields(scene: Scene): SceneFields & { title: string } {
  return {
    title: scene.title,
    content: scene.content,
    pov_character_id: scene.pov_character_id,
    time_of_day: scene.time_of_day,
    mood: scene.mood,
    status: scene.status,
  };
}

export function useSceneActions(view: SceneActionView): SceneOperations {
  const latest = useRef(view);
  latest.current = view;
  useEffect(() => {
    const onAnswer = (_key: string, _fields: unknown, state: string) => {
      if (state === "failed") latest.current.fail();
    };
    const stopScenes = sceneFieldSaves.watch(onAnswer);
    const stopPerspectives = perspectiveFieldSaves.watch(onAnswer);
    return () => {
      stopScenes();
      stopPerspectives();
    };
  }, []);
  const [offer, setOffer] = useState<PerspectiveOffer | null>(null);
  const [splitting, setSplitting] = useState<string | null>(null);
  const duplicating = useRef(false);

  const ops = useMemo(() => {
    const v = () => latest.current;
    const serial = createSerialRunner();
    const failed = (label: string) => (error: unknown) => {
      console.error(label, error);
      v().fail();
    };
    const sceneFields = sceneFieldSaves;
    const perspectiveFields = perspectiveFieldSaves;

    /** Runs `task` with the stored id of a scene; a scene whose create failed gets nothing. */
    const withStored = (sceneId: string, task: (storedId: string) => Promise<unknown>) => {
      if (!isTemporaryId(sceneId)) return void task(sceneId);
      void v()
        .pending.whenStored(sceneId)
        .then((storedId) => (storedId ? task(storedId) : undefined));
    };

    const stored = (temporaryId: string, storedId: string | null) => v().pending.settle(temporaryId, storedId);

    const editField = (sceneId: string, field: SceneField, value: string) => {
      const data = v().data();
      const scene = data.scenes.find((item) => item.id === sceneId);
      if (!scene || !bookOf(data, scene)) return;
      const cleared = field === "title" || field === "status" ? value : value === "" ? null : value;
      const perspectiveId = v().shown.get(sceneId);
      const perspective = perspectiveId ? data.perspectives.find((item) => item.id === perspectiveId) : undefined;
      if (perspective) {
        v().setData((current) =>
          patchPerspective(current, perspective.id, { [field]: cleared } as Partial<Perspective>),
        );
        perspectiveFields.push(perspective.id, { [field]: cleared } as PerspectiveFields);
        return;
      }
      v().setData((current) => patchScene(current, sceneId, { [field]: cleared } as Partial<Scene>));
      withStored(sceneId, async (storedId) => sceneFields.push(storedId, { [field]: cleared } as SceneFields));
    };

    /** From a card: to the perspective it shows, if any; from the menu (`ofScene`): to the scene itself. */
    const toggle = (kind: "character" | "place", sceneId: string, entityId: string, add: boolean, ofScene = false) => {
      const perspectiveId = ofScene ? undefined : v().shown.get(sceneId);
      const data = v().data();
      if (perspectiveId && data.perspectives.some((item) => item.id === perspectiveId)) {
        v().setData((current) => togglePerspectiveLink(current, perspectiveId, kind, entityId, add));
        const projectId = v().projectId;
        const send =
          kind === "character"
            ? add
              ? assignCharacterToPerspective
              : unassignCharacterFromPerspective
            : add
              ? assignPlaceToPerspective
              : unassignPlaceFromPerspective;
        void serial(`perspective:${perspectiveId}:${kind}:${entityId}`, () =>
          send(projectId, sceneId, perspectiveId, entityId),
        ).catch(failed("Failed to update perspective links:"));
        return;
      }
      v().setData((current) =>
        (kind === "character" ? toggleSceneCharacter : toggleScenePlace)(current, sceneId, entityId, add),
      );
      withStored(sceneId, (storedId) => {
        const projectId = v().projectId;
        const send =
          kind === "character"
            ? add
              ? assignCharacterToScene
              : unassignCharacterFromScene
            : add
              ? assignPlaceToScene
              : unassignPlaceFromScene;
        return serial(`scene:${storedId}:${kind}:${entityId}`, () => send(projectId, storedId, entityId)).catch(
          failed("Failed to update scene links:"),
        );
      });
    };

    const moveScene = (sceneId: string, chapterId: string) => {
      v().setData((current) => {
        const moved = moveSceneToChapter(current, sceneId, chapterId);
        return patchScene(moved, sceneId, { sequence: endOfChapter(moved, chapterId, sceneId) });
      });
      withStored(sceneId, (storedId) =>
        reparentScene(v().projectId, storedId, chapterId).then((answer) => {
          if (answer?.scene)
            v().setData((current) => patchScene(current, storedId, { sequence: answer.scene.sequence }));
        }, failed("Failed to move scene:")),
      );
    };

    const moveChapter = (chapterId: string, bookId: string) => {
      v().setData((current) => {
        const moved = moveChapterToBook(current, chapterId, bookId);
        return patchChapter(moved, chapterId, { sequence: endOfBook(moved, bookId, chapterId) });
      });
      reparentChapter(v().projectId, chapterId, bookId).then((answer) => {
        if (answer?.chapter)
          v().setData((current) => patchChapter(current, chapterId, { sequence: answer.chapter.sequence }));
      }, failed("Failed to move chapter:"));
    };

    /**
     * Sends a new scene's create and puts its stored id in place; resolves the stored id (null when
     * the card was deleted meanwhile: the stored scene is deleted too) or throws.
     */
    const storeScene = async (
      temporaryId: string,
      bookId: string,
      chapterId: string,
      fields: SceneFields & { title: string },
    ) => {
      v().pending.expect(temporaryId);
      try {
        const { scene } = await createScene(v().projectId, bookId, chapterId, fields);
        if (!scene?.id) throw new Error("No scene ID returned");
        if (v().pending.takeDiscarded(temporaryId)) {
          stored(temporaryId, null);
          await deleteScene(v().projectId, bookId, chapterId, scene.id);
          return null;
        }
        v().setData((current) =>
          patchScene(replaceSceneId(current, temporaryId, scene.id), scene.id, { sequence: scene.sequence }),
        );
        stored(temporaryId, scene.id);
        return scene.id;
      } catch (error) {
        stored(temporaryId, null);
        throw error;
      }
    };

    const temporaryScene = (data: FullCanvasData, chapterId: string, fields: Partial<Scene>): Scene => {
      const chapter = data.chapters.find((item) => item.id === chapterId);
      const now = new Date().toISOString();
      return {
        id: `temp-${newUuid()}`,
        chapter_id: chapterId,
        title: "New Scene",
        content: null,
        pov_character_id: null,
        time_of_day: null,
        mood: null,
        word_count: 0,
        image_url: null,
        ai_summary: null,
        chapter_title: chapter?.title ?? null,
        book_title: chapter?.book_title ?? null,
        status: "draft",
        ...fields,
        sequence: endOfChapter(data, chapterId),
        book_id: chapter?.book_id ?? null,
        created_at: now,
        updated_at: now,
      };
    };

    const checkOffer = (sceneA: string, sceneB: string) => {
      const found = perspectiveOffer(v().data(), sceneA, sceneB);
      if (found) setOffer(found);
    };

    const actions: Partial<CanvasActions> = {
      onTitleEdit: (sceneId, value) => editField(sceneId, "title", value),
      onSummaryEdit: (sceneId, value) => editField(sceneId, "ai_summary", value),
      onMoodEdit: (sceneId, value) => editField(sceneId, "mood", value),
      onTimeOfDayEdit: (sceneId, value) => editField(sceneId, "time_of_day", value),
      onStatusEdit: (sceneId, value) => editField(sceneId, "status", value),
      onChapterReassign: (sceneId, chapterId) => moveScene(sceneId, chapterId),
      onToggleCharacter: (sceneId, characterId, add) => toggle("character", sceneId, characterId, add),
      onTogglePlace: (sceneId, placeId, add) => toggle("place", sceneId, placeId, add),
      onOpenInEditor: (sceneId) => withStored(sceneId, async (storedId) => v().openInEditor(storedId)),
      onCyclePerspective: (sceneId) => {
        const perspectives = v()
          .data()
          .perspectives.filter((item) => item.scene_id === sceneId);
        if (perspectives.length === 0) return;
        v().setShown((shown) => {
          const next = new Map(shown);
          const following = nextShownPerspective(perspectives, shown.get(sceneId));
          if (following) next.set(sceneId, following);
          else next.delete(sceneId);
          return next;
        });
      },
      onDuplicateScene: async (givenId: string, side: Side, size: { width: number; height: number }) => {
        if (duplicating.current) return;
        duplicating.current = true;
        try {
          const sourceId = await v().pending.whenStored(givenId);
          v().cancelPositionSave();
          const data = v().data();
          const source = sourceId ? data.scenes.find((item) => item.id === sourceId) : undefined;
          const chapter = source ? data.chapters.find((item) => item.id === source.chapter_id) : undefined;
          if (!source || !chapter) return;
          const live = toPositionInputs(v().liveNodes());
          const at = live.find((entry) => entry.entity_type === "scene" && entry.entity_id === source.id);
          const width = size.width || at?.width || 240;
          const height = size.height || at?.height || 200;
          const box = duplicateBox({ x: at?.x ?? 50, y: at?.y ?? 50 }, side, { width, height });
          const scene = temporaryScene(data, chapter.id, {
            title: source.title,
            content: source.content,
            pov_character_id: source.pov_character_id,
            time_of_day: source.time_of_day,
            mood: source.mood,
            word_count: source.word_count,
            image_url: source.image_url,
            ai_summary: source.ai_summary,
            chapter_title: source.chapter_title,
            book_title: source.book_title,
            status: source.status || "draft",
          });
          const characterIds = data.scene_characters.flatMap((link) =>
            link.scene_id === source.id && link.character_id ? [link.character_id] : [],
          );
          const placeIds = data.scene_places.flatMap((link) =>
            link.scene_id === source.id && link.place_id ? [link.place_id] : [],
          );
          v().setData((current) =>
            addLinkedScene(
              mergeLivePositions(current, live),
              scene,
              box,
              sideHandles(source.id, scene.id, side),
              source.id,
            ),
          );
          let storedId: string | null;
          try {
            storedId = await storeScene(scene.id, chapter.book_id, chapter.id, copiedSceneFields(scene));
          } catch (error) {
            failed("Failed to create scene:")(error);
            return;
          }
          duplicating.current = false;
          if (!storedId) return;
          const placed = v().liveBox(`scene:${scene.id}`, box);
          const projectId = v().projectId;
          try {
            await Promise.all([
              source.ai_summary
                ? updateScene(projectId, chapter.book_id, chapter.id, storedId, { ai_summary: source.ai_summary })
                : null,
              ...characterIds.map((id) => assignCharacterToScene(projectId, storedId, id)),
              ...placeIds.map((id) => assignPlaceToScene(projectId, storedId, id)),
            ]);
          } catch (error) {
            failed("Background save failed after scene creation:")(error);
          }
          v().saveConnectionsNow();
          v().savePositionsNow([{ entity_type: "scene", entity_id: storedId, ...placed, collapsed: false }]);
        } finally {
          duplicating.current = false;
        }
      },
      onConnectScenes: async (givenId: string, givenNeighbourId: string, side: Side) => {
        v().cancelPositionSave();
        const sceneId = await v().pending.whenStored(givenId);
        const neighbourId = await v().pending.whenStored(givenNeighbourId);
        if (!sceneId || !neighbourId) return;
        const handles = sideHandles(sceneId, neighbourId, side);
        const exists = v()
          .data()
          .connections.some(
            (item) =>
              item.from_type === "scene" &&
              item.from_id === sceneId &&
              item.to_type === "scene" &&
              item.to_id === neighbourId,
          );
        if (!exists) {
          v().setData((current) => ({
            ...current,
            connections: [
              ...current.connections,
              {
                id: `temp-conn-${newUuid()}`,
                project_id: v().projectId,
                from_type: "scene",
                from_id: sceneId,
                to_type: "scene",
                to_id: neighbourId,
                connection_type: "scene_to_scene",
                label: null,
                source_handle: handles.source_handle,
                target_handle: handles.target_handle,
              },
            ],
          }));
          v().saveConnectionsNow();
        }
        const ok = await v().connectionsSettled();
        if (!ok) {
          console.error("Failed to connect scenes:", "the connection list was not stored");
          return;
        }
        await v().refetch();
        checkOffer(sceneId, neighbourId);
      },
    };

    const onConnectToEmpty = (sourceNodeId: string, point: { x: number; y: number }) => {
      void (async () => {
        v().cancelPositionSave();
        const sourceId = await v().pending.whenStored(splitNodeId(sourceNodeId).id);
        const data = v().data();
        const source = sourceId ? data.scenes.find((item) => item.id === sourceId) : undefined;
        const chapter = source ? data.chapters.find((item) => item.id === source.chapter_id) : undefined;
        if (!source || !chapter) return;
        const box = boxCentredOn(point);
        const scene = temporaryScene(data, chapter.id, {
          chapter_title: source.chapter_title,
          book_title: source.book_title,
        });
        const live = toPositionInputs(v().liveNodes());
        v().setData((current) =>
          addLinkedScene(mergeLivePositions(current, live), scene, box, {
            from_id: source.id,
            to_id: scene.id,
            source_handle: null,
            target_handle: null,
          }),
        );
        let storedId: string | null;
        try {
          storedId = await storeScene(scene.id, chapter.book_id, chapter.id, { title: "New Scene", status: "draft" });
        } catch (error) {
          failed("Failed to create scene from edge drag:")(error);
          return;
        }
        if (!storedId) return;
        const placed = v().liveBox(`scene:${scene.id}`, box);
        v().savePositionsNow([{ entity_type: "scene", entity_id: storedId, ...placed, collapsed: false }]);
        v().saveConnectionsNow();
      })();
    };

    const onNewConnection = (source: string, target: string) => {
      const from = splitNodeId(source);
      const to = splitNodeId(target);
      if (from.kind !== "scene" || to.kind !== "scene") return;
      checkOffer(from.id, to.id);
      void v()
        .connectionsSettled()
        .then(() => v().refetch())
        .catch((error) => console.error("Failed to resequence after connection:", error));
    };

    /** A scene card for a paste or an undone deletion: shown at once, then stored with its links and summary. */
    const createSceneCard = (card: NewSceneCard): CreatedCard | null => {
      const data = v().data();
      const chapter = data.chapters.find((item) => item.id === card.chapterId);
      if (!chapter) return null;
      const {
        id: _id,
        sequence: _sequence,
        book_id: _book,
        chapter_id: _chapter,
        created_at: _created,
        updated_at: _updated,
        ...copied
      } = card.fields;
      const scene = temporaryScene(data, chapter.id, copied);
      if (card.temporaryId) scene.id = card.temporaryId;
      const live = toPositionInputs(v().liveNodes());
      v().setData((current) => ({
        ...mergeLivePositions(current, live),
        scenes: [...current.scenes, scene],
        positions: [
          ...current.positions,
          {
            id: `temp-pos-${scene.id}`,
            project_id: "",
            entity_type: "scene",
            entity_id: scene.id,
            ...card.box,
            collapsed: card.collapsed ?? false,
            view_mode: "default",
          },
        ],
        scene_characters: [
          ...current.scene_characters,
          ...card.characterIds.map((id) => ({ scene_id: scene.id, character_id: id })),
        ],
        scene_places: [...current.scene_places, ...card.placeIds.map((id) => ({ scene_id: scene.id, place_id: id }))],
      }));
      const projectId = v().projectId;
      const storedPromise = (async () => {
        try {
          const storedId = await storeScene(scene.id, chapter.book_id, chapter.id, copiedSceneFields(scene));
          if (!storedId) return null;
          const placed = v().liveBox(`scene:${scene.id}`, card.box);
          await Promise.all([
            ...card.characterIds.map((id) => assignCharacterToScene(projectId, storedId, id)),
            ...card.placeIds.map((id) => assignPlaceToScene(projectId, storedId, id)),
          ]);
          if (scene.ai_summary) {
            await updateScene(projectId, chapter.book_id, chapter.id, storedId, { ai_summary: scene.ai_summary }).catch(
              (error) => console.warn(card.failureText, error),
            );
          }
          v().savePositionsNow([
            { entity_type: "scene", entity_id: storedId, ...placed, collapsed: card.collapsed ?? false },
          ]);
          v().saveConnectionsNow();
          return storedId;
        } catch (error) {
          console.error(card.failureText, error);
          void v().refetch();
          return null;
        }
      })();
      return { temporaryId: scene.id, stored: storedPromise };
    };

    return {
      actions,
      createSceneCard,
      toggleSceneLink: (kind: "character" | "place", sceneId: string, entityId: string, add: boolean) =>
        toggle(kind, sceneId, entityId, add, true),
      onConnectToEmpty,
      onNewConnection,
      onReparent: (nodeId: string, kind: string, parentNodeId: string) => {
        const { id } = splitNodeId(nodeId);
        const parent = splitNodeId(parentNodeId).id;
        if (kind === "scene") moveScene(id, parent);
        else moveChapter(id, parent);
      },
      onReorderScenes: (chapterId: string, sceneIds: string[]) => {
        const list = sequenceList(sceneIds);
        const order = new Map(list.map((entry) => [entry.scene_id, entry.sequence]));
        v().setData((current) => ({
          ...current,
          scenes: current.scenes.map((scene) =>
            scene.chapter_id === chapterId && order.has(scene.id)
              ? { ...scene, sequence: order.get(scene.id) ?? scene.sequence }
              : scene,
          ),
        }));
        resequenceChapterScenes(v().projectId, chapterId, list).catch(failed("Failed to reorder scenes:"));
      },
      onAddChild: (nodeId: string, kind: string) => {
        const { id } = splitNodeId(nodeId);
        const projectId = v().projectId;
        if (kind === "book") {
          createChapter(projectId, id, { title: "New Chapter" }).then(
            ({ chapter }) => v().setData((current) => ({ ...current, chapters: [...current.chapters, chapter] })),
            (error) => console.error("Failed to add child:", error),
          );
          return;
        }
        const chapter = v()
          .data()
          .chapters.find((item) => item.id === id);
        if (!chapter) return;
        createScene(projectId, chapter.book_id, chapter.id, { title: "New Scene" }).then(
          ({ scene }) => v().setData((current) => ({ ...current, scenes: [...current.scenes, scene] })),
          (error) => console.error("Failed to add child:", error),
        );
      },
      addPerspective: (sceneId: string, bookId: string, chapterId: string) => {
        createPerspective(v().projectId, sceneId, { book_id: bookId, chapter_id: chapterId })
          .then(() => v().refetch())
          .catch((error) => console.error("Failed to add perspective:", error));
      },
      requestSplit: (sceneId: string) => {
        const scene = v()
          .data()
          .scenes.find((item) => item.id === sceneId);
        if (scene && splitPieces(scene.content).length >= 2) setSplitting(sceneId);
      },
      split: (sceneId: string, paragraphIndex: number) => {
        setSplitting(null);
        splitScene(v().projectId, sceneId, paragraphIndex)
          .then(() => v().refetch())
          .catch((error) => console.error("Failed to split scene:", error));
      },
      mergeScene: (sceneId: string, targetSceneId: string) => {
        mergeScenes(v().projectId, sceneId, targetSceneId)
          .then(() => v().refetch())
          .catch((error) => console.error("Failed to merge scenes:", error));
      },
    };
  }, []);

  const closeOffer = useCallback(() => setOffer(null), []);
  const closeSplit = useCallback(() => setSplitting(null), []);
  return { ...ops, offer, closeOffer, splitting, closeSplit };
}
