// Checks of everything the canvas reads from outside its own state: window event details, drag
// data, and numbers kept in local storage. Anything unexpected falls back to a default or is
// refused; nothing unchecked reaches the data or a command.
import type { FullCanvasData } from "../api/records";
import { finiteNumber, ownField as own, parseJson, record as asRecord } from "../shared/normalize";
import { isFrameColor, isNoteColor } from "./palettes";

export interface NoteUpdate {
  noteId: string;
  fields: { content?: string; color?: string };
}

export interface FrameUpdate {
  frameId: string;
  fields: { title?: string; color?: string };
}

/** A note change for a note the data holds: only `content` (text) and `color` (a note colour). */
export function readNoteUpdate(detail: unknown, knownNoteIds: ReadonlySet<string>): NoteUpdate | null {
  const record = asRecord(detail);
  if (!record) return null;
  const noteId = own(record, "noteId");
  if (typeof noteId !== "string" || !knownNoteIds.has(noteId)) return null;
  const fields: NoteUpdate["fields"] = {};
  const content = own(record, "content");
  if (typeof content === "string") fields.content = content;
  const color = own(record, "color");
  if (isNoteColor(color)) fields.color = color;
  return Object.keys(fields).length > 0 ? { noteId, fields } : null;
}

/** A frame change for a frame the data holds: only `title` (text) and `color` (a frame colour). */
export function readFrameUpdate(detail: unknown, knownFrameIds: ReadonlySet<string>): FrameUpdate | null {
  const record = asRecord(detail);
  if (!record) return null;
  const frameId = own(record, "frameId");
  if (typeof frameId !== "string" || !knownFrameIds.has(frameId)) return null;
  const fields: FrameUpdate["fields"] = {};
  const title = own(record, "title");
  if (typeof title === "string") fields.title = title;
  const color = own(record, "color");
  if (isFrameColor(color)) fields.color = color;
  return Object.keys(fields).length > 0 ? { frameId, fields } : null;
}

export const FRAME_DROP_DEFAULT = { width: 600, height: 400 };
const DROP_SIZE_MIN = 150;
const DROP_SIZE_MAX = 5000;

export type CreateDrop = { createType: "note"; color: string } | { createType: "frame"; width: number; height: number };

function dropSize(value: unknown, fallback: number): number {
  return finiteNumber(value, fallback, { min: DROP_SIZE_MIN, max: DROP_SIZE_MAX });
}

/** The toolbar's note or frame item dropped on the canvas; anything else is null. */
export function readCreateDrop(text: string): CreateDrop | null {
  const record = asRecord(parseJson(text));
  if (!record) return null;
  const type = own(record, "createType");
  if (type === "note") {
    const color = own(record, "color");
    return { createType: "note", color: isNoteColor(color) ? color : "yellow" };
  }
  if (type === "frame") {
    return {
      createType: "frame",
      width: dropSize(own(record, "width"), FRAME_DROP_DEFAULT.width),
      height: dropSize(own(record, "height"), FRAME_DROP_DEFAULT.height),
    };
  }
  return null;
}

export interface EntityDrop {
  entityType: "character" | "place";
  entityId: string;
}

/** A character or place of the data dragged onto the canvas; other kinds and unknown ids are null. */
export function readEntityDrop(text: string, data: Pick<FullCanvasData, "characters" | "places">): EntityDrop | null {
  const record = asRecord(parseJson(text));
  if (!record) return null;
  const entityType = own(record, "entityType");
  const entityId = own(record, "entityId");
  if (typeof entityId !== "string") return null;
  if (entityType === "character" && data.characters.some((item) => item.id === entityId))
    return { entityType, entityId };
  if (entityType === "place" && data.places.some((item) => item.id === entityId)) return { entityType, entityId };
  return null;
}

export interface DisplaySettings {
  fontScale: number;
  edgeScale: number;
}

export const DEFAULT_DISPLAY: DisplaySettings = Object.freeze({ fontScale: 1, edgeScale: 1 });

/** A display scale: a finite number from 0.25 to 4, else 1. */
export function displayScale(value: unknown): number {
  return finiteNumber(value, 1, { min: 0.25, max: 4 });
}

export function readDisplaySettingsText(text: string | null): DisplaySettings {
  if (text === null) return { ...DEFAULT_DISPLAY };
  const record = asRecord(parseJson(text));
  if (!record) return { ...DEFAULT_DISPLAY };
  return { fontScale: displayScale(own(record, "fontScale")), edgeScale: displayScale(own(record, "edgeScale")) };
}
