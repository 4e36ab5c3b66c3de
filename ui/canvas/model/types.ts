// The shapes the canvas model hands to the node-graph component: cards (nodes) and lines (edges).
// Structurally what the component takes; declared here so the model stays free of it.
import type { Book, Chapter, Character, Frame, Note, Perspective, Place, Scene } from "../../api/records";

export type CardKind = "scene" | "anchor" | "frame" | "note" | "character" | "place";

export const CARD_KINDS: readonly CardKind[] = ["scene", "anchor", "frame", "note", "character", "place"];

export type ConnectionType = "scene_to_scene" | "character_to_scene" | "place_to_scene";

export interface ScenePayload {
  [key: string]: unknown;
  entityType: "scene";
  entity: Scene;
  characters: Character[];
  places: Place[];
  allCharacters: Character[];
  allPlaces: Place[];
  allBooks: Book[];
  allChapters: Chapter[];
  bookColor: string;
  chapterColor: string;
  bookTitle: string;
  chapterTitle: string;
  perspectives: Perspective[];
  activePerspectiveId: string | null;
}

export interface AnchorPayload {
  [key: string]: unknown;
  entityType: "anchor";
}

export interface FramePayload {
  [key: string]: unknown;
  entityType: "frame";
  entity: Frame;
}

export interface NotePayload {
  [key: string]: unknown;
  entityType: "note";
  entity: Note;
}

export interface CharacterPayload {
  [key: string]: unknown;
  entityType: "character";
  entity: Character;
  sceneCount: number;
}

export interface PlacePayload {
  [key: string]: unknown;
  entityType: "place";
  entity: Place;
  sceneCount: number;
}

export type CardPayload = ScenePayload | AnchorPayload | FramePayload | NotePayload | CharacterPayload | PlacePayload;

export interface CardStyle {
  [key: string]: unknown;
  width?: number | string;
  height?: number | string;
}

export interface CardHandle {
  id: string | null;
  type: "source" | "target";
  position: "left" | "right" | "top" | "bottom";
  x: number;
  y: number;
  width: number;
  height: number;
}

export interface CanvasNode {
  id: string;
  type: string;
  position: { x: number; y: number };
  data: CardPayload | Record<string, unknown>;
  style?: CardStyle;
  zIndex?: number;
  draggable?: boolean;
  selectable?: boolean;
  /** Set by the component when the author resizes the card. */
  width?: number;
  height?: number;
  /** The size the component assumes until it has measured the card. */
  initialWidth?: number;
  initialHeight?: number;
  /** Where its connection points lie until the component has measured the card. */
  handles?: CardHandle[];
  measured?: { width?: number; height?: number };
  selected?: boolean;
}

export interface EdgePayload {
  [key: string]: unknown;
  connectionType?: string;
  label?: string | null;
  edgeColor?: string;
  drivesLayout?: boolean;
}

export interface EdgeMarker {
  type: "arrowclosed";
  width: number;
  height: number;
  color: string;
}

export interface CanvasEdge {
  id: string;
  source: string;
  target: string;
  type: string;
  data?: EdgePayload;
  markerEnd?: EdgeMarker;
  sourceHandle?: string | null;
  targetHandle?: string | null;
}

/** "scene:abc" → { kind "scene", id "abc" }; the id is everything after the first ":". */
export function splitNodeId(nodeId: string): { kind: string; id: string } {
  const colon = nodeId.indexOf(":");
  if (colon < 0) return { kind: nodeId, id: "" };
  return { kind: nodeId.slice(0, colon), id: nodeId.slice(colon + 1) };
}

export function nodeId(kind: string, id: string): string {
  return `${kind}:${id}`;
}

/** Records made before the native side answers; never sent. */
export function isTemporaryId(id: string): boolean {
  return id.startsWith("temp-");
}
