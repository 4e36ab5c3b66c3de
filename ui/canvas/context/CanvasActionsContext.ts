// What cards may ask of the canvas view. Outside a provider every operation does nothing (the two
// async ones resolve at once), so a card can be drawn on its own.
import { createContext, useContext } from "react";
import type { Side } from "../model/positions";

export interface CanvasActions {
  onTitleEdit: (sceneId: string, title: string) => void;
  onSummaryEdit: (sceneId: string, summary: string) => void;
  onDuplicateScene: (sceneId: string, side: Side, size: { width: number; height: number }) => Promise<void>;
  onConnectScenes: (sceneId: string, targetSceneId: string, side: Side) => Promise<void>;
  onCyclePerspective: (sceneId: string) => void;
  onToggleCharacter: (sceneId: string, characterId: string, add: boolean) => void;
  onTogglePlace: (sceneId: string, placeId: string, add: boolean) => void;
  onMoodEdit: (sceneId: string, mood: string) => void;
  onTimeOfDayEdit: (sceneId: string, timeOfDay: string) => void;
  onStatusEdit: (sceneId: string, status: string) => void;
  onChapterReassign: (sceneId: string, chapterId: string) => void;
  onOpenInEditor: (sceneId: string) => void;
  onUpdateNote: (noteId: string, fields: { content?: string; color?: string }) => void;
  onUpdateFrame: (frameId: string, fields: { title?: string; color?: string }) => void;
  onUndoCapture: () => void;
}

const nothing = () => {};
const resolved = () => Promise.resolve();

export const NO_CANVAS_ACTIONS: CanvasActions = Object.freeze({
  onTitleEdit: nothing,
  onSummaryEdit: nothing,
  onDuplicateScene: resolved,
  onConnectScenes: resolved,
  onCyclePerspective: nothing,
  onToggleCharacter: nothing,
  onTogglePlace: nothing,
  onMoodEdit: nothing,
  onTimeOfDayEdit: nothing,
  onStatusEdit: nothing,
  onChapterReassign: nothing,
  onOpenInEditor: nothing,
  onUpdateNote: nothing,
  onUpdateFrame: nothing,
  onUndoCapture: nothing,
});

export const CanvasActionsContext = createContext<CanvasActions>(NO_CANVAS_ACTIONS);

export function useCanvasActions(): CanvasActions {
  return useContext(CanvasActionsContext);
}
