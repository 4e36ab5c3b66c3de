// The Plan tab's canvas view: draws the project's cards and lines on the flow surface and turns what
// the author does into commands, changing the workspace's project store first. A failed command
// shows a banner and reloads the project.
import {
  useCallback,
  useEffect,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  type DragEvent,
  type ReactNode,
} from "react";
import {
  createBook,
  createChapter,
  createCharacter,
  createFrame,
  createNote,
  createPlace,
  createScene,
  deleteBook,
  deleteChapter,
  deleteCharacter,
  deleteFrame,
  deleteNote,
  deletePlace,
  deleteScene,
  fetchCanvasData,
} from "../api";
import type { Frame, FullCanvasData, Note } from "../api/records";
import { CharacterModal, PlaceModal } from "../shared/bible";
import { newUuid } from "../shared/newUuid";
import { ConfirmDialog } from "../shared/ConfirmDialog";
import { useProjectData, useProjectStore, type ProjectStore } from "../shared/projectStore";
import { useRecordDialogs } from "../shared/recordDialogs";
import { registerPendingFlush } from "../api/pageSaves";
import { readCreateDrop, readEntityDrop, readFrameUpdate, readNoteUpdate } from "./canvasInput";
import { CanvasActionsContext, NO_CANVAS_ACTIONS, type CanvasActions } from "./context/CanvasActionsContext";
import {
  DisplaySettingsContext,
  readDisplaySettings,
  writeDisplaySettings,
  type DisplaySettings,
} from "./context/DisplaySettingsContext";
import { useCanvasClipboard, type CanvasClipboard, type CreatedCard } from "./clipboard/useCanvasClipboard";
import { FlowSurface, type PlaceCards, type ScreenToFlow, type ZoomControls } from "./flow/FlowSurface";
import {
  addFrameRecord,
  addNoteRecord,
  applyCachedPositions,
  buildCanvasEdges,
  buildCanvasNodes,
  buildColorMap,
  clearCachedPositions,
  connectionsFromEdges,
  mergeLivePositions,
  patchFrame,
  patchNote,
  removeBookRecords,
  removeCardPosition,
  removeChapterRecords,
  removeFrameRecord,
  removeNoteRecord,
  removeSceneRecords,
  replaceFrameId,
  replaceNoteId,
  splitNodeId,
  toConnectionInputs,
  toPositionInputs,
  type Box,
  type CanvasEdge,
  type CanvasNode,
  type SavedPosition,
  isTemporaryId,
} from "./model";
import { CanvasContextMenu } from "./menu/CanvasContextMenu";
import { deletionQuestion, MENU_KINDS, type MenuKind, type MenuRequest } from "./menu/menuRules";
import { QuickEditDialog } from "./menu/QuickEditDialog";
import { CANVAS_NODE_TYPES } from "./nodeTypes";
import { FRAME_UPDATE_EVENT } from "./nodes/FrameNode";
import { NOTE_UPDATE_EVENT } from "./nodes/StickyNoteNode";
import { flushCardTexts } from "./richText/cardFlush";
import { createPendingIds } from "./scenes/pendingIds";
import { PerspectivePrompt, SplitDialog } from "./scenes/SceneDialogs";
import { useSceneActions } from "./scenes/useSceneActions";
import type { StoryTemplate } from "./templates/storyTemplates";
import { useTemplateApplication } from "./templates/useTemplateApplication";
import { useCanvasSaves, type CanvasSaves } from "./useCanvasSaves";

export const FAILURE_TEXT = "Action failed — reverting";
export const BANNER_MS = 3000;
export const TOUR_COMPLETE_KEY = "quorvel:canvas-tutorial-complete";
const CREATE_DRAG_TYPE = "application/quorvel-create";
const ENTITY_DRAG_TYPE = "application/quorvel-entity";
const NOTE_BOX = { width: 180, height: 180 };

type NoteSeed = Pick<Note, "title" | "content" | "color" | "tags">;
type FrameSeed = Pick<Frame, "title" | "color">;

type Stamped<Seed> = Seed & { id: string; project_id: string; created_at: string; updated_at: string };

/** What differs between making a sticky note and making a frame. */
interface CardKind<Seed> {
  entity: "note" | "frame";
  add: (data: FullCanvasData, record: Stamped<Seed>, box: Box) => FullCanvasData;
  create: (projectId: string, fields: Seed) => Promise<string | undefined>;
  remove: (projectId: string, id: string) => Promise<unknown>;
  replaceId: (data: FullCanvasData, temporaryId: string, storedId: string) => FullCanvasData;
  forget: (saves: CanvasSaves, temporaryId: string) => void;
  rename: (saves: CanvasSaves, temporaryId: string, storedId: string) => void;
}

const NOTE_CARD: CardKind<NoteSeed> = {
  entity: "note",
  add: addNoteRecord,
  create: async (projectId, fields) =>
    (await createNote(projectId, { title: fields.title, content: fields.content, color: fields.color })).note?.id,
  remove: deleteNote,
  replaceId: replaceNoteId,
  forget: (saves, id) => saves.forgetNote(id),
  rename: (saves, from, to) => saves.renameNote(from, to),
};

const FRAME_CARD: CardKind<FrameSeed> = {
  entity: "frame",
  add: addFrameRecord,
  create: async (projectId, fields) =>
    (await createFrame(projectId, { title: fields.title, color: fields.color })).frame?.id,
  remove: deleteFrame,
  replaceId: replaceFrameId,
  forget: (saves, id) => saves.forgetFrame(id),
  rename: (saves, from, to) => saves.renameFrame(from, to),
};

export type EntityKind = "books" | "chapters" | "scenes" | "characters" | "places";
export type PanelRequest = "characters" | "places" | "tree" | null;

/** What the sidebar (built on top of this view) is handed. */
export interface CanvasSidebarHooks {
  data: FullCanvasData;
  onCreateEntity: (kind: EntityKind, name: string, parentId?: string) => Promise<void>;
  onOpenInEditor: (sceneId: string) => void;
  onOpenCharacterModal: (characterId?: string) => void;
  onOpenPlaceModal: (placeId?: string) => void;
  onOpenBookModal: (bookId: string) => void;
  onOpenChapterModal: (bookId: string, chapterId: string) => void;
  onOpenSceneModal: (bookId: string, chapterId: string, sceneId: string) => void;
  onCreateNote: (color?: string) => void;
  onCreateFrame: (size?: { width: number; height: number }) => void;
  onZoomIn: () => void;
  onZoomOut: () => void;
  onFitView: () => void;
  snapToGrid: boolean;
  onSnapToGridChange: (on: boolean) => void;
  displaySettings: DisplaySettings;
  onDisplaySettingsChange: (settings: DisplaySettings) => void;
  onDeleteCharacter: (characterId: string) => void;
  onDeletePlace: (placeId: string) => void;
  requestPanel: PanelRequest;
  onRequestPanelHandled: () => void;
  /** Removes cards or tree items as the delete items of the menus do, asking first where much would go. */
  onDeleteNodes: (nodeIds: string[]) => void;
  /** Opens the context menu of a Story Tree row. */
  onContextMenu: (point: { clientX: number; clientY: number }, rowKey: string, kind: string) => void;
  onReparent: (rowKey: string, kind: string, targetRowKey: string) => void;
  onReorderScenes: (chapterId: string, sceneIds: string[]) => void;
  refetch: () => Promise<void>;
  /** For the actions built on top of the view: its data, its queued saves and its failure path. */
  updateData: (change: (data: FullCanvasData) => FullCanvasData) => void;
  liveNodes: () => CanvasNode[];
  /** Sends the whole live layout now, with `extra` entries added. */
  savePositionsNow: (extra?: SavedPosition[]) => void;
  saveConnections: (edges: CanvasEdge[]) => void;
  showFailure: () => void;
  /** Applies a story template; resolves when it has ended, successfully or not. */
  onApplyTemplate: (template: StoryTemplate) => Promise<void>;
}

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

function snapKey(projectId: string): string {
  return `quorvel:snap:${projectId}`;
}

function readFlag(key: string): string | null {
  try {
    return localStorage.getItem(key);
  } catch {
    return null;
  }
}

function writeFlag(key: string, value: string): void {
  try {
    localStorage.setItem(key, value);
  } catch {
    // Storage refused: the choice lasts for this session.
  }
}

type Dialog =
  | { kind: "character"; id: string | null }
  | { kind: "place"; id: string | null }
  | { kind: "book"; bookId: string }
  | { kind: "chapter"; bookId: string; chapterId: string }
  | { kind: "scene"; bookId: string; chapterId: string; sceneId: string }
  | null;

const selectProject = (data: FullCanvasData) => data;

/** The canvas of the project in the workspace's store. */
export function StoryCanvas(props: StoryCanvasProps) {
  const store = useProjectStore();
  const { projectId } = props;
  // Places sent but perhaps not stored before the last close join the data before the surface first
  // draws: once drawn, the surface keeps the places it shows.
  const [ready, setReady] = useState(false);
  useLayoutEffect(() => {
    store.setState((current) => applyCachedPositions(current, projectId));
    setReady(true);
  }, [store, projectId]);
  return ready ? <CanvasView {...props} store={store} /> : null;
}

function CanvasView(props: StoryCanvasProps & { store: ProjectStore }) {
  const { projectId, isActive = true, store } = props;
  const data = useProjectData(selectProject);
  const setData = store.setState;
  const [shown, setShown] = useState<Map<string, string>>(() => new Map());
  const shownRef = useRef(shown);
  const updateShown = useCallback((change: (value: Map<string, string>) => Map<string, string>) => {
    shownRef.current = change(shownRef.current);
    setShown(shownRef.current);
  }, []);
  const [menu, setMenu] = useState<MenuRequest | null>(null);
  const [quickEdit, setQuickEdit] = useState<string | null>(null);
  const [confirmDelete, setConfirmDelete] = useState<{ nodeIds: string[]; title: string; message: string } | null>(
    null,
  );
  const [pending] = useState(createPendingIds);
  const [banner, setBanner] = useState<string | null>(null);
  const [dialog, setDialog] = useState<Dialog>(null);
  // Book, chapter and scene dialogs belong to other screens; the workspace hands them down.
  const records = useRecordDialogs();
  const [requestPanel, setRequestPanel] = useState<PanelRequest>(null);
  const [snapToGrid, setSnapToGrid] = useState(() => readFlag(snapKey(projectId)) === "true");
  const [display, setDisplay] = useState<DisplaySettings>(() => readDisplaySettings(projectId));
  const [tourVisible, setTourVisible] = useState(() => !readFlag(TOUR_COMPLETE_KEY));
  const nodesRef = useRef<CanvasNode[]>([]);
  const saveTimerRef = useRef<ReturnType<typeof setTimeout> | null>(null);
  const screenToFlowRef = useRef<ScreenToFlow | null>(null);
  const zoomRef = useRef<ZoomControls | null>(null);
  const placeRef = useRef<PlaceCards | null>(null);
  const clipboardRef = useRef<CanvasClipboard | null>(null);
  const surfaceRef = useRef<HTMLDivElement>(null);
  const bannerTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const latest = useRef(props);
  latest.current = props;

  const refetch = useCallback(async () => {
    clearCachedPositions(projectId);
    try {
      setData(await fetchCanvasData(projectId));
    } catch (error) {
      console.error("Failed to reload the canvas:", error);
    }
  }, [projectId]);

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
      fetchCanvasData(projectId).then(setData, (error) => console.warn("Failed to refresh the canvas:", error));
    }
    wasActive.current = isActive;
  }, [isActive, projectId]);

  const colorMap = useMemo(() => buildColorMap(data), [data.books, data.chapters, data.scenes, data.perspectives]);
  const nodes = useMemo(
    () => buildCanvasNodes(data, shown, colorMap),
    [
      colorMap,
      data.characters,
      data.places,
      data.notes,
      data.frames,
      data.positions,
      data.scene_characters,
      data.scene_places,
      data.perspective_characters,
      data.perspective_places,
      shown,
    ],
  );
  const edges = useMemo(() => buildCanvasEdges(data, colorMap), [data.connections, colorMap]);

  const livePositions = (): SavedPosition[] => toPositionInputs(nodesRef.current);

  /** Sends the whole live layout now (plus extra entries), instead of the surface's waiting report. */
  const savePositionsNow = useCallback(
    (extra: SavedPosition[] = [], without: ReadonlySet<string> = new Set()) => {
      if (saveTimerRef.current !== null) {
        clearTimeout(saveTimerRef.current);
        saveTimerRef.current = null;
      }
      const list = toPositionInputs(nodesRef.current.filter((node) => !without.has(node.id)));
      const keys = new Set(list.map((entry) => `${entry.entity_type}:${entry.entity_id}`));
      saves.savePositions([...list, ...extra.filter((entry) => !keys.has(`${entry.entity_type}:${entry.entity_id}`))]);
    },
    [saves],
  );

  const onNodesChanged = useCallback((live: CanvasNode[]) => saves.savePositions(toPositionInputs(live)), [saves]);

  const onEdgesChanged = useCallback(
    (live: CanvasEdge[]) => {
      setData((current) => ({ ...current, connections: connectionsFromEdges(live, projectId) }));
      saves.saveConnections(toConnectionInputs(live));
    },
    [projectId, saves],
  );

  const visibleCentre = (): { x: number; y: number } => {
    const element = surfaceRef.current;
    const convert = screenToFlowRef.current;
    if (!element || !convert) return { x: 200, y: 200 };
    const bounds = element.getBoundingClientRect();
    if (bounds.width === 0 && bounds.height === 0) return { x: 200, y: 200 };
    return convert({ x: bounds.left + bounds.width / 2, y: bounds.top + bounds.height / 2 });
  };

  /** The place of a temporary card as it stands now, else where it was put. */
  const liveBox = (nodeId: string, box: Box): Box => {
    const node = nodesRef.current.find((item) => item.id === nodeId);
    if (!node) return box;
    const [entry] = toPositionInputs([{ ...node, id: `${splitNodeId(nodeId).kind}:live` }]);
    return entry ? { x: entry.x, y: entry.y, width: entry.width, height: entry.height } : box;
  };

  /**
   * Shows a temporary note or frame at once and stores it. Resolves the stored id, or null when the create
   * failed (banner and reload; a `quiet` failure reloads only) or the card was deleted meanwhile.
   */
  const createCard = useCallback(
    <Seed,>(
      kind: CardKind<Seed>,
      fields: Seed,
      box: Box,
      failureText: string,
      temporaryId: string,
      quiet: boolean,
    ): CreatedCard => {
      const now = new Date().toISOString();
      pending.expect(temporaryId);
      setData((current) =>
        kind.add(
          mergeLivePositions(current, livePositions()),
          { id: temporaryId, project_id: projectId, ...fields, created_at: now, updated_at: now },
          box,
        ),
      );
      const stored = (async () => {
        try {
          const storedId = await kind.create(projectId, fields);
          if (!storedId) throw new Error(`the new ${kind.entity} has no id`);
          if (pending.takeDiscarded(temporaryId)) {
            kind.forget(saves, temporaryId);
            pending.settle(temporaryId, null);
            await kind.remove(projectId, storedId);
            return null;
          }
          const placed = liveBox(`${kind.entity}:${temporaryId}`, box);
          setData((current) => kind.replaceId(current, temporaryId, storedId));
          kind.rename(saves, temporaryId, storedId);
          pending.settle(temporaryId, storedId);
          savePositionsNow([{ entity_type: kind.entity, entity_id: storedId, ...placed, collapsed: false }]);
          return storedId;
        } catch (error) {
          pending.settle(temporaryId, null);
          console.error(failureText, error);
          if (quiet) void refetch();
          else fail();
          return null;
        }
      })();
      return { temporaryId, stored };
    },
    [projectId, saves, savePositionsNow, fail, refetch, pending],
  );
  const createNoteCard = useCallback(
    (fields: NoteSeed, box: Box, failureText: string, temporaryId = `temp-${newUuid()}`, quiet = false) =>
      createCard(NOTE_CARD, fields, box, failureText, temporaryId, quiet),
    [createCard],
  );
  const createFrameCard = useCallback(
    (fields: FrameSeed, box: Box, failureText: string, temporaryId = `temp-${newUuid()}`, quiet = false) =>
      createCard(FRAME_CARD, fields, box, failureText, temporaryId, quiet),
    [createCard],
  );

  const createNoteAt = (corner: { x: number; y: number }, color: string, failureText: string) =>
    createNoteCard({ title: "", content: "", tags: [], color }, { ...corner, ...NOTE_BOX }, failureText);
  const createFrameAt = (corner: { x: number; y: number }, size: { width: number; height: number }) =>
    createFrameCard({ title: "Untitled", color: "teal" }, { ...corner, ...size }, "Failed to create frame:");

  const onCreateNote = useCallback(
    (color?: string) => void createNoteAt(visibleCentre(), color ?? "yellow", "Failed to create sticky note:"),
    [createNoteCard],
  );
  const onCreateFrame = useCallback(
    (size?: { width: number; height: number }) => {
      const chosen = size ?? { width: 600, height: 400 };
      const centre = visibleCentre();
      void createFrameAt({ x: centre.x - chosen.width / 2, y: centre.y - chosen.height / 2 }, chosen);
    },
    [createFrameCard],
  );

  const applyNoteUpdate = useCallback(
    (detail: unknown) => {
      const update = readNoteUpdate(detail, new Set(store.getState().notes.map((note) => note.id)));
      if (!update) return;
      setData((current) => patchNote(current, update.noteId, update.fields));
      saves.updateNote(update.noteId, update.fields);
    },
    [saves],
  );

  const applyFrameUpdate = useCallback(
    (detail: unknown) => {
      const update = readFrameUpdate(detail, new Set(store.getState().frames.map((frame) => frame.id)));
      if (!update) return;
      setData((current) => patchFrame(current, update.frameId, update.fields));
      saves.updateFrame(update.frameId, update.fields);
    },
    [saves],
  );

  useEffect(() => {
    const onNote = (event: Event) => applyNoteUpdate((event as CustomEvent).detail);
    const onFrame = (event: Event) => applyFrameUpdate((event as CustomEvent).detail);
    window.addEventListener(NOTE_UPDATE_EVENT, onNote);
    window.addEventListener(FRAME_UPDATE_EVENT, onFrame);
    return () => {
      window.removeEventListener(NOTE_UPDATE_EVENT, onNote);
      window.removeEventListener(FRAME_UPDATE_EVENT, onFrame);
    };
  }, [applyNoteUpdate, applyFrameUpdate]);

  // Closing the window sends the card texts and the layout still waiting, and waits for them.
  useEffect(
    () =>
      registerPendingFlush(async () => {
        flushCardTexts();
        if (saveTimerRef.current !== null) savePositionsNow();
        return saves.flush();
      }),
    [saves, savePositionsNow],
  );

  const run = (command: Promise<unknown>) => {
    command.catch((error) => {
      console.error("Canvas command failed:", error);
      fail();
    });
  };

  const deleteNow = useCallback(
    (nodeIds: string[], remember = true) => {
      // A scene's delete waits until its undo has read what it puts back.
      const undoReady = remember ? clipboardRef.current?.pushUndo({ action: "delete", deletedNodeIds: nodeIds }) : null;
      const removedCards = new Set<string>();
      for (const nodeId of nodeIds) {
        const { kind, id } = splitNodeId(nodeId);
        const current = store.getState();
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
          run(Promise.resolve(undoReady).then(() => deleteScene(projectId, bookId, scene.chapter_id, id)));
        } else if (kind === "chapter") {
          const chapter = current.chapters.find((item) => item.id === id);
          setData((value) => removeChapterRecords(value, id));
          run(deleteChapter(projectId, chapter?.book_id ?? "", id));
        } else if (kind === "book") {
          setData((value) => removeBookRecords(value, id));
          run(deleteBook(projectId, id));
        } else if (kind === "note") {
          setData((value) => removeNoteRecord(value, id));
          saves.forgetNote(id);
          if (isTemporaryId(id)) pending.discard(id);
          else run(deleteNote(projectId, id));
        } else if (kind === "frame") {
          setData((value) => removeFrameRecord(value, id));
          saves.forgetFrame(id);
          if (isTemporaryId(id)) pending.discard(id);
          else run(deleteFrame(projectId, id));
        } else if (kind === "character" || kind === "place") {
          setData((value) => removeCardPosition(value, kind, id));
          removedCards.add(nodeId);
        }
      }
      // A card taken off the canvas leaves the stored layout now, not at some later save.
      if (removedCards.size > 0) savePositionsNow([], removedCards);
    },
    [projectId, saves, savePositionsNow, fail, pending],
  );

  const onDeleteCharacter = useCallback(
    (characterId: string) => {
      setData((value) => ({
        ...removeCardPosition(value, "character", characterId),
        characters: value.characters.filter((item) => item.id !== characterId),
        scene_characters: value.scene_characters.filter((link) => link.character_id !== characterId),
      }));
      deleteCharacter(projectId, characterId).catch(() => void refetch());
    },
    [projectId, refetch],
  );

  const onDeletePlace = useCallback(
    (placeId: string) => {
      setData((value) => ({
        ...removeCardPosition(value, "place", placeId),
        places: value.places.filter((item) => item.id !== placeId),
        scene_places: value.scene_places.filter((link) => link.place_id !== placeId),
      }));
      deletePlace(projectId, placeId).catch(() => void refetch());
    },
    [projectId, refetch],
  );

  const onCreateEntity = useCallback(
    async (kind: EntityKind, name: string, parentId?: string) => {
      try {
        const current = store.getState();
        if (kind === "characters") {
          const { character } = await createCharacter(projectId, { name });
          setData((value) => ({ ...value, characters: [...value.characters, character] }));
          setRequestPanel("characters");
        } else if (kind === "places") {
          const { place } = await createPlace(projectId, { name });
          setData((value) => ({ ...value, places: [...value.places, place] }));
          setRequestPanel("places");
        } else if (kind === "books") {
          const { book } = await createBook(projectId, { title: name });
          setData((value) => ({ ...value, books: [...value.books, book] }));
          setRequestPanel("tree");
        } else if (kind === "chapters") {
          const bookId = parentId ?? current.books[0]?.id;
          if (!bookId) return;
          const { chapter } = await createChapter(projectId, bookId, { title: name });
          setData((value) => ({ ...value, chapters: [...value.chapters, chapter] }));
          setRequestPanel("tree");
        } else {
          const chapter = parentId ? current.chapters.find((item) => item.id === parentId) : current.chapters[0];
          const chapterId = parentId ?? chapter?.id;
          const bookId = chapter?.book_id ?? current.books[0]?.id;
          if (!chapterId || !bookId) return;
          const { scene } = await createScene(projectId, bookId, chapterId, { title: name });
          setData((value) => ({ ...value, scenes: [...value.scenes, scene] }));
          setRequestPanel("tree");
        }
      } catch (error) {
        console.error("Failed to create entity:", error);
      }
    },
    [projectId],
  );

  const onDragOver = useCallback((event: DragEvent) => {
    event.preventDefault();
    event.dataTransfer.dropEffect = Array.from(event.dataTransfer.types).includes(CREATE_DRAG_TYPE) ? "copy" : "move";
  }, []);

  const dropPoint = (event: DragEvent) => {
    const convert = screenToFlowRef.current;
    if (convert) return convert({ x: event.clientX, y: event.clientY });
    const bounds = surfaceRef.current?.getBoundingClientRect();
    return { x: event.clientX - (bounds?.left ?? 0), y: event.clientY - (bounds?.top ?? 0) };
  };

  const onDrop = useCallback(
    (event: DragEvent) => {
      event.preventDefault();
      const types = Array.from(event.dataTransfer.types);
      if (types.includes(CREATE_DRAG_TYPE)) {
        const drop = readCreateDrop(event.dataTransfer.getData(CREATE_DRAG_TYPE));
        if (!drop) return;
        const point = dropPoint(event);
        if (drop.createType === "note") void createNoteAt(point, drop.color, "Failed to create note:");
        else void createFrameAt(point, { width: drop.width, height: drop.height });
        return;
      }
      if (!types.includes(ENTITY_DRAG_TYPE)) return;
      const drop = readEntityDrop(event.dataTransfer.getData(ENTITY_DRAG_TYPE), store.getState());
      if (!drop) return;
      const nodeId = `${drop.entityType}:${drop.entityId}`;
      if (nodesRef.current.some((node) => node.id === nodeId)) return;
      const point = dropPoint(event);
      savePositionsNow([
        {
          entity_type: drop.entityType,
          entity_id: drop.entityId,
          x: point.x,
          y: point.y,
          width: 220,
          height: 100,
          collapsed: false,
        },
      ]);
      void saves.positionsSettled().then(async () => {
        try {
          setData(await fetchCanvasData(projectId));
        } catch (error) {
          console.error("Failed to place the card:", error);
        }
      });
    },
    [createNoteAt, createFrameAt, savePositionsNow, saves, projectId],
  );

  const closeDialog = useCallback(() => setDialog(null), []);
  const savedThen = (panel: PanelRequest) => async () => {
    setDialog(null);
    await refetch();
    if (panel) setRequestPanel(panel);
  };

  const onSnapToGridChange = useCallback(
    (on: boolean) => {
      setSnapToGrid(on);
      writeFlag(snapKey(projectId), on ? "true" : "false");
    },
    [projectId],
  );

  const onDisplaySettingsChange = useCallback(
    (settings: DisplaySettings) => {
      setDisplay(settings);
      writeDisplaySettings(projectId, settings);
    },
    [projectId],
  );

  const completeTour = useCallback(() => {
    setTourVisible(false);
    writeFlag(TOUR_COMPLETE_KEY, "1");
  }, []);

  const onApplyTemplate = useTemplateApplication({
    projectId,
    nodesRef,
    data: store.getState,
    saveTimerRef,
    saves,
    setData,
    showBanner,
  });

  const openInEditor = useCallback((sceneId: string) => latest.current.onOpenInEditorOverride?.(sceneId), []);

  /** Deletes at once, or first asks when a book, chapter or scene of substance would go. */
  const onDeleteNodes = useCallback(
    (nodeIds: string[]) => {
      const question = deletionQuestion(store.getState(), nodeIds);
      if (question) setConfirmDelete({ nodeIds, ...question });
      else deleteNow(nodeIds);
    },
    [deleteNow],
  );

  const sceneOps = useSceneActions({
    projectId,
    data: store.getState,
    setData,
    liveNodes: () => nodesRef.current,
    liveBox,
    cancelPositionSave: () => {
      if (saveTimerRef.current !== null) clearTimeout(saveTimerRef.current);
      saveTimerRef.current = null;
    },
    savePositionsNow,
    saveConnectionsNow: () => saves.saveConnections(toConnectionInputs(buildCanvasEdges(store.getState()))),
    connectionsSettled: saves.connectionsSettled,
    fail,
    refetch,
    shown,
    setShown: updateShown,
    openInEditor,
    pending,
  });

  const clipboard = useCanvasClipboard({
    active: isActive,
    data: store.getState,
    setData,
    liveNodes: () => nodesRef.current,
    cancelPositionSave: () => {
      if (saveTimerRef.current !== null) clearTimeout(saveTimerRef.current);
      saveTimerRef.current = null;
    },
    savePositionsNow,
    saveConnectionsNow: () => saves.saveConnections(toConnectionInputs(buildCanvasEdges(store.getState()))),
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
    onCreateEntity,
    onOpenInEditor: openInEditor,
    onOpenCharacterModal: (id) => setDialog({ kind: "character", id: id ?? null }),
    onOpenPlaceModal: (id) => setDialog({ kind: "place", id: id ?? null }),
    onOpenBookModal: (bookId) => setDialog({ kind: "book", bookId }),
    onOpenChapterModal: (bookId, chapterId) => setDialog({ kind: "chapter", bookId, chapterId }),
    onOpenSceneModal: (bookId, chapterId, sceneId) => setDialog({ kind: "scene", bookId, chapterId, sceneId }),
    onCreateNote,
    onCreateFrame,
    onZoomIn: () => zoomRef.current?.zoomIn(),
    onZoomOut: () => zoomRef.current?.zoomOut(),
    onFitView: () => zoomRef.current?.fitView(),
    snapToGrid,
    onSnapToGridChange,
    displaySettings: display,
    onDisplaySettingsChange,
    onDeleteCharacter,
    onDeletePlace,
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
    <DisplaySettingsContext.Provider value={display}>
      <CanvasActionsContext.Provider value={actions}>
        <div ref={surfaceRef} className="relative h-full w-full" data-story-canvas="">
          <FlowSurface
            initialNodes={nodes}
            initialEdges={edges}
            nodeTypes={CANVAS_NODE_TYPES}
            onNodesChanged={onNodesChanged}
            onEdgesChanged={onEdgesChanged}
            onDrop={onDrop}
            onDragOver={onDragOver}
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
            snapToGrid={snapToGrid}
            active={isActive}
            nodesRef={nodesRef}
            saveTimerRef={saveTimerRef}
            screenToFlowRef={screenToFlowRef}
            zoomRef={zoomRef}
          />
          {props.renderSidebar?.(hooks)}
          {tourVisible ? props.renderTour?.(completeTour) : props.renderChecklist?.(data)}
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
          open={confirmDelete !== null}
          title={confirmDelete?.title ?? ""}
          message={confirmDelete?.message ?? ""}
          onCancel={() => setConfirmDelete(null)}
          onConfirm={() => {
            const nodeIds = confirmDelete?.nodeIds ?? [];
            setConfirmDelete(null);
            deleteNow(nodeIds);
          }}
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
        {dialog?.kind === "character" && (
          <CharacterModal
            projectId={projectId}
            characterId={dialog.id}
            characters={data.characters}
            onClose={closeDialog}
            onSaved={savedThen("characters")}
          />
        )}
        {dialog?.kind === "place" && (
          <PlaceModal projectId={projectId} placeId={dialog.id} onClose={closeDialog} onSaved={savedThen("places")} />
        )}
        {records && dialog?.kind === "book" && (
          <records.BookDialog
            projectId={projectId}
            bookId={dialog.bookId}
            onClose={closeDialog}
            onSaved={savedThen(null)}
          />
        )}
        {records && dialog?.kind === "chapter" && (
          <records.ChapterDialog
            projectId={projectId}
            bookId={dialog.bookId}
            chapterId={dialog.chapterId}
            onClose={closeDialog}
            onSaved={savedThen(null)}
          />
        )}
        {records && dialog?.kind === "scene" && (
          <records.SceneDialog
            projectId={projectId}
            bookId={dialog.bookId}
            chapterId={dialog.chapterId}
            sceneId={dialog.sceneId}
            characters={data.characters}
            places={data.places}
            sceneCharacters={data.scene_characters}
            scenePlaces={data.scene_places}
            onClose={closeDialog}
            onSaved={savedThen(null)}
          />
        )}
      </CanvasActionsContext.Provider>
    </DisplaySettingsContext.Provider>
  );
}
