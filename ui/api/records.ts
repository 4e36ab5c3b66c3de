// Records as the native commands answer them (snake_case keys). The command module passes them on
// unchanged; screens read the fields they need.

export interface Project {
  id: string;
  title: string;
  /** The stored JSON text of the genre list, not a parsed list. */
  genres: string;
  premise: string | null;
  status: string;
  total_words: number;
  created_at: string;
  updated_at: string;
}

export interface Book {
  id: string;
  project_id: string;
  title: string;
  description: string | null;
  sequence: number;
  image_url: string | null;
  created_at: string;
  updated_at: string;
}

export interface Chapter {
  id: string;
  book_id: string;
  title: string;
  summary: string | null;
  sequence: number;
  image_url: string | null;
  book_title: string | null;
  created_at: string;
  updated_at: string;
}

export interface Scene {
  id: string;
  chapter_id: string;
  title: string;
  content: string | null;
  sequence: number;
  pov_character_id: string | null;
  time_of_day: string | null;
  mood: string | null;
  word_count: number;
  status: string;
  image_url: string | null;
  ai_summary: string | null;
  chapter_title: string | null;
  book_title: string | null;
  book_id: string | null;
  created_at: string;
  updated_at: string;
}

export interface SceneDetail extends Scene {
  characters: { id: string; name: string; role: string | null }[];
  places: { id: string; name: string }[];
}

export interface Perspective {
  id: string;
  scene_id: string;
  book_id: string;
  chapter_id: string;
  title: string | null;
  ai_summary: string | null;
  pov_character_id: string | null;
  time_of_day: string | null;
  mood: string | null;
  status: string;
  sequence: number;
  word_count: number;
  book_title: string;
  chapter_title: string;
  created_at: string;
  updated_at: string;
}

export interface PerspectiveDetail extends Perspective {
  content: string | null;
  characters: { id: string; name: string; role: string; avatar_url: string | null }[];
  places: { id: string; name: string; atmosphere: string | null; image_url: string | null }[];
}

export interface SplitResult {
  original_scene: { id: string; word_count: number };
  new_scene: Scene;
}

export interface MergeResult {
  scene: Scene;
  deleted_scene_id: string;
}

export interface SceneSequence {
  scene_id: string;
  sequence: number;
}

export interface RevisionListItem {
  id: string;
  revision_type: string;
  label: string | null;
  word_count: number;
  created_at: string;
}

export interface RevisionDetail {
  id: string;
  scene_id: string;
  perspective_id: string | null;
  title: string | null;
  content: string | null;
  word_count: number;
  revision_type: string;
  label: string | null;
  created_at: string;
}

export type AutoRevisionResult = { skipped: true } | { revision: { id: string } };

export interface RestoreResult {
  scene: { id: string; title: string; content: string | null; word_count: number; updated_at: string };
  restore_point_id: string;
}

export interface Character {
  id: string;
  project_id: string;
  name: string;
  role: string | null;
  description: string | null;
  appearance: string | null;
  traits: string[];
  backstory: string | null;
  avatar_url: string | null;
  created_at: string;
  updated_at: string;
}

export interface Place {
  id: string;
  project_id: string;
  name: string;
  description: string | null;
  atmosphere: string | null;
  image_url: string | null;
  created_at: string;
  updated_at: string;
}

export interface CharacterRelationship {
  id: string;
  character_id: string;
  target_character_id: string;
  type: string;
  description: string | null;
  character_name: string;
  target_character_name: string;
  created_at: string;
  updated_at: string;
}

export interface Note {
  id: string;
  project_id: string;
  title: string;
  content: string | null;
  tags: string[];
  color: string;
  created_at: string;
  updated_at: string;
}

export interface Frame {
  id: string;
  project_id: string;
  title: string;
  color: string;
  created_at: string;
  updated_at: string;
}

export interface CanvasPosition {
  id: string;
  project_id: string;
  entity_type: string;
  entity_id: string;
  x: number;
  y: number;
  width: number;
  height: number;
  collapsed: boolean;
  view_mode: string;
}

export interface CanvasConnection {
  id: string;
  project_id: string;
  from_type: string;
  from_id: string;
  to_type: string;
  to_id: string;
  connection_type: string;
  label: string | null;
  source_handle: string | null;
  target_handle: string | null;
}

/** One card position as the canvas sends it; size and collapse may be left out. */
export interface PositionInput {
  entity_type: string;
  entity_id: string;
  x: number;
  y: number;
  width?: number | null;
  height?: number | null;
  collapsed?: boolean | null;
}

export interface ConnectionInput {
  from_type: string;
  from_id: string;
  to_type: string;
  to_id: string;
  connection_type: string;
  label: string | null;
  source_handle: string | null;
  target_handle: string | null;
}

export interface SceneLink {
  scene_id: string;
  character_id?: string;
  place_id?: string;
}

export interface PerspectiveLink {
  perspective_id: string;
  character_id?: string;
  place_id?: string;
}

export interface FullCanvasData {
  books: Book[];
  chapters: Chapter[];
  scenes: Scene[];
  characters: Character[];
  places: Place[];
  notes: Note[];
  frames: Frame[];
  positions: CanvasPosition[];
  connections: CanvasConnection[];
  scene_characters: SceneLink[];
  scene_places: SceneLink[];
  perspectives: Perspective[];
  perspective_characters: PerspectiveLink[];
  perspective_places: PerspectiveLink[];
}

export interface WritingStats {
  server_date: string;
  daily: { date: string; words_added: number; words_written: number; save_count: number }[];
  streaks: { current: number; longest: number };
  totals: {
    total_words_written: number;
    total_net_words: number;
    total_days_active: number;
    avg_words_per_active_day: number;
    total_save_count: number;
  };
  goals: {
    daily: { word_count: number | null; today_added: number; today_removed: number };
    monthly: { word_count: number | null; month: string; month_added: number; month_removed: number };
  };
}

/** The book layout settings object; the native side stores it without looking inside. */
export type LayoutSettings = Record<string, unknown>;

export interface BookLayoutReply {
  layoutSettings: LayoutSettings | null;
  coverImageUrl: string | null;
}

export interface BookRevisionSummary {
  id: string;
  name: string;
  notes: string | null;
  created_at: string;
}

export interface BookRevision {
  id: string;
  name: string;
  layoutSettings: LayoutSettings | null;
  coverImageUrl: string | null;
  notes: string | null;
  createdAt: string;
}

export interface RestoreBookRevisionReply {
  ok: true;
  layoutSettings: LayoutSettings | null;
  coverImageUrl: string | null;
}

export interface ExportData {
  book: { id: string; title: string; description: string | null };
  chapters: {
    id: string;
    title: string;
    sequence: number;
    image_url: string | null;
    scenes: { id: string; title: string; content: string | null; sequence: number; word_count: number }[];
  }[];
}

/** One encrypted copy kept by the backup service, as the service describes it. */
export interface BackupEntry {
  id: string;
  size_bytes: number;
  size_mb: number;
  created_at: string;
}

export interface BackupListResponse {
  backups: BackupEntry[];
  count: number;
}
