// The sidebar's character and place sections: links of the open scene, with the bible's dialogs.
import { useState } from "react";
import type { Character, Place } from "../api/records";
import {
  assignCharacterToScene,
  assignPlaceToScene,
  unassignCharacterFromScene,
  unassignPlaceFromScene,
} from "../api/scenes";
import { CharacterModal, PlaceModal } from "../shared/bible";
import { Image } from "../shared/Image";
import { initialOf, LinkedEntities, type LinkedEntity } from "./LinkedEntities";

interface LinksProps {
  projectId: string;
  sceneId: string;
  onRefetch: () => Promise<void>;
}

function linkAction(action: () => Promise<unknown>, failureText: string, onRefetch: () => Promise<void>) {
  action().then(
    () => void onRefetch(),
    (failure) => console.error(failureText, failure),
  );
}

const characterEntity = (character: Character): LinkedEntity => ({
  id: character.id,
  name: character.name,
  detail: character.role,
  picture: character.avatar_url,
});

const placeEntity = (place: Place): LinkedEntity => ({
  id: place.id,
  name: place.name,
  detail: place.atmosphere,
  picture: place.image_url,
});

function CharacterBadge({ entity }: { entity: LinkedEntity }) {
  return (
    <Image
      src={entity.picture}
      alt=""
      className="h-6 w-6 shrink-0 rounded-full object-cover"
      fallback={
        <span className="flex h-6 w-6 shrink-0 items-center justify-center rounded-full bg-[#C17F3E] text-[11px] font-semibold text-white">
          {initialOf(entity.name)}
        </span>
      }
    />
  );
}

function PlaceBadge({ entity }: { entity: LinkedEntity }) {
  return (
    <Image
      src={entity.picture}
      alt=""
      className="h-5 w-6 shrink-0 rounded object-cover"
      fallback={
        <span className="flex h-5 w-6 shrink-0 items-center justify-center rounded bg-node-place/15 text-[11px] font-semibold text-node-place">
          {initialOf(entity.name)}
        </span>
      }
    />
  );
}

export function SceneCharacters({
  projectId,
  sceneId,
  onRefetch,
  linked,
  all,
}: LinksProps & { linked: Character[]; all: Character[] }) {
  const [editing, setEditing] = useState<string | null>(null);
  return (
    <>
      <LinkedEntities
        linked={linked.map(characterEntity)}
        all={all.map(characterEntity)}
        addLabel="Add character"
        noneYetText="No characters yet"
        allAssignedText="All characters assigned"
        editTooltip="Click to edit character"
        badge={(entity) => <CharacterBadge entity={entity} />}
        detailClass="text-warm-gold"
        onEdit={setEditing}
        onAdd={(id) => linkAction(() => assignCharacterToScene(sceneId, id), "Failed to assign character:", onRefetch)}
        onRemove={(id) =>
          linkAction(() => unassignCharacterFromScene(sceneId, id), "Failed to unassign character:", onRefetch)
        }
      />
      {editing && (
        <CharacterModal
          projectId={projectId}
          characterId={editing}
          characters={all}
          onClose={() => setEditing(null)}
          onSaved={() => {
            setEditing(null);
            void onRefetch();
          }}
        />
      )}
    </>
  );
}

export function ScenePlaces({
  projectId,
  sceneId,
  onRefetch,
  linked,
  all,
}: LinksProps & { linked: Place[]; all: Place[] }) {
  const [editing, setEditing] = useState<string | null>(null);
  return (
    <>
      <LinkedEntities
        linked={linked.map(placeEntity)}
        all={all.map(placeEntity)}
        addLabel="Add place"
        noneYetText="No places yet"
        allAssignedText="All places assigned"
        editTooltip="Click to edit place"
        badge={(entity) => <PlaceBadge entity={entity} />}
        detailClass="italic text-warm-gray"
        onEdit={setEditing}
        onAdd={(id) => linkAction(() => assignPlaceToScene(sceneId, id), "Failed to assign place:", onRefetch)}
        onRemove={(id) => linkAction(() => unassignPlaceFromScene(sceneId, id), "Failed to unassign place:", onRefetch)}
      />
      {editing && (
        <PlaceModal
          projectId={projectId}
          placeId={editing}
          onClose={() => setEditing(null)}
          onSaved={() => {
            setEditing(null);
            void onRefetch();
          }}
        />
      )}
    </>
  );
}
