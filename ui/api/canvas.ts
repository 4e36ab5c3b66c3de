// The whole-project canvas read, the stored layout, and the canvas's notes and frames.
import { call, present } from "./commandMap";
import type { FrameFields, NoteFields } from "./fields";
import type { ConnectionInput, Frame, FullCanvasData, Note, PositionInput } from "./records";

export function fetchCanvasData(projectId: string): Promise<FullCanvasData> {
  return call("fetch_canvas_data", { projectId });
}

/** The layout is saved whole; a card without a stored size or collapse state is sent as 0, 0, false. */
export function saveCanvasPositions(projectId: string, positions: PositionInput[]): Promise<null> {
  const complete = positions.map((entry) => ({
    ...entry,
    width: entry.width ?? 0,
    height: entry.height ?? 0,
    collapsed: entry.collapsed ?? false,
  }));
  return call("save_canvas_positions", { projectId, positions: complete });
}

export function saveCanvasConnections(projectId: string, connections: ConnectionInput[]): Promise<null> {
  return call("save_canvas_connections", { projectId, connections });
}

export async function createNote(projectId: string, fields: NoteFields): Promise<{ note: Note }> {
  const note = await call("create_note", {
    projectId,
    title: fields.title ?? null,
    content: fields.content ?? null,
    color: fields.color ?? null,
    tags: fields.tags ?? null,
  });
  return { note };
}

export async function updateNote(noteId: string, fields: NoteFields): Promise<{ note: Note }> {
  const note = await call("update_note", {
    id: noteId,
    ...present("title", fields.title),
    ...present("content", fields.content),
    ...present("color", fields.color),
    ...present("tags", fields.tags),
  });
  return { note };
}

export function deleteNote(noteId: string): Promise<null> {
  return call("delete_note", { id: noteId });
}

export async function createFrame(projectId: string, fields: FrameFields): Promise<{ frame: Frame }> {
  const frame = await call("create_frame", {
    projectId,
    title: fields.title ?? null,
    color: fields.color ?? null,
  });
  return { frame };
}

export async function updateFrame(frameId: string, fields: FrameFields): Promise<{ frame: Frame }> {
  const frame = await call("update_frame", {
    id: frameId,
    ...present("title", fields.title),
    ...present("color", fields.color),
  });
  return { frame };
}

export function deleteFrame(frameId: string): Promise<null> {
  return call("delete_frame", { id: frameId });
}
