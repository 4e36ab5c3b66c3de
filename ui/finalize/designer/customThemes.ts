// Saved layout themes, shared by every book of the installation, kept in local storage.
import { newUuid } from "../../shared/newUuid";
import type { LayoutSettings } from "../layout";

export const CUSTOM_THEMES_KEY = "finalize-custom-themes";

export interface CustomTheme {
  id: string;
  name: string;
  settings: LayoutSettings;
  createdAt: string;
}

function isTheme(value: unknown): value is CustomTheme {
  if (typeof value !== "object" || value === null) return false;
  const theme = value as Record<string, unknown>;
  return (
    typeof theme.id === "string" &&
    typeof theme.name === "string" &&
    typeof theme.settings === "object" &&
    theme.settings !== null
  );
}

/** The saved themes; a missing or unparsable value, or entries that are not themes, read as none. */
export function readCustomThemes(): CustomTheme[] {
  try {
    const parsed: unknown = JSON.parse(window.localStorage.getItem(CUSTOM_THEMES_KEY) ?? "[]");
    return Array.isArray(parsed) ? parsed.filter(isTheme) : [];
  } catch {
    return [];
  }
}

/** Writes the themes; false when storage refused them. */
export function writeCustomThemes(themes: CustomTheme[]): boolean {
  try {
    window.localStorage.setItem(CUSTOM_THEMES_KEY, JSON.stringify(themes));
    return true;
  } catch {
    return false;
  }
}

export function newCustomTheme(name: string, layout: LayoutSettings): CustomTheme {
  return { id: newUuid(), name: name.trim(), settings: { ...layout }, createdAt: new Date().toISOString() };
}
