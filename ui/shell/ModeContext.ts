// The workspace context: which project is open, its mode, its loaded data set, and the scene the
// canvas hands to the editor.
import { createContext, useContext } from "react";
import type { FullCanvasData } from "../api/records";

export const MODES = [
  { key: "plan", label: "Plan" },
  { key: "write", label: "Write" },
  { key: "finalize", label: "Finalize" },
] as const;

export type Mode = (typeof MODES)[number]["key"];

export interface ModeContextValue {
  activeMode: Mode;
  setActiveMode: (mode: Mode) => void;
  projectId: string;
  projectTitle: string;
  canvasData: FullCanvasData;
  setCanvasData: (data: FullCanvasData) => void;
  pendingSceneId: string | null;
  setPendingSceneId: (sceneId: string | null) => void;
}

export const ModeContext = createContext<ModeContextValue | null>(null);

export function useMode(): ModeContextValue {
  const value = useContext(ModeContext);
  if (!value) throw new Error("useMode must be used within ModeContext.Provider");
  return value;
}

/** The mode an address's "mode" value names: "edit" is the old name of Write; anything unknown is Plan. */
export function resolveMode(value: string | null): Mode {
  if (value === "edit") return "write";
  return MODES.some((mode) => mode.key === value) ? (value as Mode) : "plan";
}
