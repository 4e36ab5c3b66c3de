// The canvas choices kept on this machine: snapping to the grid (per project), what the cards
// display (per project), and whether the welcome tour has been completed.
import { useCallback, useState } from "react";
import { readDisplaySettings, writeDisplaySettings, type DisplaySettings } from "../context/DisplaySettingsContext";

export const TOUR_COMPLETE_KEY = "quorvel:canvas-tutorial-complete";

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

export function useCanvasPreferences(projectId: string) {
  const [snapToGrid, setSnapToGrid] = useState(() => readFlag(snapKey(projectId)) === "true");
  const [display, setDisplay] = useState<DisplaySettings>(() => readDisplaySettings(projectId));
  const [tourVisible, setTourVisible] = useState(() => !readFlag(TOUR_COMPLETE_KEY));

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

  return { snapToGrid, onSnapToGridChange, display, onDisplaySettingsChange, tourVisible, completeTour };
}
