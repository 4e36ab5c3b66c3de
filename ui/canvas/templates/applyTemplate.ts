// Applying a story template to the open project: frames, notes, characters and places made six at a
// time, then the book chapter by chapter with its scenes in order, their summaries, point-of-view
// characters and links; then the layout with every new card placed, the scenes chained, and the
// project read again. Each command goes through the retry rule; the first final failure stops the
// application and shows the banner, keeping what was made. Pure: the view hands in its commands
// and its state.
import type {
  Book,
  CanvasConnection,
  Chapter,
  Character,
  ConnectionInput,
  Frame,
  FullCanvasData,
  Note,
  Place,
  Scene,
} from "../../api/records";
import type { SavedPosition } from "../model/positions";
import { mapWithLimit } from "./mapWithLimit";
import type { StoryTemplate } from "./storyTemplates";
import { SCENE_CARD, frameAndNotePositions, sceneCorner, templateOrigin } from "./templateLayout";
import { withRetry } from "./withRetry";

export const APPLY_FAILURE_TEXT = "Failed to apply template";
export const CREATE_LIMIT = 6;

/** The command wrappers an application calls, as the command module offers them. */
export interface TemplateCommands {
  createFrame(projectId: string, fields: { title: string; color: string }): Promise<{ frame: Pick<Frame, "id"> }>;
  createNote(
    projectId: string,
    fields: { title: string; content: string; color: string },
  ): Promise<{ note: Pick<Note, "id"> }>;
  createCharacter(
    projectId: string,
    fields: { name: string; role: string; description: string; traits: string[] },
  ): Promise<{ character: Pick<Character, "id"> }>;
  createPlace(
    projectId: string,
    fields: { name: string; description: string; atmosphere: string },
  ): Promise<{ place: Pick<Place, "id"> }>;
  createBook(projectId: string, fields: { title: string; description: string }): Promise<{ book: Pick<Book, "id"> }>;
  createChapter(bookId: string, fields: { title: string; summary: string }): Promise<{ chapter: Pick<Chapter, "id"> }>;
  createScene(
    chapterId: string,
    fields: { title: string; mood: string | null; time_of_day: string | null },
  ): Promise<{ scene: Pick<Scene, "id"> }>;
  updateScene(sceneId: string, fields: { ai_summary?: string; pov_character_id?: string }): Promise<unknown>;
  assignCharacterToScene(sceneId: string, characterId: string): Promise<unknown>;
  assignPlaceToScene(sceneId: string, placeId: string): Promise<unknown>;
  fetchCanvasData(projectId: string): Promise<FullCanvasData>;
}

/** What the canvas view lends an application. */
export interface TemplateView {
  projectId: string;
  /** The places of the cards on the canvas now. */
  livePositions(): SavedPosition[];
  /** The stored connections as the view's data holds them now. */
  connections(): readonly CanvasConnection[];
  /** Drops the layout report still waiting and sends this whole list through the view's queue; true once it landed. */
  savePositions(list: SavedPosition[]): Promise<boolean>;
  /** Sends this whole list through the view's queue; true once it landed. */
  saveConnections(list: ConnectionInput[]): Promise<boolean>;
  replaceData(data: FullCanvasData): void;
  showBanner(text: string): void;
}

const idOf = (entry: { entity_type: string; entity_id: string }) => `${entry.entity_type}:${entry.entity_id}`;

function storedConnectionInput(connection: CanvasConnection): ConnectionInput {
  return {
    from_type: connection.from_type,
    from_id: connection.from_id,
    to_type: connection.to_type,
    to_id: connection.to_id,
    connection_type: connection.connection_type,
    label: connection.label ? connection.label : null,
    source_handle: connection.source_handle ? connection.source_handle : null,
    target_handle: connection.target_handle ? connection.target_handle : null,
  };
}

/** One scene-to-scene line per consecutive pair; a line running leftwards leaves from the left and enters from the right. */
export function chainConnections(chain: readonly { id: string; x: number }[]): ConnectionInput[] {
  const list: ConnectionInput[] = [];
  for (let index = 1; index < chain.length; index++) {
    const from = chain[index - 1];
    const to = chain[index];
    const backwards = to.x < from.x;
    list.push({
      from_type: "scene",
      from_id: from.id,
      to_type: "scene",
      to_id: to.id,
      connection_type: "scene_to_scene",
      label: null,
      source_handle: backwards ? "left-source" : null,
      target_handle: backwards ? "right-target" : null,
    });
  }
  return list;
}

async function landed(send: () => Promise<boolean>, what: string): Promise<void> {
  await withRetry(async () => {
    if (!(await send())) throw new Error(`the ${what} did not save`);
  });
}

/** Applies the template; resolves when it has ended, successfully or not (a failure shows the banner). */
export async function applyTemplate(
  template: StoryTemplate,
  commands: TemplateCommands,
  view: TemplateView,
): Promise<void> {
  const { projectId } = view;
  try {
    const origin = templateOrigin(view.livePositions());

    const frames = await mapWithLimit(template.frames, CREATE_LIMIT, (frame) =>
      commands.createFrame(projectId, { title: frame.title, color: frame.color }),
    );
    const notes = await mapWithLimit(
      template.frames.flatMap((frame) => frame.notes),
      CREATE_LIMIT,
      (note) => commands.createNote(projectId, { title: note.title, content: note.content, color: note.color }),
    );
    const characters = await mapWithLimit(template.characters, CREATE_LIMIT, (character) =>
      commands.createCharacter(projectId, {
        name: character.name,
        role: character.role,
        description: character.description,
        traits: [...character.traits],
      }),
    );
    const places = await mapWithLimit(template.places, CREATE_LIMIT, (place) =>
      commands.createPlace(projectId, {
        name: place.name,
        description: place.description,
        atmosphere: place.atmosphere,
      }),
    );

    const added = frameAndNotePositions(
      template,
      origin,
      frames.map((answer) => answer.frame.id),
      notes.map((answer) => answer.note.id),
    );
    const chain: { id: string; x: number }[] = [];

    if (template.book) {
      const { book } = await withRetry(() =>
        commands.createBook(projectId, { title: template.book!.title, description: template.book!.description }),
      );
      for (const chapterTemplate of template.book.chapters) {
        const { chapter } = await withRetry(() =>
          commands.createChapter(book.id, {
            title: chapterTemplate.title,
            summary: chapterTemplate.summary,
          }),
        );
        // One at a time, so the scenes take their places in the chapter in the template's order.
        const sceneIds: string[] = [];
        for (const sceneTemplate of chapterTemplate.scenes) {
          const { scene } = await withRetry(() =>
            commands.createScene(chapter.id, {
              title: sceneTemplate.title,
              mood: sceneTemplate.mood || null,
              time_of_day: sceneTemplate.time_of_day || null,
            }),
          );
          sceneIds.push(scene.id);
        }
        const frame = template.frames[chapterTemplate.frameIndex];
        const prepared: (() => Promise<unknown>)[] = [];
        chapterTemplate.scenes.forEach((sceneTemplate, index) => {
          const sceneId = sceneIds[index];
          if (frame) {
            const corner = sceneCorner(frame, origin, sceneTemplate);
            added.push({ entity_type: "scene", entity_id: sceneId, ...corner, ...SCENE_CARD, collapsed: false });
            chain.push({ id: sceneId, x: corner.x });
          }
          const fields: { ai_summary?: string; pov_character_id?: string } = {};
          if (sceneTemplate.content) fields.ai_summary = sceneTemplate.content;
          const pov = characters[sceneTemplate.characterRefs[0]]?.character.id;
          if (pov) fields.pov_character_id = pov;
          if (fields.ai_summary !== undefined || fields.pov_character_id !== undefined) {
            prepared.push(() => commands.updateScene(sceneId, fields));
          }
          for (const ref of sceneTemplate.characterRefs) {
            const characterId = characters[ref]?.character.id;
            if (characterId) prepared.push(() => commands.assignCharacterToScene(sceneId, characterId));
          }
          for (const ref of sceneTemplate.placeRefs ?? []) {
            const placeId = places[ref]?.place.id;
            if (placeId) prepared.push(() => commands.assignPlaceToScene(sceneId, placeId));
          }
        });
        await Promise.all(prepared.map((call) => withRetry(call)));
      }
    }

    // The layout as the canvas holds it now, so cards moved meanwhile keep their new places.
    const addedIds = new Set(added.map(idOf));
    await landed(
      () => view.savePositions([...view.livePositions().filter((entry) => !addedIds.has(idOf(entry))), ...added]),
      "layout",
    );

    if (chain.length > 1) {
      await landed(
        () => view.saveConnections([...view.connections().map(storedConnectionInput), ...chainConnections(chain)]),
        "connections",
      );
    }

    view.replaceData(await commands.fetchCanvasData(projectId));
  } catch (error) {
    console.error("Failed to apply template:", error);
    view.showBanner(APPLY_FAILURE_TEXT);
  }
}
