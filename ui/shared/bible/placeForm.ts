// The place dialog's fields as the author edits them, and how they become the wrappers' fields.
import type { PlaceFields } from "../../api/fields";
import type { Place } from "../../api/records";

export interface PlaceForm {
  name: string;
  description: string;
  atmosphere: string;
  /** Image reference of the picture, or null for none. */
  picture: string | null;
}

export const EMPTY_PLACE_FORM: PlaceForm = { name: "", description: "", atmosphere: "", picture: null };

export function formFromPlace(place: Place): PlaceForm {
  return {
    name: place.name ?? "",
    description: place.description ?? "",
    atmosphere: place.atmosphere ?? "",
    picture: place.image_url || null,
  };
}

/** Every field, for a stored place: an emptied text is null, so it clears what was stored. */
export function updateFieldsOf(form: PlaceForm): PlaceFields {
  return {
    name: form.name.trim(),
    description: form.description.trim() || null,
    atmosphere: form.atmosphere.trim() || null,
    image_url: form.picture,
  };
}

/** The fields of a new place: empty texts and a missing picture are left out. */
export function createFieldsOf(form: PlaceForm): PlaceFields {
  const fields: PlaceFields = { name: form.name.trim() };
  const description = form.description.trim();
  const atmosphere = form.atmosphere.trim();
  if (description) fields.description = description;
  if (atmosphere) fields.atmosphere = atmosphere;
  if (form.picture) fields.image_url = form.picture;
  return fields;
}
