// The canvas sidebar's list of the project's places.
import type { FullCanvasData } from "../../api/records";
import { EntityListPanel, type EntityListTexts } from "./EntityListPanel";

export interface PlacesPanelProps {
  data: Pick<FullCanvasData, "places">;
  /** With an id: edit that place; without: create one. */
  onOpenPlaceModal: (placeId?: string) => void;
  onDeletePlace?: (placeId: string) => void;
}

const TEXTS: EntityListTexts = {
  filterPlaceholder: "Filter places...",
  addTitle: "Add place",
  icon: "/icons/quorvel-icon-places.svg",
  noMatch: "No places match",
  noneYet: "No places yet",
  addFirst: "+ Add your first place",
  noun: "place",
};

export function PlacesPanel({ data, onOpenPlaceModal, onDeletePlace }: PlacesPanelProps) {
  const records = (data.places ?? []).map((place) => ({ id: place.id, name: place.name }));
  return (
    <EntityListPanel
      entityType="place"
      records={records}
      texts={TEXTS}
      onOpen={onOpenPlaceModal}
      onDelete={onDeletePlace}
    />
  );
}
