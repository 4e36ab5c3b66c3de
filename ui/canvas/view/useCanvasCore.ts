// What every job of the canvas view works through: the project store, the surface's live cards, the ordered saves, the ids of cards still being created, and the one
// failure path (a banner, then the project reloaded from the native side).
import { useCallback, useEffect, useMemo, useRef, useState, type MutableRefObject, type RefObject } from "react";
import { fetchCanvasData } from "../../api";
import type { FullCanvasData } from "../../api/records";
import type { ProjectStore } from "../../shared/projectStore";
import type { ScreenToFlow } from "../flow/FlowSurface";
import {
  buildCanvasEdges,
  clearCachedPositions,
  splitNodeId,
  toConnectionInputs,
  toPositionInputs,
  type Box,
  type CanvasNode,
  type SavedPosition,
} from "../model";
import { createPendingIds, type PendingIds } from "../scenes/pendingIds";
import { useCanvasSaves, type CanvasSaves } from "../useCanvasSaves";

export const FAILURE_TEXT = "Action failed — reverting";
export const BANNER_MS = 3000;

export interface CanvasCore {
  projectId: string;
  /** The project's data as it stands now, also between renders. */
  data: () => FullCanvasData;
  setData: ProjectStore["setState"];
  /** The cards as the surface shows them now. */
  nodesRef: MutableRefObject<CanvasNode[]>;
  screenToFlowRef: MutableRefObject<ScreenToFlow | null>;
  surfaceRef: RefObject<HTMLDivElement | null>;
  saves: CanvasSaves;
  pending: PendingIds;
  /** Reloads the project, dropping the short-lived layout copy. */
  refetch: () => Promise<void>;
  /** The failure banner, then a reload. */
  fail: () => void;
  showBanner: (text: string) => void;
  /** Sends the whole live layout now (plus extra entries, less `without`), instead of the waiting report. */
  savePositionsNow: (extra?: SavedPosition[], without?: ReadonlySet<string>) => void;
  cancelPositionSave: () => void;
  /** Saves the data's connections as they stand when called. */
  saveConnectionsNow: () => void;
  livePositions: () => SavedPosition[];
  /** The place of a temporary card as it stands now, else where it was put. */
  liveBox: (nodeId: string, box: Box) => Box;
  /** The canvas point at the middle of the visible surface. */
  visibleCentre: () => { x: number; y: number };
}

export function useCanvasCore(
  projectId: string,
  store: ProjectStore,
  isActive: boolean,
): { core: CanvasCore; banner: string | null } {
  const nodesRef = useRef<CanvasNode[]>([]);
  const screenToFlowRef = useRef<ScreenToFlow | null>(null);
  const surfaceRef = useRef<HTMLDivElement>(null);
  const [pending] = useState(createPendingIds);
  const [banner, setBanner] = useState<string | null>(null);
  const bannerTimer = useRef<ReturnType<typeof setTimeout> | null>(null);

  const refetch = useCallback(async () => {
    clearCachedPositions(projectId);
    try {
      store.setState(await fetchCanvasData(projectId));
    } catch (error) {
      console.error("Failed to reload the canvas:", error);
    }
  }, [projectId, store]);

  const showBanner = useCallback((text: string) => {
    setBanner(text);
    if (bannerTimer.current) clearTimeout(bannerTimer.current);
    bannerTimer.current = setTimeout(() => {
      bannerTimer.current = null;
      setBanner(null);
    }, BANNER_MS);
  }, []);
  useEffect(
    () => () => {
      if (bannerTimer.current) clearTimeout(bannerTimer.current);
    },
    [],
  );

  const fail = useCallback(() => {
    showBanner(FAILURE_TEXT);
    void refetch();
  }, [showBanner, refetch]);

  const saves = useCanvasSaves(projectId, fail);

  // Coming back to the tab reloads quietly; the surface keeps the places of cards that stay.
  const wasActive = useRef(isActive);
  useEffect(() => {
    if (isActive && !wasActive.current) {
      fetchCanvasData(projectId).then(store.setState, (error) => console.warn("Failed to refresh the canvas:", error));
    }
    wasActive.current = isActive;
  }, [isActive, projectId, store]);

  const core = useMemo((): CanvasCore => {
    const cancelPositionSave = saves.cancelReport;
    return {
      projectId,
      data: store.getState,
      setData: store.setState,
      nodesRef,
      screenToFlowRef,
      surfaceRef,
      saves,
      pending,
      refetch,
      fail,
      showBanner,
      savePositionsNow: (extra = [], without = new Set()) => {
        cancelPositionSave();
        const list = toPositionInputs(nodesRef.current.filter((node) => !without.has(node.id)));
        const keys = new Set(list.map((entry) => `${entry.entity_type}:${entry.entity_id}`));
        saves.savePositions([
          ...list,
          ...extra.filter((entry) => !keys.has(`${entry.entity_type}:${entry.entity_id}`)),
        ]);
      },
      cancelPositionSave,
      saveConnectionsNow: () => saves.saveConnections(toConnectionInputs(buildCanvasEdges(store.getState()))),
      livePositions: () => toPositionInputs(nodesRef.current),
      liveBox: (nodeId, box) => {
        const node = nodesRef.current.find((item) => item.id === nodeId);
        if (!node) return box;
        const [entry] = toPositionInputs([{ ...node, id: `${splitNodeId(nodeId).kind}:live` }]);
        return entry ? { x: entry.x, y: entry.y, width: entry.width, height: entry.height } : box;
      },
      visibleCentre: () => {
        const element = surfaceRef.current;
        const convert = screenToFlowRef.current;
        if (!element || !convert) return { x: 200, y: 200 };
        const bounds = element.getBoundingClientRect();
        if (bounds.width === 0 && bounds.height === 0) return { x: 200, y: 200 };
        return convert({ x: bounds.left + bounds.width / 2, y: bounds.top + bounds.height / 2 });
      },
    };
  }, [projectId, store, saves, pending, refetch, fail, showBanner]);

  return { core, banner };
}
