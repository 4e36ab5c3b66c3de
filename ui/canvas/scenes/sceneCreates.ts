// New scenes made on the canvas: a duplicate beside its card, a scene at the end of a line dragged to
// empty space, a pasted or restored scene card, and a new chapter or scene from a card's menu. A new
// scene shows at once under a temporary id; its links, summary and place follow once it is stored.
import { assignCharacterToScene, assignPlaceToScene, createChapter, createScene, updateScene } from "../../api";
import type { CreatedCard, NewSceneCard } from "../clipboard/useCanvasClipboard";
import type { CanvasActions } from "../context/CanvasActionsContext";
import { addLinkedScene, mergeLivePositions, sideHandles, splitNodeId, type Side } from "../model";
import { toPositionInputs } from "../model/positions";
import { copiedSceneFields, type SceneContext } from "./sceneContext";
import { boxCentredOn, duplicateBox } from "./sceneRules";

export function createSceneCreates({ v, failed, storeScene, temporaryScene }: SceneContext) {
  // One duplicate at a time, until the one under way is stored.
  const duplicating = { current: false };

  const actions: Partial<CanvasActions> = {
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
          storedId = await storeScene(scene.id, chapter.id, copiedSceneFields(scene));
        } catch (error) {
          failed("Failed to create scene:")(error);
          return;
        }
        duplicating.current = false;
        if (!storedId) return;
        const placed = v().liveBox(`scene:${scene.id}`, box);
        try {
          await Promise.all([
            source.ai_summary ? updateScene(storedId, { ai_summary: source.ai_summary }) : null,
            ...characterIds.map((id) => assignCharacterToScene(storedId, id)),
            ...placeIds.map((id) => assignPlaceToScene(storedId, id)),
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
        storedId = await storeScene(scene.id, chapter.id, { title: "New Scene", status: "draft" });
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
    const storedPromise = (async () => {
      try {
        const storedId = await storeScene(scene.id, chapter.id, copiedSceneFields(scene));
        if (!storedId) return null;
        const placed = v().liveBox(`scene:${scene.id}`, card.box);
        await Promise.all([
          ...card.characterIds.map((id) => assignCharacterToScene(storedId, id)),
          ...card.placeIds.map((id) => assignPlaceToScene(storedId, id)),
        ]);
        if (scene.ai_summary) {
          await updateScene(storedId, { ai_summary: scene.ai_summary }).catch((error) =>
            console.warn(card.failureText, error),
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
    onConnectToEmpty,
    createSceneCard,
    onAddChild: (nodeId: string, kind: string) => {
      const { id } = splitNodeId(nodeId);
      if (kind === "book") {
        createChapter(id, { title: "New Chapter" }).then(
          ({ chapter }) => v().setData((current) => ({ ...current, chapters: [...current.chapters, chapter] })),
          (error) => console.error("Failed to add child:", error),
        );
        return;
      }
      const chapter = v()
        .data()
        .chapters.find((item) => item.id === id);
      if (!chapter) return;
      createScene(chapter.id, { title: "New Scene" }).then(
        ({ scene }) => v().setData((current) => ({ ...current, scenes: [...current.scenes, scene] })),
        (error) => console.error("Failed to add child:", error),
      );
    },
  };
}
