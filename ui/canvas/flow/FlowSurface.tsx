// The drawing surface of the Plan tab: the live cards and lines on screen, the author's gestures
// turned into reports to the canvas view, alignment guides while a card is dragged, frames that
// carry the cards inside them, and the drag from a scene card's start buttons. It sends no command.
import {
  Background,
  BackgroundVariant,
  ReactFlow,
  ReactFlowProvider,
  applyEdgeChanges,
  applyNodeChanges,
  getViewportForBounds,
  useReactFlow,
  useStoreApi,
  useViewport,
  type Connection,
  type ReactFlowInstance,
  type Edge,
  type EdgeChange,
  type FinalConnectionState,
  type Node,
  type NodeChange,
  type NodeTypes,
  type EdgeTypes,
  type OnSelectionChangeParams,
  type Viewport,
} from "@xyflow/react";
import "@xyflow/react/dist/style.css";
import {
  useCallback,
  useEffect,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  type DragEvent,
  type MouseEvent as ReactMouseEvent,
  type MutableRefObject,
} from "react";
import { VIEWPORT_MOVING } from "../cards/useCardReach";
import { useZoomPick } from "../context/useZoomPick";
import { StartButtonContext, type StartButtons } from "../context/StartButtonContext";
import {
  DRAG_THRESHOLD_PX,
  measuredBox,
  sceneAt,
  sideOfPoint,
  sidePoint,
  startDragConnection,
} from "../context/startButtons";
import { connectionTypeFor, hasSameEdge, surfaceEdgeId } from "../model/edges";
import type { Side } from "../model/positions";
import { useDisplaySettings } from "../context/DisplaySettingsContext";
import { FALLBACK_COLOR } from "../model/colors";
import type { CanvasEdge, CanvasNode } from "../model/types";
import { useLongPress } from "../useLongPress";
import { SettledMeasures } from "./SettledMeasures";
import { StoryboardEdge } from "./StoryboardEdge";
import {
  alignmentGuides,
  allSizesKnown,
  cardsBounds,
  carryWithFrames,
  FIT_VIEW_PADDING,
  forgetAssumedHandles,
  mergeRebuiltNodes,
  withAssumedMeasures,
  withKnownSizes,
  type Guides,
  type SurfaceChange,
} from "./surfaceRules";

const MIN_ZOOM = 0.1;
const MAX_ZOOM = 2;
const DEFAULT_VIEWPORT: Viewport = { x: 0, y: 0, zoom: 0.8 };
// The component's own fit after the first measuring counts every card with a size, also those
// never drawn (out of view since opening), which it would otherwise leave out as unmeasured.
const FIT_OPTIONS = { padding: FIT_VIEW_PADDING, includeHiddenNodes: true };
const FIT_DURATION_MS = 300;

/** The view that frames every card, each by its measured, stored or assumed size; null without cards or room. */
function fittedViewport(nodes: readonly CanvasNode[], width: number, height: number): Viewport | null {
  const bounds = cardsBounds(nodes);
  if (!bounds || !(width > 0) || !(height > 0)) return null;
  return getViewportForBounds(bounds, width, height, MIN_ZOOM, MAX_ZOOM, FIT_VIEW_PADDING);
}

/**
 * The cards the surface starts with, the view they are first shown at, and whether that view is
 * already the measured fit (every card's size known before any is measured).
 */
interface SurfaceStart {
  nodes: CanvasNode[];
  viewport: Viewport;
  fit: { width: number; height: number } | null;
}

export interface ZoomControls {
  zoomIn: () => void;
  zoomOut: () => void;
  /** Frames every card, drawn or not. */
  fitView: () => void;
  /** Frames every card once the next cards from the view are on the surface (new cards just stored). */
  fitViewWithNextCards: () => void;
}

/** Moves cards on the surface to these boxes (an undone move). */
export type PlaceCards = (boxes: Map<string, { x: number; y: number; width: number; height: number }>) => void;

export type ScreenToFlow = (point: { x: number; y: number }) => { x: number; y: number };

export interface FlowSurfaceProps {
  initialNodes: CanvasNode[];
  initialEdges: CanvasEdge[];
  nodeTypes: NodeTypes;
  /** The cards moved or changed size; `read` gives them as they stand when called. */
  onLayoutChanged: (read: () => CanvasNode[]) => void;
  /** New cards from the view were merged into those shown. */
  onCardsRebuilt?: () => void;
  onEdgesChanged: (edges: CanvasEdge[]) => void;
  onNodeSelect?: (nodeId: string | null) => void;
  onSelectionChanged?: (nodeIds: string[]) => void;
  onNodeContextMenu?: (
    event: { clientX: number; clientY: number; preventDefault?: () => void },
    node: CanvasNode,
  ) => void;
  onDrop?: (event: DragEvent) => void;
  onDragOver?: (event: DragEvent) => void;
  onNewConnection?: (source: string, target: string) => void;
  onValidateConnection?: (source: string, target: string) => boolean;
  onConnectToEmpty?: (sourceNodeId: string, point: { x: number; y: number }) => void;
  onDeleteNodes?: (nodeIds: string[]) => void;
  onPaneDoubleClick?: (event: ReactMouseEvent) => void;
  onPaneClickCapture?: (point: { x: number; y: number }) => void;
  onUndoCapture?: () => void;
  snapToGrid?: boolean;
  /** The delete keys act only while the surface is shown. */
  active?: boolean;
  /** Holds the cards as the surface shows them; the surface keeps them there itself. */
  nodesRef?: MutableRefObject<CanvasNode[]>;
  screenToFlowRef?: MutableRefObject<ScreenToFlow | null>;
  zoomRef?: MutableRefObject<ZoomControls | null>;
  placeRef?: MutableRefObject<PlaceCards | null>;
}

const edgeTypes: EdgeTypes = { storyboard: StoryboardEdge };
// The flow's props keep their identity across renders: a new list or handler makes the flow render
// every card on screen again each time the surface renders (a measurement, a rebuild).
const DELETE_KEYS = ["Backspace", "Delete"];
const MULTI_SELECTION_KEYS = ["Meta", "Control"];
const PAN_BUTTONS = [2];
const SNAP_GRID: [number, number] = [20, 20];
const PRO_OPTIONS = { hideAttribution: true };
const SURFACE_STYLE = { background: "#FAF8F4" };
const preventDefault = (event: { preventDefault: () => void }) => event.preventDefault();

/** One guide from (x1, y1) to (x2, y2) in flow coordinates, drawn on the screen. */
function GuideLine({ view, x1, x2, y1, y2 }: { view: Viewport; x1: number; x2: number; y1: number; y2: number }) {
  return (
    <line
      x1={x1 * view.zoom + view.x}
      x2={x2 * view.zoom + view.x}
      y1={y1 * view.zoom + view.y}
      y2={y2 * view.zoom + view.y}
      stroke="#D4A853"
      strokeWidth={1}
      strokeDasharray="4 3"
      opacity={0.8}
    />
  );
}

// Only drawn guides follow the view: a subscriber to the view is drawn again on every frame of a pan.
function GuideLines({ guides }: { guides: Guides }) {
  if (guides.horizontal.length === 0 && guides.vertical.length === 0) return null;
  return <DrawnGuideLines guides={guides} />;
}

function DrawnGuideLines({ guides }: { guides: Guides }) {
  const view = useViewport();
  return (
    <svg className="pointer-events-none absolute inset-0 z-10 h-full w-full" data-guides="">
      {guides.horizontal.map((guide) => (
        <GuideLine key={`h${guide.y}`} view={view} x1={guide.x1} x2={guide.x2} y1={guide.y} y2={guide.y} />
      ))}
      {guides.vertical.map((guide) => (
        <GuideLine key={`v${guide.x}`} view={view} x1={guide.x} x2={guide.x} y1={guide.y1} y2={guide.y2} />
      ))}
    </svg>
  );
}

/**
 * Below this zoom a background dot (0.8 px at zoom 1, drawn at its share of the zoom) covers under
 * a twentieth of a pixel and tints it by a level or two: the dots are not seen, yet painting the
 * tens of thousands of them in view was a fixed cost of every frame of a pan far out.
 */
export const DOTS_FROM_ZOOM = 0.3;
const dotsSeen = (zoom: number) => zoom >= DOTS_FROM_ZOOM;

/** The canvas's dotted ground, where its dots can be seen. */
export function CanvasDots() {
  const seen = useZoomPick(dotsSeen);
  return seen ? <Background variant={BackgroundVariant.Dots} gap={28} size={0.8} color="#E8D5C4" /> : null;
}

type FlowHelpers = ReactFlowInstance<Node, Edge>;

interface FlowHelperProps {
  flowNow: MutableRefObject<FlowHelpers | null>;
  screenToFlowRef?: MutableRefObject<ScreenToFlow | null>;
  zoomRef?: MutableRefObject<ZoomControls | null>;
  fitAll: () => void;
  fitWithNextCards: () => void;
}

/**
 * Hands the flow's helpers to the surface's handlers and to the view. The helpers object is new once
 * the flow's view is set up; only this empty component is drawn again for it, not the surface and
 * the flow with every card in view.
 */
function FlowHelperRefs({ flowNow, screenToFlowRef, zoomRef, fitAll, fitWithNextCards }: FlowHelperProps) {
  const flow = useReactFlow();
  flowNow.current = flow;
  useEffect(() => {
    if (screenToFlowRef) screenToFlowRef.current = (point) => flow.screenToFlowPosition(point);
    if (zoomRef) {
      zoomRef.current = {
        zoomIn: () => void flow.zoomIn({ duration: 200 }),
        zoomOut: () => void flow.zoomOut({ duration: 200 }),
        fitView: fitAll,
        fitViewWithNextCards: fitWithNextCards,
      };
    }
  }, [flow, screenToFlowRef, zoomRef, fitAll, fitWithNextCards]);
  return null;
}

type ReadListener = MutableRefObject<((ids: ReadonlySet<string>) => void) | null>;

function Surface(props: FlowSurfaceProps & { start: SurfaceStart; readRef: ReadListener }) {
  // The flow's helpers read its store when called; handlers reach them through this ref and keep
  // their identity (see the constants above).
  const flowNow = useRef<FlowHelpers | null>(null);
  const store = useStoreApi();
  const [nodes, setNodes] = useState<CanvasNode[]>(props.start.nodes);
  const [edges, setEdges] = useState<CanvasEdge[]>(props.initialEdges);
  const [guides, setGuides] = useState<Guides>({ horizontal: [], vertical: [] });
  const [dragLine, setDragLine] = useState<{ x1: number; y1: number; x2: number; y2: number; color: string } | null>(
    null,
  );
  // The cards as they stand, also between renders; the view reads the same reference, not a copy.
  const ownNodes = useRef<CanvasNode[]>([]);
  const nodesNow = props.nodesRef ?? ownNodes;
  const started = useRef(false);
  if (!started.current) {
    started.current = true;
    nodesNow.current = nodes;
  }
  const edgesNow = useRef(edges);
  const carried = useRef(new Map<string, Set<string>>());
  const connectFrom = useRef<string | null>(null);
  // Marked on the element, not in state: a pan must not redraw the cards.
  const surfaceRef = useRef<HTMLDivElement>(null);
  const latest = useRef(props);
  latest.current = props;

  const publishNodes = useCallback(
    (next: CanvasNode[]) => {
      nodesNow.current = next;
    },
    [nodesNow],
  );

  // Once the flow has read a card from the page, its points stand: the assumed ones would come back
  // with the card's next change and put its lines' ends where a sketch had them.
  useEffect(() => {
    const readRef = props.readRef;
    readRef.current = (ids) => {
      if (!nodesNow.current.some((node) => node.handles && ids.has(node.id))) return;
      const next = forgetAssumedHandles(nodesNow.current, ids);
      publishNodes(next);
      setNodes(next);
    };
    return () => {
      readRef.current = null;
    };
  }, [props.readRef, publishNodes, nodesNow]);

  const readNodes = useCallback(() => nodesNow.current, [nodesNow]);

  // The component's own fit waits for every card to be measured, and cards out of view never are:
  // this one frames them at once, by the sizes they are known or assumed to have.
  const fitCards = useCallback(
    (cards: readonly CanvasNode[]) => {
      const flow = flowNow.current;
      const { width, height } = store.getState();
      const viewport = fittedViewport(cards, width, height);
      if (flow && viewport) void flow.setViewport(viewport, { duration: FIT_DURATION_MS });
    },
    [store],
  );
  const fitAll = useCallback(() => fitCards(nodesNow.current), [fitCards, nodesNow]);
  const fitNextCards = useRef(false);
  const fitWithNextCards = useCallback(() => {
    fitNextCards.current = true;
    // Data that brings no new cards (they came with an earlier reload) rebuilds nothing: the fit
    // then frames the cards as they stand.
    requestAnimationFrame(() =>
      requestAnimationFrame(() => {
        if (!fitNextCards.current) return;
        fitNextCards.current = false;
        fitCards(nodesNow.current);
      }),
    );
  }, [fitCards, nodesNow]);

  // New cards from the view keep the live place of those already shown. A report still waiting
  // starts its pause again rather than being dropped, so a drag just before a rebuild is still stored.
  const firstNodes = useRef(true);
  useEffect(() => {
    if (firstNodes.current) {
      firstNodes.current = false;
      return;
    }
    const next = withKnownSizes(mergeRebuiltNodes(nodesNow.current, props.initialNodes));
    publishNodes(next);
    setNodes(next);
    if (fitNextCards.current) {
      fitNextCards.current = false;
      fitCards(next);
    }
    latest.current.onCardsRebuilt?.();
    // eslint-disable-next-line react-hooks/exhaustive-deps -- only new cards from the view rebuild; the helpers work through refs.
  }, [props.initialNodes]);

  const firstEdges = useRef(true);
  useEffect(() => {
    if (firstEdges.current) {
      firstEdges.current = false;
      return;
    }
    edgesNow.current = props.initialEdges;
    setEdges(props.initialEdges);
  }, [props.initialEdges]);

  useEffect(() => {
    if (!props.placeRef) return;
    props.placeRef.current = (boxes) => {
      const next = nodesNow.current.map((node) => {
        const box = boxes.get(node.id);
        if (!box) return node;
        const moved = { ...node, position: { x: box.x, y: box.y } };
        const measured = node.width ?? node.measured?.width;
        const measuredHeight = node.height ?? node.measured?.height;
        // A resize is undone too; a plain move leaves the size alone.
        if (measured !== box.width || measuredHeight !== box.height) {
          moved.width = box.width;
          moved.height = box.height;
          if (node.style) moved.style = { ...node.style, width: box.width, height: box.height };
        }
        return moved;
      });
      publishNodes(next);
      setNodes(next);
    };
  }, [props.placeRef, publishNodes, nodesNow]);

  const onNodesChange = useCallback(
    (changes: NodeChange<Node>[]) => {
      const removals = changes.filter((change) => change.type === "remove");
      let batch = changes as unknown as SurfaceChange[];
      if (removals.length > 0 && latest.current.onDeleteNodes) {
        latest.current.onDeleteNodes(removals.map((change) => (change as { id: string }).id));
        batch = batch.filter((change) => change.type !== "remove");
        if (batch.length === 0) return;
      } else {
        batch = carryWithFrames(batch, nodesNow.current, carried.current);
      }
      const measured = new Set<string>();
      for (const change of batch)
        if (change.type === "dimensions" && typeof change.id === "string") measured.add(change.id);
      const next = forgetAssumedHandles(
        applyNodeChanges(
          batch as unknown as NodeChange<Node>[],
          nodesNow.current as unknown as Node[],
        ) as unknown as CanvasNode[],
        measured,
      );
      publishNodes(next);
      setNodes(next);

      const drag = batch.find((change) => change.type === "position" && (change as { dragging?: boolean }).dragging);
      if (drag && typeof drag.id === "string") {
        const dragged = next.find((node) => node.id === drag.id);
        if (dragged) setGuides(alignmentGuides(dragged, next));
      } else if (batch.some((change) => change.type === "position")) {
        setGuides({ horizontal: [], vertical: [] });
      }
      latest.current.onLayoutChanged(readNodes);
    },
    [publishNodes, readNodes, nodesNow],
  );

  const reportEdges = useCallback((next: CanvasEdge[]) => {
    edgesNow.current = next;
    setEdges(next);
    latest.current.onEdgesChanged(next);
  }, []);

  const onEdgesChange = useCallback(
    (changes: EdgeChange<Edge>[]) => {
      const next = applyEdgeChanges(changes, edgesNow.current as unknown as Edge[]) as unknown as CanvasEdge[];
      if (changes.every((change) => change.type === "select")) {
        edgesNow.current = next;
        setEdges(next);
        return;
      }
      reportEdges(next);
    },
    [reportEdges],
  );

  const addConnection = useCallback(
    (
      source: string,
      target: string,
      sourceHandle: string | null,
      targetHandle: string | null,
      connectionType: string,
    ) => {
      const edge: CanvasEdge = {
        id: surfaceEdgeId(source, target, sourceHandle, targetHandle),
        source,
        target,
        type: "storyboard",
        data: { connectionType },
      };
      if (sourceHandle) edge.sourceHandle = sourceHandle;
      if (targetHandle) edge.targetHandle = targetHandle;
      const current = edgesNow.current;
      reportEdges(hasSameEdge(current, edge) ? current : [...current, edge]);
      latest.current.onNewConnection?.(source, target);
    },
    [reportEdges],
  );

  const onConnect = useCallback(
    (connection: Connection) => {
      const { source, target } = connection;
      if (latest.current.onValidateConnection && !latest.current.onValidateConnection(source, target)) return;
      addConnection(
        source,
        target,
        connection.sourceHandle ?? null,
        connection.targetHandle ?? null,
        connectionTypeFor(source),
      );
    },
    [addConnection],
  );

  const onConnectStart = useCallback((_event: unknown, params: { nodeId: string | null }) => {
    connectFrom.current = params.nodeId;
  }, []);

  const onConnectEnd = useCallback((event: MouseEvent | TouchEvent, state: FinalConnectionState) => {
    const from = connectFrom.current;
    connectFrom.current = null;
    const handler = latest.current.onConnectToEmpty;
    if (!from || !from.startsWith("scene:") || !handler) return;
    if (state.toHandle) return;
    const point = "changedTouches" in event ? event.changedTouches[0] : (event as MouseEvent);
    if (!point) return;
    const target =
      "changedTouches" in event
        ? document.elementFromPoint(point.clientX, point.clientY)
        : (event.target as Element | null);
    if (!target || !(target as Element).classList?.contains("react-flow__pane")) return;
    handler(from, flowNow.current!.screenToFlowPosition({ x: point.clientX, y: point.clientY }));
  }, []);

  const onSelectionChange = useCallback(({ nodes: selected }: OnSelectionChangeParams) => {
    const ids = selected.map((node) => node.id);
    latest.current.onNodeSelect?.(ids.length === 1 ? ids[0] : null);
    latest.current.onSelectionChanged?.(ids);
  }, []);

  const longPress = useLongPress(
    (event) => (event.target as Element).closest?.(".react-flow__node")?.getAttribute("data-id") ?? null,
    (id, point) => {
      const node = nodesNow.current.find((item) => item.id === id);
      if (node) latest.current.onNodeContextMenu?.(point, node);
    },
  );

  const flowHandlers = useMemo(
    () => ({
      onNodeContextMenu: (event: ReactMouseEvent, node: Node) => {
        event.preventDefault();
        latest.current.onNodeContextMenu?.(event, node as unknown as CanvasNode);
      },
      onMoveStart: () => surfaceRef.current?.setAttribute(VIEWPORT_MOVING, ""),
      onMoveEnd: () => surfaceRef.current?.removeAttribute(VIEWPORT_MOVING),
      onNodeDragStart: () => latest.current.onUndoCapture?.(),
      onNodeDragStop: () => setGuides({ horizontal: [], vertical: [] }),
      onPaneClick: (event: ReactMouseEvent) =>
        latest.current.onPaneClickCapture?.(
          flowNow.current!.screenToFlowPosition({ x: event.clientX, y: event.clientY }),
        ),
      onDrop: (event: DragEvent) => latest.current.onDrop?.(event),
      onDragOver: (event: DragEvent) => latest.current.onDragOver?.(event),
    }),
    [],
  );

  const startButtons = useMemo<StartButtons>(() => {
    const follow = (nodeId: string, side: Side, startX: number, startY: number, touch: boolean) => {
      const node = nodesNow.current.find((item) => item.id === nodeId);
      if (!node) return;
      const start = sidePoint(measuredBox(node), side);
      const payload = node.data as { bookColor?: unknown };
      const color = typeof payload.bookColor === "string" && payload.bookColor ? payload.bookColor : FALLBACK_COLOR;
      let passed = false;
      const move = (clientX: number, clientY: number) => {
        if (
          !passed &&
          Math.abs(clientX - startX) <= DRAG_THRESHOLD_PX &&
          Math.abs(clientY - startY) <= DRAG_THRESHOLD_PX
        )
          return false;
        passed = true;
        const { x, y, zoom } = flowNow.current!.getViewport();
        const bounds = document.querySelector(".react-flow")?.getBoundingClientRect();
        setDragLine({
          x1: start.x * zoom + x + (bounds?.left ?? 0),
          y1: start.y * zoom + y + (bounds?.top ?? 0),
          x2: clientX,
          y2: clientY,
          color,
        });
        return true;
      };
      const finish = (clientX: number, clientY: number) => {
        setDragLine(null);
        if (!passed) return;
        const point = flowNow.current!.screenToFlowPosition({ x: clientX, y: clientY });
        const hit = sceneAt(point, nodesNow.current, nodeId);
        if (!hit) {
          latest.current.onConnectToEmpty?.(nodeId, point);
          return;
        }
        const hitSide = sideOfPoint(measuredBox(hit), point);
        const line = startDragConnection(nodeId, side, hit.id, hitSide);
        addConnection(line.source, line.target, line.sourceHandle, line.targetHandle, "scene_to_scene");
      };
      if (touch) {
        const onMove = (event: TouchEvent) => {
          const point = event.touches[0];
          if (point && move(point.clientX, point.clientY)) event.preventDefault();
        };
        const onEnd = (event: TouchEvent) => {
          document.removeEventListener("touchmove", onMove);
          document.removeEventListener("touchend", onEnd);
          document.removeEventListener("touchcancel", onEnd);
          const point = event.changedTouches[0];
          if (point) finish(point.clientX, point.clientY);
          else setDragLine(null);
        };
        document.addEventListener("touchmove", onMove, { passive: false });
        document.addEventListener("touchend", onEnd);
        document.addEventListener("touchcancel", onEnd);
        return;
      }
      const onMove = (event: MouseEvent) => void move(event.clientX, event.clientY);
      const onUp = (event: MouseEvent) => {
        document.removeEventListener("mousemove", onMove);
        document.removeEventListener("mouseup", onUp);
        finish(event.clientX, event.clientY);
      };
      document.addEventListener("mousemove", onMove);
      document.addEventListener("mouseup", onUp);
    };
    return {
      onStartButtonDrag: (nodeId, side, event) => follow(nodeId, side, event.clientX, event.clientY, false),
      onStartButtonTouchDrag: (nodeId, side, event) => {
        const touch = event.touches[0];
        if (touch) follow(nodeId, side, touch.clientX, touch.clientY, true);
      },
    };
  }, [addConnection, nodesNow]);

  return (
    <StartButtonContext.Provider value={startButtons}>
      <FlowHelperRefs
        flowNow={flowNow}
        screenToFlowRef={props.screenToFlowRef}
        zoomRef={props.zoomRef}
        fitAll={fitAll}
        fitWithNextCards={fitWithNextCards}
      />
      <div
        ref={surfaceRef}
        className="relative h-full w-full"
        onDoubleClick={(event) => {
          if ((event.target as Element).closest?.(".react-flow__node")) return;
          latest.current.onPaneDoubleClick?.(event);
        }}
        onTouchStart={longPress.onTouchStart}
        onTouchMove={longPress.onTouchMove}
        onTouchEnd={longPress.onTouchEnd}
      >
        {/* Cards out of view are not drawn: a project of thousands of scenes pans at a usable pace. */}
        <ReactFlow
          onlyRenderVisibleElements
          nodes={nodes as unknown as Node[]}
          edges={edges as unknown as Edge[]}
          nodeTypes={props.nodeTypes}
          edgeTypes={edgeTypes}
          onNodesChange={onNodesChange}
          onEdgesChange={onEdgesChange}
          onConnect={onConnect}
          onConnectStart={onConnectStart}
          onConnectEnd={onConnectEnd}
          onSelectionChange={onSelectionChange}
          onNodeContextMenu={flowHandlers.onNodeContextMenu}
          onPaneContextMenu={preventDefault}
          onMoveStart={flowHandlers.onMoveStart}
          onMoveEnd={flowHandlers.onMoveEnd}
          onNodeDragStart={flowHandlers.onNodeDragStart}
          onNodeDragStop={flowHandlers.onNodeDragStop}
          onPaneClick={flowHandlers.onPaneClick}
          onDrop={props.onDrop && flowHandlers.onDrop}
          onDragOver={props.onDragOver && flowHandlers.onDragOver}
          connectionRadius={80}
          minZoom={MIN_ZOOM}
          maxZoom={MAX_ZOOM}
          defaultViewport={props.start.viewport}
          fitView
          fitViewOptions={FIT_OPTIONS}
          panOnDrag={PAN_BUTTONS}
          selectionOnDrag
          zoomOnDoubleClick={false}
          deleteKeyCode={props.active === false ? null : DELETE_KEYS}
          multiSelectionKeyCode={MULTI_SELECTION_KEYS}
          snapToGrid={props.snapToGrid ?? false}
          snapGrid={SNAP_GRID}
          proOptions={PRO_OPTIONS}
          style={SURFACE_STYLE}
        >
          <CanvasDots />
          <GuideLines guides={guides} />
        </ReactFlow>
      </div>
      <svg
        className="pointer-events-none fixed inset-0 h-full w-full"
        style={{ zIndex: 9999, visibility: dragLine ? "visible" : "hidden" }}
        data-start-drag-line=""
      >
        {dragLine && (
          <line
            x1={dragLine.x1}
            y1={dragLine.y1}
            x2={dragLine.x2}
            y2={dragLine.y2}
            stroke={dragLine.color}
            strokeWidth={2}
            strokeDasharray="6 4"
            opacity={0.7}
          />
        )}
      </svg>
    </StartButtonContext.Provider>
  );
}

/**
 * Measures the room first, so that the first frame already frames every card by its stored or
 * assumed size. When every card's size is known that view is the fitted view: the cards are then
 * drawn once, at the detail that view gives them, and not first whole at the default zoom; the fit
 * after measuring runs only when some card was measured.
 */
export function FlowSurface(props: FlowSurfaceProps) {
  const room = useRef<HTMLDivElement>(null);
  const { fontScale } = useDisplaySettings();
  const [start, setStart] = useState<SurfaceStart | null>(null);
  const readRef: ReadListener = useRef(null);
  useLayoutEffect(() => {
    const nodes = withKnownSizes(props.initialNodes);
    const width = room.current?.clientWidth ?? 0;
    const height = room.current?.clientHeight ?? 0;
    const viewport = fittedViewport(nodes, width, height);
    if (!viewport || !allSizesKnown(nodes)) {
      setStart({ nodes, viewport: viewport ?? DEFAULT_VIEWPORT, fit: null });
      return;
    }
    setStart({ nodes: withAssumedMeasures(nodes, viewport.zoom, fontScale), viewport, fit: { width, height } });
    // eslint-disable-next-line react-hooks/exhaustive-deps -- the first cards only; later ones arrive as rebuilds.
  }, []);
  const fit = start?.fit;
  const surface = start && (
    <SettledMeasures onRead={readRef}>
      <Surface {...props} start={start} readRef={readRef} />
    </SettledMeasures>
  );
  return (
    <div ref={room} className="relative h-full w-full">
      {start &&
        (fit ? (
          <ReactFlowProvider
            initialNodes={start.nodes as unknown as Node[]}
            initialWidth={fit.width}
            initialHeight={fit.height}
            fitView
            initialFitViewOptions={FIT_OPTIONS}
            initialMinZoom={MIN_ZOOM}
            initialMaxZoom={MAX_ZOOM}
          >
            {surface}
          </ReactFlowProvider>
        ) : (
          <ReactFlowProvider>{surface}</ReactFlowProvider>
        ))}
    </div>
  );
}
