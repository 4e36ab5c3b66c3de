// What the scene operations of the canvas share: the view they act on (read afresh at each call),
// the failure path, ids of scenes still being created, and the steps that make a new scene.
import { createScene, deleteScene } from "../../api";
import type { FullCanvasData, Scene, SceneFields } from "../../api";
import { newUuid } from "../../shared/newUuid";
import { endOfChapter, patchScene, replaceSceneId, type Box, type CanvasNode, type SavedPosition } from "../model";
import { isTemporaryId } from "../model/types";
import { createSerialRunner, type PendingIds } from "./pendingIds";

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

export interface SceneContext {
  /** The view as it stands now. */
  v: () => SceneActionView;
  /** Runs tasks of one key one after another. */
  serial: ReturnType<typeof createSerialRunner>;
  /** A failure handler that logs under `label` and takes the view's failure path. */
  failed: (label: string) => (error: unknown) => void;
  /** Runs `task` with the stored id of a scene; a scene whose create failed gets nothing. */
  withStored: (sceneId: string, task: (storedId: string) => Promise<unknown>) => void;
  /**
   * Sends a new scene's create and puts its stored id in place; resolves the stored id (null when
   * the card was deleted meanwhile: the stored scene is deleted too) or throws.
   */
  storeScene: (
    temporaryId: string,
    chapterId: string,
    fields: SceneFields & { title: string },
  ) => Promise<string | null>;
  /** A new scene under a temporary id at the end of its chapter. */
  temporaryScene: (data: FullCanvasData, chapterId: string, fields: Partial<Scene>) => Scene;
}

export function bookOf(data: FullCanvasData, scene: Scene): string | null {
  return scene.book_id ?? data.chapters.find((chapter) => chapter.id === scene.chapter_id)?.book_id ?? null;
}

/** What a copied scene (a duplicate, a paste, an undone deletion) is created with. */
export function copiedSceneFields(scene: Scene): SceneFields & { title: string } {
  return {
    title: scene.title,
    content: scene.content,
    pov_character_id: scene.pov_character_id,
    time_of_day: scene.time_of_day,
    mood: scene.mood,
    status: scene.status,
  };
}

export function createSceneContext(v: () => SceneActionView): SceneContext {
  const serial = createSerialRunner();
  const failed = (label: string) => (error: unknown) => {
    console.error(label, error);
    v().fail();
  };
  const withStored = (sceneId: string, task: (storedId: string) => Promise<unknown>) => {
    if (!isTemporaryId(sceneId)) return void task(sceneId);
    void v()
      .pending.whenStored(sceneId)
      .then((storedId) => (storedId ? task(storedId) : undefined));
  };

  const stored = (temporaryId: string, storedId: string | null) => v().pending.settle(temporaryId, storedId);

  const storeScene = async (temporaryId: string, chapterId: string, fields: SceneFields & { title: string }) => {
    v().pending.expect(temporaryId);
    try {
      const { scene } = await createScene(chapterId, fields);
      if (!scene?.id) throw new Error("No scene ID returned");
      if (v().pending.takeDiscarded(temporaryId)) {
        stored(temporaryId, null);
        await deleteScene(scene.id);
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

  return { v, serial, failed, withStored, storeScene, temporaryScene };
}
