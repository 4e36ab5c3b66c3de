// Sticky notes and frames made and changed on the canvas: a new card shows at once under a temporary
// id and takes its stored id when the create answers; field changes from the cards patch the data
// and queue their save.
import { useMemo } from "react";
import { createFrame, createNote, deleteFrame, deleteNote } from "../../api";
import type { Frame, FullCanvasData, Note } from "../../api/records";
import { newUuid } from "../../shared/newUuid";
import { readFrameUpdate, readNoteUpdate } from "../canvasInput";
import type { CreatedCard } from "../clipboard/useCanvasClipboard";
import {
  addFrameRecord,
  addNoteRecord,
  mergeLivePositions,
  patchFrame,
  patchNote,
  replaceFrameId,
  replaceNoteId,
  type Box,
} from "../model";
import type { CanvasSaves } from "../useCanvasSaves";
import type { CanvasCore } from "./useCanvasCore";

const NOTE_BOX = { width: 180, height: 180 };

export type NoteSeed = Pick<Note, "title" | "content" | "color" | "tags">;
export type FrameSeed = Pick<Frame, "title" | "color">;

type Stamped<Seed> = Seed & { id: string; project_id: string; created_at: string; updated_at: string };

/** What differs between making a sticky note and making a frame. */
interface CardKind<Seed> {
  entity: "note" | "frame";
  add: (data: FullCanvasData, record: Stamped<Seed>, box: Box) => FullCanvasData;
  create: (projectId: string, fields: Seed) => Promise<string | undefined>;
  remove: (id: string) => Promise<unknown>;
  replaceId: (data: FullCanvasData, temporaryId: string, storedId: string) => FullCanvasData;
  forget: (saves: CanvasSaves, temporaryId: string) => void;
  rename: (saves: CanvasSaves, temporaryId: string, storedId: string) => void;
}

const NOTE_CARD: CardKind<NoteSeed> = {
  entity: "note",
  add: addNoteRecord,
  create: async (projectId, fields) =>
    (await createNote(projectId, { title: fields.title, content: fields.content, color: fields.color })).note?.id,
  remove: deleteNote,
  replaceId: replaceNoteId,
  forget: (saves, id) => saves.forgetNote(id),
  rename: (saves, from, to) => saves.renameNote(from, to),
};

const FRAME_CARD: CardKind<FrameSeed> = {
  entity: "frame",
  add: addFrameRecord,
  create: async (projectId, fields) =>
    (await createFrame(projectId, { title: fields.title, color: fields.color })).frame?.id,
  remove: deleteFrame,
  replaceId: replaceFrameId,
  forget: (saves, id) => saves.forgetFrame(id),
  rename: (saves, from, to) => saves.renameFrame(from, to),
};

type MakeCard<Seed> = (
  fields: Seed,
  box: Box,
  failureText: string,
  temporaryId?: string,
  quiet?: boolean,
) => CreatedCard;

export interface CardCommands {
  /**
   * Shows a temporary card at once and stores it. Its `stored` resolves the stored id, or null when the
   * create failed (banner and reload; a `quiet` failure reloads only) or the card was deleted meanwhile.
   */
  createNoteCard: MakeCard<NoteSeed>;
  createFrameCard: MakeCard<FrameSeed>;
  /** A new empty note with its corner at `corner`. */
  createNoteAt: (corner: { x: number; y: number }, color: string, failureText: string) => CreatedCard;
  createFrameAt: (corner: { x: number; y: number }, size: { width: number; height: number }) => CreatedCard;
  /** A note or frame in the middle of what the author sees. */
  onCreateNote: (color?: string) => void;
  onCreateFrame: (size?: { width: number; height: number }) => void;
  /** A card's change of its fields, checked before it is applied. */
  applyNoteUpdate: (detail: unknown) => void;
  applyFrameUpdate: (detail: unknown) => void;
}

export function useCardCommands(core: CanvasCore): CardCommands {
  const commands = useMemo((): CardCommands => {
    const { projectId, saves, pending } = core;
    const createCard = <Seed>(
      kind: CardKind<Seed>,
      fields: Seed,
      box: Box,
      failureText: string,
      temporaryId: string,
      quiet: boolean,
    ): CreatedCard => {
      const now = new Date().toISOString();
      pending.expect(temporaryId);
      core.setData((current) =>
        kind.add(
          mergeLivePositions(current, core.livePositions()),
          { id: temporaryId, project_id: projectId, ...fields, created_at: now, updated_at: now },
          box,
        ),
      );
      const stored = (async () => {
        try {
          const storedId = await kind.create(projectId, fields);
          if (!storedId) throw new Error(`the new ${kind.entity} has no id`);
          if (pending.takeDiscarded(temporaryId)) {
            kind.forget(saves, temporaryId);
            pending.settle(temporaryId, null);
            await kind.remove(storedId);
            return null;
          }
          const placed = core.liveBox(`${kind.entity}:${temporaryId}`, box);
          core.setData((current) => kind.replaceId(current, temporaryId, storedId));
          kind.rename(saves, temporaryId, storedId);
          pending.settle(temporaryId, storedId);
          core.savePositionsNow([{ entity_type: kind.entity, entity_id: storedId, ...placed, collapsed: false }]);
          return storedId;
        } catch (error) {
          pending.settle(temporaryId, null);
          console.error(failureText, error);
          if (quiet) void core.refetch();
          else core.fail();
          return null;
        }
      })();
      return { temporaryId, stored };
    };
    const createNoteCard: MakeCard<NoteSeed> = (
      fields,
      box,
      failureText,
      temporaryId = `temp-${newUuid()}`,
      quiet = false,
    ) => createCard(NOTE_CARD, fields, box, failureText, temporaryId, quiet);
    const createFrameCard: MakeCard<FrameSeed> = (
      fields,
      box,
      failureText,
      temporaryId = `temp-${newUuid()}`,
      quiet = false,
    ) => createCard(FRAME_CARD, fields, box, failureText, temporaryId, quiet);
    const createNoteAt = (corner: { x: number; y: number }, color: string, failureText: string) =>
      createNoteCard({ title: "", content: "", tags: [], color }, { ...corner, ...NOTE_BOX }, failureText);
    const createFrameAt = (corner: { x: number; y: number }, size: { width: number; height: number }) =>
      createFrameCard({ title: "Untitled", color: "teal" }, { ...corner, ...size }, "Failed to create frame:");
    return {
      createNoteCard,
      createFrameCard,
      createNoteAt,
      createFrameAt,
      onCreateNote: (color) =>
        void createNoteAt(core.visibleCentre(), color ?? "yellow", "Failed to create sticky note:"),
      onCreateFrame: (size) => {
        const chosen = size ?? { width: 600, height: 400 };
        const centre = core.visibleCentre();
        void createFrameAt({ x: centre.x - chosen.width / 2, y: centre.y - chosen.height / 2 }, chosen);
      },
      applyNoteUpdate: (detail) => {
        const update = readNoteUpdate(detail, new Set(core.data().notes.map((note) => note.id)));
        if (!update) return;
        core.setData((current) => patchNote(current, update.noteId, update.fields));
        saves.updateNote(update.noteId, update.fields);
      },
      applyFrameUpdate: (detail) => {
        const update = readFrameUpdate(detail, new Set(core.data().frames.map((frame) => frame.id)));
        if (!update) return;
        core.setData((current) => patchFrame(current, update.frameId, update.fields));
        saves.updateFrame(update.frameId, update.fields);
      },
    };
  }, [core]);

  return commands;
}
