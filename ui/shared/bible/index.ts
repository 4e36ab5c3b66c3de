// The story bible: the lists of characters and places and their dialogs, shared by the canvas and
// the writing view.
export { CharacterModal, type CharacterModalProps } from "./CharacterModal";
export { CharactersPanel, type CharactersPanelProps } from "./CharactersPanel";
export { CHARACTER_ROLES, RELATIONSHIP_TYPES } from "./characterForm";
export { ENTITY_DRAG_TYPE } from "./EntityListPanel";
export { PlaceModal, type PlaceModalProps } from "./PlaceModal";
export { PlacesPanel, type PlacesPanelProps } from "./PlacesPanel";
