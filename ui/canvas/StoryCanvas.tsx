// The Plan tab's canvas view: draws the project's cards and lines on the flow surface and turns what
// the author does into commands, changing the workspace's project store first. A failed command
// shows a banner and reloads the project. The jobs live beside it in view/: the shared core, notes
// and frames, records made and deleted, drops, the record dialog and the kept choices.
import { useCallback, useLayoutEffect, useMemo, useRef, useState, type ReactNode } from "react";
import type { FullCanvasData } from "../api/records";
import { ConfirmDialog } from "../shared/ConfirmDialog";
import { useProjectData, useProjectStore, type ProjectStore } from "../shared/projectStore";
import { CanvasActionsContext, NO_CANVAS_ACTIONS, type CanvasActions } from "./context/CanvasActionsContext";
import { DisplaySettingsContext } from "./context/DisplaySettingsContext";
import { useCanvasClipboard, type CanvasClipboard } from "./clipboard/useCanvasClipboard";
import { FlowSurface, type PlaceCards, type ZoomControls } from "./flow/FlowSurface";
import {
  buildCanvasEdges,
  buildCanvasNodes,
  buildColorMap,
  connectionsFromEdges,
  splitNodeId,
  toConnectionInputs,
  toPositionInputs,
  type CanvasEdge,
  type CanvasNode,
} from "./model";
import { CanvasContextMenu } from "./menu/CanvasContextMenu";
import { MENU_KINDS, type MenuKind, type MenuRequest } from "./menu/menuRules";
import { QuickEditDialog } from "./menu/QuickEditDialog";
import { CANVAS_NODE_TYPES } from "./nodeTypes";
import { PerspectivePrompt, SplitDialog } from "./scenes/SceneDialogs";
import { useSceneActions } from "./scenes/useSceneActions";
import { useTemplateApplication } from "./templates/useTemplateApplication";
import { OpenRecordDialog, type OpenRecord } from "./view/OpenRecordDialog";
import type { CanvasSidebarHooks, PanelRequest } from "./view/sidebarHooks";
import { useCanvasCore } from "./view/useCanvasCore";
import { useCanvasDrops } from "./view/useCanvasDrops";
import { useCanvasPreferences } from "./view/useCanvasPreferences";
import { openCanvasPlaces } from "./cardPlaces";
import { useCardCommands } from "./view/useCardCommands";
import { useEntityCommands } from "./view/useEntityCommands";

export { BANNER_MS, FAILURE_TEXT } from "./view/useCanvasCore";
export { TOUR_COMPLETE_KEY } from "./view/useCanvasPreferences";
export type { CanvasSidebarHooks, EntityKind, PanelRequest } from "./view/sidebarHooks";

export interface StoryCanvasProps {
  projectId: string;
  isActive?: boolean;
  onOpenInEditorOverride?: (sceneId: string) => void;
  /** The toolbar and sidebar drawn over the canvas. */
  renderSidebar?: (hooks: CanvasSidebarHooks) => ReactNode;
  /** The welcome tour, shown while it has not been completed on this machine. */
  renderTour?: (complete: () => void) => ReactNode;
  /** Shown whenever the tour is not. */
  renderChecklist?: (data: FullCanvasData) => ReactNode;
  /** Scene operations of the cards (titles, summaries, links, duplicates...). */
  sceneActions?: Partial<CanvasActions>;
}

const selectProject = (data: FullCanvasData) => data;

/** Equal for a reader of `fields` only: a change elsewhere in the data keeps what it built. */
function sameFields(fields: readonly (keyof FullCanvasData)[]) {
  return (left: FullCanvasData, right: FullCanvasData) => fields.every((field) => left[field] === right[field]);
}
const COLOR_FIELDS = ["books", "chapters", "scenes", "perspectives"] as const;
const sameColors = sameFields(COLOR_FIELDS);
// The cards do not draw the connections; the lines draw only them, in the colours of their scenes.
const sameCardRecords = sameFields([
  ...COLOR_FIELDS,
  "characters",
  "places",
  "notes",
  "frames",
  "scene_characters",
  "scene_places",
  "perspective_characters",
  "perspective_places",
]);
// The cards on screen keep their live places, so only rows that come or go build cards again: the
// places the surface itself reports into the store change no card.
function sameCardRows(left: FullCanvasData["positions"], right: FullCanvasData["positions"]): boolean {
  if (left === right) return true;
  if (left.length !== right.length) return false;
  return left.every(
    (row, index) => row.entity_type === right[index].entity_type && row.entity_id === right[index].entity_id,
  );
}
const sameCards = (left: FullCanvasData, right: FullCanvasData) =>
  sameCardRecords(left, right) && sameCardRows(left.positions, right.positions);
const sameLines = sameFields([...COLOR_FIELDS, "connections"]);
// Nothing the view draws besides the cards reads the places.
function sameBesidePlaces(left: FullCanvasData, right: FullCanvasData): boolean {
  const fields = Object.keys(left) as (keyof FullCanvasData)[];
  if (fields.length !== Object.keys(right).length) return false;
  return (
    fields.every((field) => field === "positions" || left[field] === right[field]) &&
    sameCardRows(left.positions, right.positions)
  );
}

/** The canvas of the project in the workspace's store. */
export function StoryCanvas(props: StoryCanvasProps) {
  const store = useProjectStore();
  const { projectId } = props;
  // The store holds the card places; those sent but perhaps not stored before the last close join it
  // before the surface first draws: once drawn, the surface keeps the places it shows.
  const [ready, setReady] = useState(false);
  useLayoutEffect(() => {
    openCanvasPlaces(store, projectId);
    setReady(true);
  }, [store, projectId]);
  return ready ? <CanvasView {...props} store={store} /> : null;
}

function CanvasView(props: StoryCanvasProps & { store: ProjectStore }) {
  const { projectId, isActive = true, store } = props;
  const data = useProjectData(selectProject, sameBesidePlaces);
  const { core, banner } = useCanvasCore(projectId, store, isActive);
  const { saves, setData, savePositionsNow, fail, refetch, nodesRef } = core;
  const [shown, setShown] = useState<Map<string, string>>(() => new Map());
  const shownRef = useRef(shown);
  const updateShown = useCallback((change: (value: Map<string, string>) => Map<string, string>) => {
    shownRef.current = change(shownRef.current);
    setShown(shownRef.current);
  }, []);
  const [menu, setMenu] = useState<MenuRequest | null>(null);
  const [quickEdit, setQuickEdit] = useState<string | null>(null);
  const [dialog, setDialog] = useState<OpenRecord | null>(null);
  const [requestPanel, setRequestPanel] = useState<PanelRequest>(null);
  const preferences = useCanvasPreferences(projectId);
  const zoomRef = useRef<ZoomControls | null>(null);
  const placeRef = useRef<PlaceCards | null>(null);
  const clipboardRef = useRef<CanvasClipboard | null>(null);
  const latest = useRef(props);
  latest.current = props;

  const cards = useCardCommands(core);
  const entities = useEntityCommands(core, clipboardRef, setRequestPanel);
  const drops = useCanvasDrops(core, cards);
  const { createNoteCard, createFrameCard, onCreateNote, applyNoteUpdate, applyFrameUpdate } = cards;
  const { deleteNow, onDeleteNodes } = entities;

  const colorData = useProjectData(selectProject, sameColors);
  const colorMap = useMemo(() => buildColorMap(colorData), [colorData]);
  const cardData = useProjectData(selectProject, sameCards);
  const nodes = useMemo(() => buildCanvasNodes(cardData, shown, colorMap), [cardData, shown, colorMap]);
  const lineData = useProjectData(selectProject, sameLines);
  const edges = useMemo(() => buildCanvasEdges(lineData, colorMap), [lineData, colorMap]);

  const onLayoutChanged = useCallback(
    (read: () => CanvasNode[]) => saves.reportLayout(() => toPositionInputs(read())),
    [saves],
  );
  const onEdgesChanged = useCallback(
    (live: CanvasEdge[]) => {
      setData((current) => ({ ...current, connections: connectionsFromEdges(live, projectId) }));
      saves.saveConnections(toConnectionInputs(live));
    },
    [projectId, saves, setData],
  );

  const closeDialog = useCallback(() => setDialog(null), []);
  const afterSave = useCallback(
    async (panel: PanelRequest) => {
      setDialog(null);
      await refetch();
      if (panel) setRequestPanel(panel);
    },
    [refetch],
  );

  const fitWithNextCards = useCallback(() => zoomRef.current?.fitViewWithNextCards(), []);
  const onApplyTemplate = useTemplateApplication({
    projectId,
    nodesRef,
    data: core.data,
    saves,
    setData,
    showBanner: core.showBanner,
    fitWithNextCards,
  });

  const openInEditor = useCallback((sceneId: string) => latest.current.onOpenInEditorOverride?.(sceneId), []);

  const sceneOps = useSceneActions({
    projectId,
    data: core.data,
    setData,
    liveNodes: () => nodesRef.current,
    liveBox: core.liveBox,
    cancelPositionSave: core.cancelPositionSave,
    savePositionsNow,
    saveConnectionsNow: core.saveConnectionsNow,
    connectionsSettled: saves.connectionsSettled,
    fail,
    refetch,
    shown,
    setShown: updateShown,
    openInEditor,
    pending: core.pending,
  });

  const clipboard = useCanvasClipboard({
    active: isActive,
    data: core.data,
    setData,
    liveNodes: () => nodesRef.current,
    cancelPositionSave: core.cancelPositionSave,
    savePositionsNow,
    saveConnectionsNow: core.saveConnectionsNow,
    deleteCards: deleteNow,
    createNote: (fields, box, failureText, temporaryId) => createNoteCard(fields, box, failureText, temporaryId, true),
    createFrame: (fields, box, failureText, temporaryId) =>
      createFrameCard(fields, box, failureText, temporaryId, true),
    createSceneCard: sceneOps.createSceneCard,
    placeCards: (boxes) => placeRef.current?.(boxes),
  });
  clipboardRef.current = clipboard;

  const openMenu = useCallback((point: { clientX: number; clientY: number }, nodeId: string, kind: string) => {
    if (!(MENU_KINDS as readonly string[]).includes(kind)) return;
    setMenu({ x: point.clientX, y: point.clientY, nodeId, nodeType: kind as MenuKind });
  }, []);

  const onEditNode = (nodeId: string) => {
    const { kind, id } = splitNodeId(nodeId);
    if (kind === "character") setDialog({ kind: "character", id });
    else if (kind === "place") setDialog({ kind: "place", id });
    else setQuickEdit(nodeId);
  };

  const actions = useMemo<CanvasActions>(
    () => ({
      ...NO_CANVAS_ACTIONS,
      onOpenInEditor: openInEditor,
      ...sceneOps.actions,
      ...props.sceneActions,
      onUndoCapture: () => clipboardRef.current?.pushUndo({ action: "move" }),
      onUpdateNote: (noteId, fields) => applyNoteUpdate({ noteId, ...fields }),
      onUpdateFrame: (frameId, fields) => applyFrameUpdate({ frameId, ...fields }),
    }),
    [openInEditor, sceneOps.actions, props.sceneActions, applyNoteUpdate, applyFrameUpdate],
  );

  const hooks: CanvasSidebarHooks = {
    data,
    onCreateEntity: entities.onCreateEntity,
    onOpenInEditor: openInEditor,
    onOpenCharacterModal: (id) => setDialog({ kind: "character", id: id ?? null }),
    onOpenPlaceModal: (id) => setDialog({ kind: "place", id: id ?? null }),
    onOpenBookModal: (bookId) => setDialog({ kind: "book", bookId }),
    onOpenChapterModal: (bookId, chapterId) => setDialog({ kind: "chapter", bookId, chapterId }),
    onOpenSceneModal: (bookId, chapterId, sceneId) => setDialog({ kind: "scene", bookId, chapterId, sceneId }),
    onCreateNote,
    onCreateFrame: cards.onCreateFrame,
    onZoomIn: () => zoomRef.current?.zoomIn(),
    onZoomOut: () => zoomRef.current?.zoomOut(),
    onFitView: () => zoomRef.current?.fitView(),
    snapToGrid: preferences.snapToGrid,
    onSnapToGridChange: preferences.onSnapToGridChange,
    displaySettings: preferences.display,
    onDisplaySettingsChange: preferences.onDisplaySettingsChange,
    onDeleteCharacter: entities.onDeleteCharacter,
    onDeletePlace: entities.onDeletePlace,
    requestPanel,
    onRequestPanelHandled: () => setRequestPanel(null),
    onDeleteNodes,
    onContextMenu: openMenu,
    onReparent: sceneOps.onReparent,
    onReorderScenes: sceneOps.onReorderScenes,
    refetch,
    updateData: setData,
    liveNodes: () => nodesRef.current,
    savePositionsNow,
    saveConnections: (list) => saves.saveConnections(toConnectionInputs(list)),
    showFailure: fail,
    onApplyTemplate,
  };

  return (
    <DisplaySettingsContext.Provider value={preferences.display}>
      <CanvasActionsContext.Provider value={actions}>
        <div ref={core.surfaceRef} className="relative h-full w-full" data-story-canvas="">
          <FlowSurface
            initialNodes={nodes}
            initialEdges={edges}
            nodeTypes={CANVAS_NODE_TYPES}
            onLayoutChanged={onLayoutChanged}
            onCardsRebuilt={saves.renewReport}
            onEdgesChanged={onEdgesChanged}
            onDrop={drops.onDrop}
            onDragOver={drops.onDragOver}
            onValidateConnection={() => true}
            onDeleteNodes={onDeleteNodes}
            onNodeContextMenu={(event, node) => openMenu(event, node.id, splitNodeId(node.id).kind)}
            onNewConnection={sceneOps.onNewConnection}
            onConnectToEmpty={sceneOps.onConnectToEmpty}
            onSelectionChanged={clipboard.handleSelectionChanged}
            onPaneClickCapture={clipboard.handlePaneClick}
            placeRef={placeRef}
            onPaneDoubleClick={() => onCreateNote("yellow")}
            onUndoCapture={actions.onUndoCapture}
            snapToGrid={preferences.snapToGrid}
            active={isActive}
            nodesRef={nodesRef}
            screenToFlowRef={core.screenToFlowRef}
            zoomRef={zoomRef}
          />
          {props.renderSidebar?.(hooks)}
          {preferences.tourVisible ? props.renderTour?.(preferences.completeTour) : props.renderChecklist?.(data)}
          {banner && (
            <div
              role="status"
              className="fixed bottom-6 left-1/2 z-[60] -translate-x-1/2 rounded-md bg-charcoal px-4 py-2 text-sm text-white shadow-lg"
            >
              {banner}
            </div>
          )}
        </div>
        <CanvasContextMenu
          menu={menu}
          data={data}
          onClose={() => setMenu(null)}
          onEditNode={onEditNode}
          onDeleteNode={(nodeId) => onDeleteNodes([nodeId])}
          onReparent={sceneOps.onReparent}
          onToggleCharacter={(sceneId, characterId, add) =>
            sceneOps.toggleSceneLink("character", sceneId, characterId, add)
          }
          onTogglePlace={(sceneId, placeId, add) => sceneOps.toggleSceneLink("place", sceneId, placeId, add)}
          onAddChild={sceneOps.onAddChild}
          onOpenInEditor={actions.onOpenInEditor}
          onAddPerspective={sceneOps.addPerspective}
          onSplitScene={sceneOps.requestSplit}
          onMergeScene={sceneOps.mergeScene}
        />
        {quickEdit && (
          <QuickEditDialog
            nodeId={quickEdit}
            data={data}
            projectId={projectId}
            activePerspectiveId={shown.get(splitNodeId(quickEdit).id) ?? null}
            onClose={() => setQuickEdit(null)}
            onSaved={async () => {
              await refetch();
              setQuickEdit(null);
            }}
          />
        )}
        <ConfirmDialog
          open={entities.question !== null}
          title={entities.question?.title ?? ""}
          message={entities.question?.message ?? ""}
          onCancel={() => entities.answerQuestion(false)}
          onConfirm={() => entities.answerQuestion(true)}
        />
        {sceneOps.offer && (
          <PerspectivePrompt
            offer={sceneOps.offer}
            onClose={sceneOps.closeOffer}
            onAdd={(offer) => sceneOps.addPerspective(offer.sceneId, offer.bookId, offer.chapterId)}
          />
        )}
        {sceneOps.splitting && data.scenes.some((scene) => scene.id === sceneOps.splitting) && (
          <SplitDialog
            scene={data.scenes.find((scene) => scene.id === sceneOps.splitting)!}
            onClose={sceneOps.closeSplit}
            onSplit={(index) => sceneOps.split(sceneOps.splitting!, index)}
          />
        )}
        {dialog && (
          <OpenRecordDialog
            projectId={projectId}
            record={dialog}
            data={data}
            onClose={closeDialog}
            onSaved={afterSave}
          />
        )}
      </CanvasActionsContext.Provider>
    </DisplaySettingsContext.Provider>
  );
}
