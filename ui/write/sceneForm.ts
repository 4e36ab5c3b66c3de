// The scene dialog's fields and the commands' fields built from them.
import type { SceneFields } from "../api/fields";
import type { SceneDetail } from "../api/records";

export interface SceneForm {
  title: string;
  content: string;
  mood: string;
  timeOfDay: string;
  status: string;
  povCharacterId: string;
  summary: string;
  imageUrl: string | null;
}

export const EMPTY_SCENE_FORM: SceneForm = {
  title: "",
  content: "",
  mood: "",
  timeOfDay: "",
  status: "draft",
  povCharacterId: "",
  summary: "",
  imageUrl: null,
};

export function formFromScene(scene: SceneDetail): SceneForm {
  return {
    title: scene.title ?? "",
    content: scene.content ?? "",
    mood: scene.mood ?? "",
    timeOfDay: scene.time_of_day ?? "",
    status: scene.status || "draft",
    povCharacterId: scene.pov_character_id ?? "",
    summary: scene.ai_summary ?? "",
    imageUrl: scene.image_url ?? null,
  };
}

const trimmedOrNull = (value: string) => (value.trim() === "" ? null : value.trim());

/** What an edit sends: the dialog's own fields, never the text or the summary. */
export function updateFieldsOf(form: SceneForm): SceneFields {
  return {
    title: form.title.trim(),
    mood: trimmedOrNull(form.mood),
    time_of_day: trimmedOrNull(form.timeOfDay),
    status: form.status,
    pov_character_id: form.povCharacterId || null,
    image_url: form.imageUrl,
  };
}

export function createFieldsOf(form: SceneForm): SceneFields {
  return { ...updateFieldsOf(form), content: trimmedOrNull(form.content) };
}
