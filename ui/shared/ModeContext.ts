// The workspace context: which project is open, its mode, and the scene the canvas hands to the
// editor. The project's data set lives in the project store (projectStore.ts).
import { createContext, useContext } from "react";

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
