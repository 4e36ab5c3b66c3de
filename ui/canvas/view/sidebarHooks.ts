// What the toolbar and sidebar drawn over the canvas are handed by the view.
import type { FullCanvasData } from "../../api/records";
import type { DisplaySettings } from "../context/DisplaySettingsContext";
import type { CanvasEdge, CanvasNode, SavedPosition } from "../model";
import type { StoryTemplate } from "../templates/storyTemplates";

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
