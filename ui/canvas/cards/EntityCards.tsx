// Character and place cards (they only show their record) and the anchor dot.
import { Handle, Position, type NodeProps } from "@xyflow/react";
import { MapPin } from "lucide-react";
import { memo } from "react";
import { useDisplaySettings } from "../context/DisplaySettingsContext";
import type { CharacterPayload, PlacePayload } from "../model/types";
import { CHARACTER_ACCENT, PLACE_ACCENT, roleChip, roleLabel } from "./cardRules";
import { CARD_SHADOW_CLASS } from "./cardShadows";
import { ANCHOR_HANDLES } from "./handleBoxes";
import "./anchorPoints.css";
import { pictureSource } from "../../shared/pictureSource";

const frameClass = `overflow-hidden rounded-[10px] bg-white ${CARD_SHADOW_CLASS.entity}`;
// A selected card shows the gold ring instead of its resting shadow.
const selectedRing = { boxShadow: "0 0 0 2px #D4A853", borderImageSource: "none" };

function sceneCountText(count: number): string {
  return `${count} scene${count === 1 ? "" : "s"}`;
}

function dotHandle(accent: string) {
  return { width: 8, height: 8, background: accent, border: "2px solid white" };
}

export const CharacterCard = memo(function CharacterCard({ data, selected }: NodeProps) {
  const { entity: character, sceneCount } = data as CharacterPayload;
  const { fontScale } = useDisplaySettings();
  const s = (px: number) => px * fontScale;
  const source = pictureSource(character.avatar_url);
  const traits = character.traits ?? [];
  return (
    <div
      className={frameClass}
      style={selected ? { minWidth: 180, ...selectedRing } : { minWidth: 180 }}
      data-card="character"
    >
      <div className="flex flex-col gap-1 px-3 py-2" style={{ background: CHARACTER_ACCENT }}>
        <div className="flex items-center gap-2">
          {source ? (
            <img src={source} alt="" className="h-6 w-6 rounded-full object-cover" />
          ) : (
            <span
              className="flex h-6 w-6 items-center justify-center rounded-full bg-white/25 font-semibold text-white"
              style={{ fontSize: s(11) }}
            >
              {(character.name[0] ?? "?").toUpperCase()}
            </span>
          )}
          <span className="truncate font-semibold text-white" style={{ fontSize: s(12) }}>
            {character.name}
          </span>
        </div>
        {character.role && (
          <span
            className="self-start rounded px-1.5 py-0.5 font-semibold tracking-wide"
            style={{ fontSize: s(8), ...roleChip(character.role) }}
          >
            {roleLabel(character.role)}
          </span>
        )}
      </div>
      <div className="flex flex-col gap-1.5 px-3 py-2">
        {character.description && (
          <p className="line-clamp-3 text-charcoal/70" style={{ fontSize: s(10) }}>
            {character.description}
          </p>
        )}
        {traits.length > 0 && (
          <div className="flex flex-wrap gap-1">
            {traits.slice(0, 4).map((trait, index) => (
              <span
                key={`${trait}-${index}`}
                className="rounded bg-black/5 px-1 py-0.5 text-charcoal/70"
                style={{ fontSize: s(8) }}
              >
                {trait}
              </span>
            ))}
            {traits.length > 4 && (
              <span className="text-charcoal/50" style={{ fontSize: s(8) }}>
                +{traits.length - 4}
              </span>
            )}
          </div>
        )}
        <span className="text-charcoal/50" style={{ fontSize: s(9) }}>
          {sceneCountText(sceneCount)}
        </span>
      </div>
      <Handle type="target" position={Position.Left} style={dotHandle(CHARACTER_ACCENT)} />
      <Handle type="source" position={Position.Right} style={dotHandle(CHARACTER_ACCENT)} />
    </div>
  );
});

export const PlaceCard = memo(function PlaceCard({ data, selected }: NodeProps) {
  const { entity: place, sceneCount } = data as PlacePayload;
  const { fontScale } = useDisplaySettings();
  const s = (px: number) => px * fontScale;
  const source = pictureSource(place.image_url);
  return (
    <div
      className={frameClass}
      style={selected ? { minWidth: 180, ...selectedRing } : { minWidth: 180 }}
      data-card="place"
    >
      <div className="flex items-center gap-2 px-3 py-2" style={{ background: PLACE_ACCENT }}>
        {source ? (
          <img src={source} alt="" className="h-6 w-6 rounded object-cover" />
        ) : (
          <MapPin size={s(14)} className="text-white" />
        )}
        <span className="truncate font-semibold text-white" style={{ fontSize: s(12) }}>
          {place.name}
        </span>
      </div>
      <div className="flex flex-col gap-1.5 px-3 py-2">
        {place.atmosphere && (
          <span className="self-start rounded bg-emerald-100 px-1.5 py-0.5 text-emerald-800" style={{ fontSize: s(8) }}>
            {place.atmosphere}
          </span>
        )}
        {place.description && (
          <p className="line-clamp-3 text-charcoal/70" style={{ fontSize: s(10) }}>
            {place.description}
          </p>
        )}
        <span className="text-charcoal/50" style={{ fontSize: s(9) }}>
          {sceneCountText(sceneCount)}
        </span>
      </div>
      <Handle type="target" position={Position.Left} style={dotHandle(PLACE_ACCENT)} />
      <Handle type="source" position={Position.Right} style={dotHandle(PLACE_ACCENT)} />
    </div>
  );
});

export const AnchorDot = memo(function AnchorDot() {
  return (
    <div className="relative h-3 w-3 cursor-grab rounded-full bg-gray-500/50 hover:bg-gray-500/80" data-card="anchor">
      {ANCHOR_HANDLES.map((handle) => (
        <Handle
          key={`${handle.type}-${handle.id ?? "default"}`}
          type={handle.type}
          id={handle.id ?? undefined}
          position={handle.position as Position}
          className="anchor-point"
        />
      ))}
    </div>
  );
});
