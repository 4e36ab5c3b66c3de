// The card component for each node type of the canvas.
import type { NodeTypes } from "@xyflow/react";
import { AnchorDot, CharacterCard, PlaceCard } from "./cards/EntityCards";
import { SceneCard } from "./cards/SceneCard";
import { FrameNode } from "./nodes/FrameNode";
import { StickyNoteNode } from "./nodes/StickyNoteNode";

export const CANVAS_NODE_TYPES: NodeTypes = {
  scene: SceneCard,
  character: CharacterCard,
  place: PlaceCard,
  anchor: AnchorDot,
  note: StickyNoteNode,
  frame: FrameNode,
};
