// Colour tables of sticky notes and frames, and the lookup by a stored key: only the table's own
// keys count, so a stored "constructor" or "__proto__" draws the first colour like any unknown key.

export interface NotePalette {
  bg: string;
  fold: string;
  tape: string;
  accent: string;
  text: string;
}

export interface FramePalette {
  bg: string;
  border: string;
  header: string;
  text: string;
}

export const NOTE_COLORS: Readonly<Record<string, NotePalette>> = Object.freeze({
  yellow: { bg: "#FDF6E3", fold: "#EBE0B0", tape: "rgba(181,160,48,0.18)", accent: "#B5A030", text: "#5C5424" },
  rose: { bg: "#FDF2F0", fold: "#E8C4BE", tape: "rgba(193,112,112,0.16)", accent: "#C17070", text: "#6B3A3A" },
  sky: { bg: "#F0F6FA", fold: "#BDD4E8", tape: "rgba(90,140,174,0.16)", accent: "#5A8CAE", text: "#2F4F65" },
  sage: { bg: "#F2F7F4", fold: "#BFD8C8", tape: "rgba(90,142,110,0.16)", accent: "#5A8E6E", text: "#2F4F3A" },
  peach: { bg: "#FDF5EE", fold: "#E8D0B8", tape: "rgba(193,127,62,0.16)", accent: "#C17F3E", text: "#6B4A24" },
  lavender: { bg: "#F5F2FA", fold: "#D4C8E8", tape: "rgba(123,94,167,0.16)", accent: "#7B5EA7", text: "#453060" },
});

export const NOTE_COLOR_KEYS = ["yellow", "rose", "sky", "sage", "peach", "lavender"] as const;

export const FRAME_COLORS: Readonly<Record<string, FramePalette>> = Object.freeze({
  teal: { bg: "rgba(43,76,94,0.03)", border: "rgba(43,76,94,0.15)", header: "rgba(43,76,94,0.08)", text: "#2B4C5E" },
  gold: {
    bg: "rgba(193,127,62,0.03)",
    border: "rgba(193,127,62,0.15)",
    header: "rgba(193,127,62,0.08)",
    text: "#C17F3E",
  },
  charcoal: {
    bg: "rgba(45,42,38,0.02)",
    border: "rgba(45,42,38,0.12)",
    header: "rgba(45,42,38,0.06)",
    text: "#2D2A26",
  },
  sage: {
    bg: "rgba(90,142,110,0.03)",
    border: "rgba(90,142,110,0.15)",
    header: "rgba(90,142,110,0.08)",
    text: "#5A8E6E",
  },
  rose: {
    bg: "rgba(193,112,112,0.03)",
    border: "rgba(193,112,112,0.15)",
    header: "rgba(193,112,112,0.08)",
    text: "#C17070",
  },
  lavender: {
    bg: "rgba(123,94,167,0.03)",
    border: "rgba(123,94,167,0.15)",
    header: "rgba(123,94,167,0.08)",
    text: "#7B5EA7",
  },
});

export const FRAME_COLOR_KEYS = ["teal", "gold", "charcoal", "sage", "rose", "lavender"] as const;

/** The table's entry for a stored key when it is one of the table's own keys. */
export function ownEntry<T>(table: Readonly<Record<string, T>>, key: unknown): T | undefined {
  return typeof key === "string" && Object.prototype.hasOwnProperty.call(table, key) ? table[key] : undefined;
}

/** The stored key when it is one of the table's own keys (the swatch shown as chosen), else null. */
export function chosenKey(table: Readonly<Record<string, unknown>>, key: unknown): string | null {
  return ownEntry(table, key) !== undefined ? (key as string) : null;
}

export function notePalette(color: unknown): NotePalette {
  return ownEntry(NOTE_COLORS, color) ?? NOTE_COLORS.yellow;
}

export function framePalette(color: unknown): FramePalette {
  return ownEntry(FRAME_COLORS, color) ?? FRAME_COLORS.teal;
}

export function isNoteColor(value: unknown): value is string {
  return ownEntry(NOTE_COLORS, value) !== undefined;
}

export function isFrameColor(value: unknown): value is string {
  return ownEntry(FRAME_COLORS, value) !== undefined;
}
