// The canvas sidebar's list of the project's characters.
import type { FullCanvasData } from "../../api/records";
import { EntityListPanel, type EntityListTexts } from "./EntityListPanel";

export interface CharactersPanelProps {
  data: Pick<FullCanvasData, "characters">;
  /** With an id: edit that character; without: create one. */
  onOpenCharacterModal: (characterId?: string) => void;
  onDeleteCharacter?: (characterId: string) => void;
}

const TEXTS: EntityListTexts = {
  filterPlaceholder: "Filter characters...",
  addTitle: "Add character",
  icon: "/icons/quorvel-icon-characters.svg",
  noMatch: "No characters match",
  noneYet: "No characters yet",
  addFirst: "+ Add your first character",
  noun: "character",
};

export function CharactersPanel({ data, onOpenCharacterModal, onDeleteCharacter }: CharactersPanelProps) {
  const records = (data.characters ?? []).map((character) => ({
    id: character.id,
    name: character.name,
    detail: character.role,
  }));
  return (
    <EntityListPanel
      entityType="character"
      records={records}
      texts={TEXTS}
      onOpen={onOpenCharacterModal}
      onDelete={onDeleteCharacter}
    />
  );
}
