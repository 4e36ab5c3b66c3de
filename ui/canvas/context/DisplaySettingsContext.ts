// Text and line scale of the canvas, kept per project in local storage.
import { createContext, useContext } from "react";
import { DEFAULT_DISPLAY, readDisplaySettingsText, type DisplaySettings } from "../canvasInput";

export type { DisplaySettings };

export const DisplaySettingsContext = createContext<DisplaySettings>(DEFAULT_DISPLAY);

export function useDisplaySettings(): DisplaySettings {
  return useContext(DisplaySettingsContext);
}

export function displayKey(projectId: string): string {
  return `quorvel:display:${projectId}`;
}

export function readDisplaySettings(projectId: string): DisplaySettings {
  try {
    return readDisplaySettingsText(localStorage.getItem(displayKey(projectId)));
  } catch {
    return { ...DEFAULT_DISPLAY };
  }
}

export function writeDisplaySettings(projectId: string, settings: DisplaySettings): void {
  try {
    localStorage.setItem(
      displayKey(projectId),
      JSON.stringify({ fontScale: settings.fontScale, edgeScale: settings.edgeScale }),
    );
  } catch {
    // Storage refused: the setting lasts for this session only.
  }
}
