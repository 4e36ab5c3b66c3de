// Loads the open scene: its detail (which also tells its book and chapter), the project's characters
// and places, the scenes of its chapter and its perspectives; then the detail of whichever perspective
// is active. Reads wait for this page's own saves of the same text, so a scene reopened right after
// it was closed shows what was just typed.
import { useCallback, useContext, useEffect, useMemo, useRef, useState } from "react";
import { listCharacters, listPlaces } from "../api/bible";
import { getPerspective, listPerspectives } from "../api/perspectives";
import type {
  Book,
  Character,
  Perspective,
  PerspectiveDetail,
  Place,
  RestoreResult,
  Scene,
  SceneDetail,
} from "../api/records";
import { getScene, listChapterScenes, listProjectScenes } from "../api/scenes";
import { whenTargetIdle } from "./textSaves";
import { ProjectStoreContext } from "../shared/projectStore";

export interface SceneData {
  scene: SceneDetail | null;
  setScene: (scene: SceneDetail) => void;
  /** Changes some fields of the shown scene, on top of whatever it holds by then. */
  patchScene: (fields: Partial<SceneDetail>) => void;
  bookId: string | null;
  allCharacters: Character[];
  allPlaces: Place[];
  sceneCharacters: Character[];
  scenePlaces: Place[];
  chapterScenes: Scene[];
  /** The open scene's stored word count, after a save: the chapter's figures and the project follow. */
  setSceneWords: (words: number) => void;
  /**
   * A revision restored into the scene's own text (`perspectiveId` null) or into that perspective:
   * every copy held of it takes the stored title, text and count at once.
   */
  takeRestored: (restored: RestoreResult["scene"], perspectiveId: string | null) => void;
  loading: boolean;
  error: string;
  refetch: () => Promise<void>;
  perspectives: Perspective[];
  activePerspectiveId: string | null;
  setActivePerspectiveId: (id: string | null) => void;
  activePerspective: PerspectiveDetail | null;
  setActivePerspective: (perspective: PerspectiveDetail | null) => void;
  perspectiveLoading: boolean;
  /** True when the active perspective's detail could not be read. */
  perspectiveFailed: boolean;
}

/** What the scene read answers for an id that names no scene. */
const MISSING_ROW = "no rows returned by a query that expected to return at least one row";

/** The scene's detail; a scene that does not exist, or not in this project, is "Scene not found". */
async function readScene(projectId: string, sceneId: string, projectBooks: readonly Book[]): Promise<SceneDetail> {
  let detail: SceneDetail;
  try {
    detail = (await getScene(sceneId)).scene;
  } catch (failure) {
    if (failure === MISSING_ROW) throw new Error("Scene not found");
    throw failure;
  }
  if (detail.book_id && projectBooks.some((book) => book.id === detail.book_id)) return detail;
  // A book the page does not know yet: ask the project itself whether the scene is one of its own.
  const { data: projectScenes } = await listProjectScenes(projectId);
  const found = projectScenes.find((candidate) => candidate.id === sceneId);
  if (!found) throw new Error("Scene not found");
  return { ...detail, book_id: found.book_id };
}

/** The fields of a scene or perspective that its stored text decides. */
type StoredFields = Partial<Pick<Scene, "title" | "content" | "word_count" | "ai_summary" | "updated_at">>;

function differs(item: object, fields: object): boolean {
  return Object.entries(fields).some(([key, value]) => !Object.is((item as Record<string, unknown>)[key], value));
}

/** The list with the record `id` given `fields`; the same list when nothing in it changes. */
function withStored<T extends { id: string }>(items: T[], id: string, fields: object): T[] {
  if (!items.some((item) => item.id === id && differs(item, fields))) return items;
  return items.map((item) => (item.id === id ? { ...item, ...fields } : item));
}

async function orEmpty<T>(read: Promise<{ data: T[] }>): Promise<T[]> {
  try {
    return (await read).data;
  } catch {
    return [];
  }
}

/** `projectBooks`: the books of the project the page already holds, to place the scene without a read. */
export function useSceneData(projectId: string, sceneId: string, projectBooks: readonly Book[] = []): SceneData {
  const [scene, setScene] = useState<SceneDetail | null>(null);
  const [bookId, setBookId] = useState<string | null>(null);
  const [allCharacters, setAllCharacters] = useState<Character[]>([]);
  const [allPlaces, setAllPlaces] = useState<Place[]>([]);
  const [chapterScenes, setChapterScenes] = useState<Scene[]>([]);
  const [perspectives, setPerspectives] = useState<Perspective[]>([]);
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState("");
  const [activePerspectiveId, setActivePerspectiveId] = useState<string | null>(null);
  const [activePerspective, setActivePerspective] = useState<PerspectiveDetail | null>(null);
  const [perspectiveLoading, setPerspectiveLoading] = useState(false);
  const [perspectiveFailed, setPerspectiveFailed] = useState(false);
  const loadNumber = useRef(0);
  const loadedOnce = useRef(false);
  const books = useRef(projectBooks);
  books.current = projectBooks;

  const store = useContext(ProjectStoreContext);
  // The one way a stored change of the open scene reaches what shows it: its detail (the sidebar's
  // heading and properties), its chapter's list (the chapter line, the navigation) and the project's
  // data (the picker, the canvas).
  const takeStoredScene = useCallback(
    (fields: StoredFields) => {
      setScene((current) => (current && differs(current, fields) ? { ...current, ...fields } : current));
      setChapterScenes((current) => withStored(current, sceneId, fields));
      store?.setState((current) => {
        const scenes = withStored(current.scenes, sceneId, fields);
        return scenes === current.scenes ? current : { ...current, scenes };
      });
    },
    [sceneId, store],
  );

  const takeStoredPerspective = useCallback(
    (perspectiveId: string, fields: StoredFields) => {
      setActivePerspective((current) =>
        current?.id === perspectiveId && differs(current, fields) ? { ...current, ...fields } : current,
      );
      const listed = { ...fields };
      delete listed.content;
      setPerspectives((current) => withStored(current, perspectiveId, listed));
      store?.setState((current) => {
        const held = withStored(current.perspectives, perspectiveId, listed);
        return held === current.perspectives ? current : { ...current, perspectives: held };
      });
    },
    [store],
  );

  const setSceneWords = useCallback((words: number) => takeStoredScene({ word_count: words }), [takeStoredScene]);

  const takeRestored = useCallback(
    (restored: RestoreResult["scene"], perspectiveId: string | null) => {
      const fields = {
        title: restored.title,
        content: restored.content,
        word_count: restored.word_count,
        updated_at: restored.updated_at,
      };
      // A scene's restore clears its summary; a perspective keeps its own.
      if (perspectiveId) takeStoredPerspective(perspectiveId, fields);
      else takeStoredScene({ ...fields, ai_summary: null });
    },
    [takeStoredScene, takeStoredPerspective],
  );

  const patchScene = useCallback(
    (fields: Partial<SceneDetail>) => setScene((current) => (current ? { ...current, ...fields } : current)),
    [],
  );

  const refetch = useCallback(async () => {
    const number = ++loadNumber.current;
    const stillCurrent = () => number === loadNumber.current;
    try {
      await whenTargetIdle({ sceneId, perspectiveId: null });
      const lists = Promise.all([
        orEmpty(listCharacters(projectId)),
        orEmpty(listPlaces(projectId)),
        orEmpty(listPerspectives(sceneId)),
      ]);
      // The chapter the page holds the scene in is asked for at once, not after the scene's own answer;
      // that answer has the last word where the two differ.
      const heldChapterId = store?.getState().scenes.find((item) => item.id === sceneId)?.chapter_id;
      const heldChapter = heldChapterId ? orEmpty(listChapterScenes(heldChapterId)) : null;
      const detail = await readScene(projectId, sceneId, books.current);
      if (stillCurrent()) setBookId(detail.book_id);
      const [chapter, [characters, places, sceneperspectives]] = await Promise.all([
        heldChapter && heldChapterId === detail.chapter_id
          ? heldChapter
          : orEmpty(listChapterScenes(detail.chapter_id)),
        lists,
      ]);
      if (!stillCurrent()) return;
      setScene(detail);
      setAllCharacters(characters);
      setAllPlaces(places);
      setChapterScenes([...chapter].sort((a, b) => a.sequence - b.sequence));
      setPerspectives(sceneperspectives);
      setError("");
      loadedOnce.current = true;
    } catch (failure) {
      if (!stillCurrent()) return;
      const message = failure instanceof Error ? failure.message : "Failed to load";
      // Once the scene is open, a failed reload keeps what is shown rather than closing the editor.
      if (loadedOnce.current) console.warn("Failed to reload scene:", failure);
      else setError(message);
    } finally {
      if (stillCurrent()) setLoading(false);
    }
  }, [projectId, sceneId, store]);

  useEffect(() => {
    void refetch();
  }, [refetch]);

  useEffect(() => {
    setPerspectiveFailed(false);
    if (!activePerspectiveId) {
      setActivePerspective(null);
      setPerspectiveLoading(false);
      return;
    }
    let current = true;
    setPerspectiveLoading(true);
    void (async () => {
      try {
        await whenTargetIdle({ sceneId, perspectiveId: activePerspectiveId });
        const { perspective } = await getPerspective(activePerspectiveId);
        if (current) setActivePerspective(perspective);
      } catch (failure) {
        if (!current) return;
        console.warn("Failed to load perspective:", failure);
        setActivePerspective(null);
        setPerspectiveFailed(true);
      } finally {
        if (current) setPerspectiveLoading(false);
      }
    })();
    return () => {
      current = false;
    };
  }, [projectId, sceneId, activePerspectiveId]);

  const sceneCharacters = useMemo(() => {
    const linked = new Set(scene?.characters.map((character) => character.id) ?? []);
    return allCharacters.filter((character) => linked.has(character.id));
  }, [scene, allCharacters]);

  const scenePlaces = useMemo(() => {
    const linked = new Set(scene?.places.map((place) => place.id) ?? []);
    return allPlaces.filter((place) => linked.has(place.id));
  }, [scene, allPlaces]);

  return {
    scene,
    setScene,
    patchScene,
    bookId,
    allCharacters,
    allPlaces,
    sceneCharacters,
    scenePlaces,
    chapterScenes,
    setSceneWords,
    takeRestored,
    loading,
    error,
    refetch,
    perspectives,
    activePerspectiveId,
    setActivePerspectiveId,
    activePerspective,
    setActivePerspective,
    perspectiveLoading,
    perspectiveFailed,
  };
}
