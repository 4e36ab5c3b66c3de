// Editable fields as screens hand them to the wrappers: the entity's own snake_case names. A field
// left out is not sent by an update; a field given as null clears it.

export interface BookFields {
  title?: string;
  description?: string | null;
  image_url?: string | null;
}

export interface ChapterFields {
  title?: string;
  summary?: string | null;
  image_url?: string | null;
}

export interface SceneFields {
  title?: string;
  content?: string | null;
  mood?: string | null;
  time_of_day?: string | null;
  status?: string;
  pov_character_id?: string | null;
  ai_summary?: string | null;
  image_url?: string | null;
}

export interface PerspectiveFields {
  book_id?: string;
  chapter_id?: string;
  title?: string | null;
  content?: string | null;
  ai_summary?: string | null;
  pov_character_id?: string | null;
  mood?: string | null;
  time_of_day?: string | null;
  status?: string;
}

export interface CharacterFields {
  name?: string;
  role?: string;
  description?: string | null;
  appearance?: string | null;
  traits?: string[];
  backstory?: string | null;
  avatar_url?: string | null;
}

export interface RelationshipFields {
  target_character_id?: string;
  type?: string;
  description?: string | null;
}

export interface PlaceFields {
  name?: string;
  description?: string | null;
  atmosphere?: string | null;
  image_url?: string | null;
}

export interface NoteFields {
  title?: string;
  content?: string | null;
  color?: string;
  tags?: string[];
}

export interface FrameFields {
  title?: string;
  color?: string;
}
