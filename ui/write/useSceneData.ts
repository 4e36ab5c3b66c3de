// Loads the open scene: where it sits in the manuscript, its detail, the project's characters and
// places, the scenes of its chapter and its perspectives; then the detail of whichever perspective
// is active. Reads wait for this page's own saves of the same text, so a scene reopened right after
// it was closed shows what was just typed.
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { listCharacters, listPlaces } from "../api/bible";
import { getPerspective, listPerspectives } from "../api/perspectives";
import type { Character, Perspective, PerspectiveDetail, Place, Scene, SceneDetail } from "../api/records";
import { getScene, listChapterScenes, listProjectScenes } from "../api/scenes";
import { whenTargetIdle } from "./saveQueue";

export interface SceneData {
  scene: SceneDetail | null;
  setScene: (scene: SceneDetail) => void;
  bookId: string | null;
  allCharacters: Character[];
  allPlaces: Place[];
  sceneCharacters: Character[];
  scenePlaces: Place[];
  chapterScenes: Scene[];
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

async function orEmpty<T>(read: Promise<{ data: T[] }>): Promise<T[]> {
  try {
    return (await read).data;
  } catch {
    return [];
  }
}

export function useSceneData(projectId: string, sceneId: string): SceneData {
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

  const refetch = useCallback(async () => {
    const number = ++loadNumber.current;
    const stillCurrent = () => number === loadNumber.current;
    try {
      await whenTargetIdle({ sceneId, perspectiveId: null });
      const { data: projectScenes } = await listProjectScenes(projectId);
      const found = projectScenes.find((candidate) => candidate.id === sceneId);
      if (!found) throw new Error("Scene not found");
      if (stillCurrent()) setBookId(found.book_id);
      const [detail, characters, places, chapter, sceneperspectives] = await Promise.all([
        getScene(projectId, found.book_id ?? "", found.chapter_id, sceneId),
        orEmpty(listCharacters(projectId)),
        orEmpty(listPlaces(projectId)),
        orEmpty(listChapterScenes(projectId, found.book_id ?? "", found.chapter_id)),
        orEmpty(listPerspectives(projectId, sceneId)),
      ]);
      if (!stillCurrent()) return;
      setScene({ ...detail.scene, book_id: found.book_id });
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
  }, [projectId, sceneId]);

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
    (async () => {
      try {
        await whenTargetIdle({ sceneId, perspectiveId: activePerspectiveId });
        const { perspective } = await getPerspective(projectId, sceneId, activePerspectiveId);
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
    bookId,
    allCharacters,
    allPlaces,
    sceneCharacters,
    scenePlaces,
    chapterScenes,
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
