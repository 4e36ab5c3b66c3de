// The one map from native command name to its argument object and its answer. The command module's
// wrappers go through `call`, so a wrong key or answer type fails the type check here. The settings
// page invokes its four backup commands directly, and the upload and the export file save invoke
// the window's own dialog, file and path steps, which are not native commands of this map.
import { invoke } from "./bridge";
import type {
  AutoRevisionResult,
  BackupEntry,
  BackupListResponse,
  Book,
  BookLayoutReply,
  BookRevision,
  BookRevisionSummary,
  CanvasConnection,
  CanvasPosition,
  Chapter,
  Character,
  CharacterRelationship,
  ConnectionInput,
  ExportData,
  Frame,
  FullCanvasData,
  LayoutSettings,
  MergeResult,
  Note,
  Perspective,
  PerspectiveDetail,
  PositionInput,
  Place,
  Project,
  RestoreBookRevisionReply,
  RestoreResult,
  RevisionDetail,
  RevisionListItem,
  Scene,
  SceneDetail,
  SceneSequence,
  SplitResult,
  WritingStats,
} from "./records";

type Id = { id: string };
type Nullable<T> = T | null;

interface Command<Args, Result> {
  args: Args;
  result: Result;
}

export interface CommandMap {
  list_projects: Command<Record<string, never>, Project[]>;
  create_project: Command<{ title: string; genres: string[] }, Project>;
  update_project: Command<
    Id & {
      title?: string;
      premise?: Nullable<string>;
      genres?: string[];
      toneTags?: string[];
      targetAudience?: Nullable<string>;
      targetWordCount?: Nullable<number>;
      targetDate?: Nullable<string>;
      status?: string;
    },
    Project
  >;
  delete_project: Command<Id, null>;

  fetch_canvas_data: Command<{ projectId: string }, FullCanvasData>;
  get_canvas_data: Command<{ projectId: string }, { positions: CanvasPosition[]; connections: CanvasConnection[] }>;
  save_canvas_positions: Command<
    { projectId: string; positions: (PositionInput & { width: number; height: number; collapsed: boolean })[] },
    null
  >;
  save_canvas_connections: Command<{ projectId: string; connections: ConnectionInput[] | CanvasConnection[] }, null>;

  create_book: Command<
    { projectId: string; title: string | undefined; description: Nullable<string>; imageUrl: Nullable<string> },
    Book
  >;
  get_book: Command<Id, Book>;
  list_books: Command<{ projectId: string }, Book[]>;
  update_book: Command<Id & { title?: string; description?: Nullable<string>; imageUrl?: Nullable<string> }, Book>;
  delete_book: Command<Id, null>;
  create_chapter: Command<
    { bookId: string; title: string | undefined; summary: Nullable<string>; imageUrl: Nullable<string> },
    Chapter
  >;
  get_chapter: Command<Id, Chapter>;
  list_chapters: Command<{ bookId: string }, Chapter[]>;
  update_chapter: Command<Id & { title?: string; summary?: Nullable<string>; imageUrl?: Nullable<string> }, Chapter>;
  delete_chapter: Command<Id, null>;
  reparent_chapter: Command<{ chapterId: string; targetBookId: string }, { chapter: Chapter }>;

  create_scene: Command<
    {
      chapterId: string;
      title: string | undefined;
      content: Nullable<string>;
      mood: Nullable<string>;
      timeOfDay: Nullable<string>;
      status: Nullable<string>;
      povCharacterId: Nullable<string>;
      imageUrl: Nullable<string>;
    },
    Scene
  >;
  list_project_scenes: Command<{ projectId: string }, Scene[]>;
  list_scenes: Command<{ chapterId: string }, Scene[]>;
  get_scene: Command<{ sceneId: string }, SceneDetail>;
  update_scene: Command<
    Id & {
      title?: string;
      content?: string;
      status?: string;
      mood?: Nullable<string>;
      timeOfDay?: Nullable<string>;
      povCharacterId?: Nullable<string>;
      aiSummary?: Nullable<string>;
      imageUrl?: Nullable<string>;
    },
    null
  >;
  delete_scene: Command<Id, null>;
  /** The scene's text (and title when given) with its word count and writing session, in one step. */
  save_scene_content: Command<{ sceneId: string; content: string; title?: string }, null>;
  split_scene: Command<{ sceneId: string; paragraphIndex: number }, SplitResult>;
  merge_scenes: Command<{ sceneId: string; targetSceneId: string }, MergeResult>;
  reparent_scene: Command<{ sceneId: string; targetChapterId: string }, { scene: Scene }>;
  resequence_chapter_scenes: Command<
    { chapterId: string; scenes: SceneSequence[] },
    { message: string; count: number }
  >;
  assign_character_to_scene: Command<{ sceneId: string; characterId: string }, null>;
  unassign_character_from_scene: Command<{ sceneId: string; characterId: string }, null>;
  assign_place_to_scene: Command<{ sceneId: string; placeId: string }, null>;
  unassign_place_from_scene: Command<{ sceneId: string; placeId: string }, null>;

  create_perspective: Command<
    {
      sceneId: string;
      bookId?: string;
      chapterId?: string;
      title: Nullable<string>;
      povCharacterId: Nullable<string>;
      mood: Nullable<string>;
      timeOfDay: Nullable<string>;
      status: Nullable<string>;
      /** Text put back by an undone deletion: stored with its word count, recording no session. */
      content?: string;
    },
    Perspective
  >;
  update_perspective: Command<
    Id & {
      title?: Nullable<string>;
      content?: Nullable<string>;
      aiSummary?: Nullable<string>;
      povCharacterId?: Nullable<string>;
      mood?: Nullable<string>;
      timeOfDay?: Nullable<string>;
      status?: string;
      chapterId?: string;
    },
    Perspective
  >;
  delete_perspective: Command<Id, null>;
  list_perspectives: Command<{ sceneId: string }, Perspective[]>;
  get_perspective: Command<{ perspectiveId: string }, PerspectiveDetail>;
  assign_character_to_perspective: Command<{ perspectiveId: string; characterId: string }, null>;
  assign_place_to_perspective: Command<{ perspectiveId: string; placeId: string }, null>;
  unassign_character_from_perspective: Command<{ perspectiveId: string; characterId: string }, null>;
  unassign_place_from_perspective: Command<{ perspectiveId: string; placeId: string }, null>;

  list_revisions: Command<{ sceneId: string; perspectiveId: Nullable<string> }, RevisionListItem[]>;
  get_revision: Command<{ revisionId: string }, RevisionDetail>;
  create_manual_revision: Command<
    { sceneId: string; label: Nullable<string>; perspectiveId: Nullable<string> },
    RevisionDetail
  >;
  create_auto_revision: Command<
    { sceneId: string; contentHash: string; perspectiveId: Nullable<string> },
    AutoRevisionResult
  >;
  restore_revision: Command<{ sceneId: string; revisionId: string }, RestoreResult>;

  list_characters: Command<{ projectId: string }, Character[]>;
  create_character: Command<
    {
      projectId: string;
      name: string | undefined;
      role: Nullable<string>;
      description: Nullable<string>;
      appearance: Nullable<string>;
      traits: Nullable<string[]>;
      backstory: Nullable<string>;
    },
    Character
  >;
  get_character: Command<Id, Character>;
  update_character: Command<
    Id & {
      name?: string;
      role?: string;
      description?: Nullable<string>;
      appearance?: Nullable<string>;
      traits?: string[];
      backstory?: Nullable<string>;
      avatarUrl?: Nullable<string>;
    },
    Character
  >;
  delete_character: Command<Id, null>;
  list_character_relationships: Command<{ characterId: string }, CharacterRelationship[]>;
  create_character_relationship: Command<
    { characterId: string; targetCharacterId?: string; relType?: string; description: Nullable<string> },
    CharacterRelationship
  >;
  update_character_relationship: Command<
    Id & { relType?: string; description?: Nullable<string> },
    CharacterRelationship
  >;
  delete_character_relationship: Command<Id, null>;
  list_places: Command<{ projectId: string }, Place[]>;
  create_place: Command<
    {
      projectId: string;
      name: string | undefined;
      description: Nullable<string>;
      atmosphere: Nullable<string>;
      imageUrl: Nullable<string>;
    },
    Place
  >;
  get_place: Command<Id, Place>;
  update_place: Command<
    Id & { name?: string; description?: Nullable<string>; atmosphere?: Nullable<string>; imageUrl?: Nullable<string> },
    Place
  >;
  delete_place: Command<Id, null>;

  create_note: Command<
    {
      projectId: string;
      title: Nullable<string>;
      content: Nullable<string>;
      color: Nullable<string>;
      tags: Nullable<string[]>;
    },
    Note
  >;
  update_note: Command<Id & { title?: string; content?: Nullable<string>; color?: string; tags?: string[] }, Note>;
  delete_note: Command<Id, null>;
  create_frame: Command<{ projectId: string; title: Nullable<string>; color: Nullable<string> }, Frame>;
  update_frame: Command<Id & { title?: string; color?: string }, Frame>;
  delete_frame: Command<Id, null>;

  get_book_layout_settings: Command<{ bookId: string }, BookLayoutReply>;
  save_book_layout_settings: Command<
    { bookId: string; layoutSettings: LayoutSettings; coverImageUrl: Nullable<string> },
    null
  >;
  list_book_revisions: Command<{ bookId: string }, BookRevisionSummary[]>;
  create_book_revision: Command<{ bookId: string; name: string; notes: Nullable<string> }, BookRevisionSummary>;
  get_book_revision: Command<{ revisionId: string }, BookRevision>;
  restore_book_revision: Command<{ bookId: string; revisionId: string }, RestoreBookRevisionReply>;
  delete_book_revision: Command<{ revisionId: string }, null>;
  get_export_data: Command<{ bookId: string }, ExportData>;

  get_writing_stats: Command<Record<string, never>, WritingStats>;
  record_writing_session: Command<{ wordsAdded: number; wordsRemoved: number }, null>;
  upsert_daily_goal: Command<{ wordCount: number }, null>;
  delete_daily_goal: Command<Record<string, never>, null>;
  upsert_monthly_goal: Command<{ wordCount: number; goalMonth: string }, null>;
  delete_monthly_goal: Command<{ goalMonth: string }, null>;

  list_backups: Command<Record<string, never>, BackupListResponse>;
  create_backup: Command<{ password: string }, BackupEntry>;
  restore_backup: Command<{ backupId: string; password: string }, null>;
  delete_backup: Command<{ backupId: string }, null>;
}

export type CommandName = keyof CommandMap;
export type CommandArgs<K extends CommandName> = CommandMap[K]["args"];
export type CommandResult<K extends CommandName> = CommandMap[K]["result"];

// A command without arguments takes Record<string, never>, whose keys are all strings: none.
type ArgumentKey<K extends CommandName> = string extends keyof CommandArgs<K> ? never : keyof CommandArgs<K> & string;

/**
 * Every command's argument keys at run time, for the test that holds the map to what the native
 * table reads. The type check below fails when a list misses a key of its command's arguments.
 */
export const COMMAND_ARGUMENT_KEYS = {
  list_projects: [],
  create_project: ["title", "genres"],
  update_project: [
    "id",
    "title",
    "premise",
    "genres",
    "toneTags",
    "targetAudience",
    "targetWordCount",
    "targetDate",
    "status",
  ],
  delete_project: ["id"],
  fetch_canvas_data: ["projectId"],
  get_canvas_data: ["projectId"],
  save_canvas_positions: ["projectId", "positions"],
  save_canvas_connections: ["projectId", "connections"],
  create_book: ["projectId", "title", "description", "imageUrl"],
  get_book: ["id"],
  list_books: ["projectId"],
  update_book: ["id", "title", "description", "imageUrl"],
  delete_book: ["id"],
  create_chapter: ["bookId", "title", "summary", "imageUrl"],
  get_chapter: ["id"],
  list_chapters: ["bookId"],
  update_chapter: ["id", "title", "summary", "imageUrl"],
  delete_chapter: ["id"],
  reparent_chapter: ["chapterId", "targetBookId"],
  create_scene: ["chapterId", "title", "content", "mood", "timeOfDay", "status", "povCharacterId", "imageUrl"],
  list_project_scenes: ["projectId"],
  list_scenes: ["chapterId"],
  get_scene: ["sceneId"],
  update_scene: ["id", "title", "content", "status", "mood", "timeOfDay", "povCharacterId", "aiSummary", "imageUrl"],
  delete_scene: ["id"],
  save_scene_content: ["sceneId", "content", "title"],
  split_scene: ["sceneId", "paragraphIndex"],
  merge_scenes: ["sceneId", "targetSceneId"],
  reparent_scene: ["sceneId", "targetChapterId"],
  resequence_chapter_scenes: ["chapterId", "scenes"],
  assign_character_to_scene: ["sceneId", "characterId"],
  unassign_character_from_scene: ["sceneId", "characterId"],
  assign_place_to_scene: ["sceneId", "placeId"],
  unassign_place_from_scene: ["sceneId", "placeId"],
  create_perspective: [
    "sceneId",
    "bookId",
    "chapterId",
    "title",
    "povCharacterId",
    "mood",
    "timeOfDay",
    "status",
    "content",
  ],
  update_perspective: [
    "id",
    "title",
    "content",
    "aiSummary",
    "povCharacterId",
    "mood",
    "timeOfDay",
    "status",
    "chapterId",
  ],
  delete_perspective: ["id"],
  list_perspectives: ["sceneId"],
  get_perspective: ["perspectiveId"],
  assign_character_to_perspective: ["perspectiveId", "characterId"],
  assign_place_to_perspective: ["perspectiveId", "placeId"],
  unassign_character_from_perspective: ["perspectiveId", "characterId"],
  unassign_place_from_perspective: ["perspectiveId", "placeId"],
  list_revisions: ["sceneId", "perspectiveId"],
  get_revision: ["revisionId"],
  create_manual_revision: ["sceneId", "label", "perspectiveId"],
  create_auto_revision: ["sceneId", "contentHash", "perspectiveId"],
  restore_revision: ["sceneId", "revisionId"],
  list_characters: ["projectId"],
  create_character: ["projectId", "name", "role", "description", "appearance", "traits", "backstory"],
  get_character: ["id"],
  update_character: ["id", "name", "role", "description", "appearance", "traits", "backstory", "avatarUrl"],
  delete_character: ["id"],
  list_character_relationships: ["characterId"],
  create_character_relationship: ["characterId", "targetCharacterId", "relType", "description"],
  update_character_relationship: ["id", "relType", "description"],
  delete_character_relationship: ["id"],
  list_places: ["projectId"],
  create_place: ["projectId", "name", "description", "atmosphere", "imageUrl"],
  get_place: ["id"],
  update_place: ["id", "name", "description", "atmosphere", "imageUrl"],
  delete_place: ["id"],
  create_note: ["projectId", "title", "content", "color", "tags"],
  update_note: ["id", "title", "content", "color", "tags"],
  delete_note: ["id"],
  create_frame: ["projectId", "title", "color"],
  update_frame: ["id", "title", "color"],
  delete_frame: ["id"],
  get_book_layout_settings: ["bookId"],
  save_book_layout_settings: ["bookId", "layoutSettings", "coverImageUrl"],
  list_book_revisions: ["bookId"],
  create_book_revision: ["bookId", "name", "notes"],
  get_book_revision: ["revisionId"],
  restore_book_revision: ["bookId", "revisionId"],
  delete_book_revision: ["revisionId"],
  get_export_data: ["bookId"],
  get_writing_stats: [],
  record_writing_session: ["wordsAdded", "wordsRemoved"],
  upsert_daily_goal: ["wordCount"],
  delete_daily_goal: [],
  upsert_monthly_goal: ["wordCount", "goalMonth"],
  delete_monthly_goal: ["goalMonth"],
  list_backups: [],
  create_backup: ["password"],
  restore_backup: ["backupId", "password"],
  delete_backup: ["backupId"],
} as const satisfies { [K in CommandName]: readonly ArgumentKey<K>[] };

type MissingKeys = {
  [K in CommandName]: Exclude<ArgumentKey<K>, (typeof COMMAND_ARGUMENT_KEYS)[K][number]>;
}[CommandName];
// Compiles only while no command's list misses one of its argument keys.
const everyKeyListed: [MissingKeys] extends [never] ? true : MissingKeys = true;
void everyKeyListed;

/** Invokes one native command; rejects with the command's bare error text. */
export function call<K extends CommandName>(name: K, args: CommandArgs<K>): Promise<CommandResult<K>> {
  return invoke<CommandResult<K>>(name, args as Record<string, unknown>);
}

/** The key and value when the caller gave a value (null included); nothing when it left the field out. */
export function present<K extends string, V>(key: K, value: V | undefined): { [P in K]?: V } {
  return (value === undefined ? {} : { [key]: value }) as { [P in K]?: V };
}
