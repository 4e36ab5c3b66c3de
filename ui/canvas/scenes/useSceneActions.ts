// The canvas view's operations on scenes, one file per job beside this one: inline edits and links
// (sceneEdits), moves and reorders (sceneMoves), new scenes and duplicates (sceneCreates), lines and
// perspectives (sceneLinks), split and merge (sceneSplits). Local data changes first where the
// outcome is known; the stored answer corrects the guess.
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import type { CreatedCard, NewSceneCard } from "../clipboard/useCanvasClipboard";
import type { CanvasActions } from "../context/CanvasActionsContext";
import { perspectiveFieldSaves, sceneFieldSaves } from "../../api/fieldSaves";
import { createSceneContext, type SceneActionView } from "./sceneContext";
import { createSceneCreates } from "./sceneCreates";
import { createSceneEdits } from "./sceneEdits";
import { createSceneLinks } from "./sceneLinks";
import { createSceneMoves } from "./sceneMoves";
import type { PerspectiveOffer } from "./sceneRules";
import { createSceneSplits } from "./sceneSplits";

export type { SceneActionView } from "./sceneContext";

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

  const ops = useMemo(() => {
    const context = createSceneContext(() => latest.current);
    const edits = createSceneEdits(context);
    const moves = createSceneMoves(context);
    const creates = createSceneCreates(context);
    const links = createSceneLinks(context, setOffer);
    const splits = createSceneSplits(context, setSplitting);
    const actions: Partial<CanvasActions> = {
      ...edits.actions,
      ...moves.actions,
      ...creates.actions,
      ...links.actions,
    };
    return {
      actions,
      createSceneCard: creates.createSceneCard,
      toggleSceneLink: edits.toggleSceneLink,
      onReparent: moves.onReparent,
      onReorderScenes: moves.onReorderScenes,
      onAddChild: creates.onAddChild,
      onConnectToEmpty: creates.onConnectToEmpty,
      onNewConnection: links.onNewConnection,
      addPerspective: links.addPerspective,
      requestSplit: splits.requestSplit,
      mergeScene: splits.mergeScene,
      split: splits.split,
    };
  }, []);

  const closeOffer = useCallback(() => setOffer(null), []);
  const closeSplit = useCallback(() => setSplitting(null), []);
  return { ...ops, offer, closeOffer, splitting, closeSplit };
}
