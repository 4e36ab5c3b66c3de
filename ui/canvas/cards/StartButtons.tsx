// The four "+" buttons of a scene card: a click duplicates the card to that side or, with a
// neighbour there, joins the two; a drag draws a connection (followed by the flow surface).
import { useStoreApi } from "@xyflow/react";
import { Link, Plus } from "lucide-react";
import { useLayoutEffect, useRef, useState } from "react";
import { useCanvasActions } from "../context/CanvasActionsContext";
import { useStartButtons } from "../context/StartButtonContext";
import { DRAG_THRESHOLD_PX, START_GAP, findNeighbourScene, type Neighbour } from "../context/startButtons";
import type { Side } from "../model/positions";
import type { CanvasNode, ScenePayload } from "../model/types";
import { isEmptyHtml, parseRichContent } from "../../shared/richContent";
import { sanitizeDisplayHtml } from "../../shared/displayHtml";
import { moodColor } from "./cardRules";
import { CARD_SHADOW_CLASS } from "./cardShadows";

const SIDES: Side[] = ["right", "left", "bottom", "top"];
const BUTTON = 24;

const buttonPlace: Record<Side, React.CSSProperties> = {
  right: { left: "100%", top: "50%", transform: "translate(-50%, -50%)" },
  left: { left: 0, top: "50%", transform: "translate(-50%, -50%)" },
  bottom: { left: "50%", top: "100%", transform: "translate(-50%, -50%)" },
  top: { left: "50%", top: 0, transform: "translate(-50%, -50%)" },
};

export interface StartButtonsProps {
  nodeId: string;
  sceneId: string;
  payload: ScenePayload;
  width: number;
  height: number;
  fontScale: number;
  /** Built as the pointer arrives: start from the hidden style, so the hover fades them in as ever. */
  fadeIn?: boolean;
}

function sideMiddle(side: Side, width: number, height: number) {
  if (side === "right") return { x: width, y: height / 2 };
  if (side === "left") return { x: 0, y: height / 2 };
  if (side === "bottom") return { x: width / 2, y: height };
  return { x: width / 2, y: 0 };
}

function facingMiddle(side: Side, neighbour: Neighbour) {
  const { relX, relY, width, height } = neighbour;
  if (side === "right") return { x: relX, y: relY + height / 2 };
  if (side === "left") return { x: relX + width, y: relY + height / 2 };
  if (side === "bottom") return { x: relX + width / 2, y: relY };
  return { x: relX + width / 2, y: relY + height };
}

function GhostPreview({
  side,
  payload,
  width,
  height,
  fontScale,
}: {
  side: Side;
  payload: ScenePayload;
  width: number;
  height: number;
  fontScale: number;
}) {
  const scale = fontScale * (width / 240);
  const offset =
    side === "right"
      ? { left: width + START_GAP, top: 0 }
      : side === "left"
        ? { left: -width - START_GAP, top: 0 }
        : side === "bottom"
          ? { left: 0, top: height + START_GAP }
          : { left: 0, top: -height - START_GAP };
  const scene = payload.entity;
  const summary = parseRichContent(scene.ai_summary).html;
  return (
    <div
      data-ghost-preview=""
      className="pointer-events-none absolute overflow-hidden rounded-[10px] bg-white/60"
      style={{ ...offset, width, height, border: `2px dashed ${payload.chapterColor}66` }}
    >
      <div
        className="flex items-center justify-between text-white/70"
        style={{
          background: `${payload.chapterColor}4D`,
          padding: `${8 * scale}px ${12 * scale}px`,
          fontSize: 12 * scale,
        }}
      >
        <span className="truncate font-semibold">{scene.title}</span>
        <span style={{ fontSize: 8 * scale }}>{(scene.status || "draft").toUpperCase()}</span>
      </div>
      <div className="opacity-50" style={{ padding: `${6 * scale}px ${12 * scale}px`, fontSize: 9 * scale }}>
        <div className="flex gap-1">
          {payload.characters.slice(0, 4).map((character) => (
            <span key={character.id}>{(character.name[0] ?? "?").toUpperCase()}</span>
          ))}
          {payload.characters.length > 4 && <span>+{payload.characters.length - 4}</span>}
          {payload.places.slice(0, 2).map((place) => (
            <span key={place.id}>● {place.name}</span>
          ))}
        </div>
        {isEmptyHtml(summary) ? (
          <p className="italic">Double-click to add summary…</p>
        ) : (
          <div dangerouslySetInnerHTML={{ __html: sanitizeDisplayHtml(summary) }} />
        )}
        <p>
          {scene.word_count > 0 && `${scene.word_count.toLocaleString()}w · `}
          {scene.mood && <span style={{ color: moodColor(scene.mood) }}>{scene.mood}</span>}
          {scene.time_of_day && ` · ${scene.time_of_day}`}
        </p>
      </div>
    </div>
  );
}

function LinkPreview({
  side,
  neighbour,
  width,
  height,
  color,
}: {
  side: Side;
  neighbour: Neighbour;
  width: number;
  height: number;
  color: string;
}) {
  const from = sideMiddle(side, width, height);
  const to = facingMiddle(side, neighbour);
  const mid = { x: (from.x + to.x) / 2, y: (from.y + to.y) / 2 };
  return (
    <svg
      data-link-preview=""
      className="pointer-events-none absolute left-0 top-0 overflow-visible"
      width={width}
      height={height}
    >
      <line
        x1={from.x}
        y1={from.y}
        x2={to.x}
        y2={to.y}
        stroke={color}
        strokeWidth={2}
        strokeDasharray="6 4"
        opacity={0.5}
      />
      <circle cx={from.x} cy={from.y} r={4} fill={color} opacity={0.4} />
      <circle cx={to.x} cy={to.y} r={4} fill={color} opacity={0.4} />
      <circle cx={mid.x} cy={mid.y} r={10} fill={color} opacity={0.3} />
      <foreignObject x={mid.x - 6} y={mid.y - 6} width={12} height={12}>
        <Link size={12} color="white" />
      </foreignObject>
    </svg>
  );
}

export function StartButtons({
  nodeId,
  sceneId,
  payload,
  width,
  height,
  fontScale,
  fadeIn = false,
}: StartButtonsProps) {
  const actions = useCanvasActions();
  const starts = useStartButtons();
  // Read at the moment of use: subscribing would redraw every card on every move.
  const store = useStoreApi();
  const [hover, setHover] = useState<{ side: Side; neighbour: Neighbour | null } | null>(null);
  const press = useRef<{ x: number; y: number; moved: boolean } | null>(null);
  const color = payload.bookColor || "#7B5EA7";
  const [armed, setArmed] = useState(!fadeIn);
  const firstButton = useRef<HTMLButtonElement>(null);
  useLayoutEffect(() => {
    if (armed) return;
    // A fade needs a computed opacity 0 to start from: read it before the hover's rules apply.
    if (firstButton.current) getComputedStyle(firstButton.current).getPropertyValue("opacity");
    setArmed(true);
  }, [armed]);

  const neighbourFor = (side: Side) => {
    const nodes = store.getState().nodes as unknown as CanvasNode[];
    const card = nodes.find((node) => node.id === nodeId);
    return card ? findNeighbourScene(side, card, nodes) : null;
  };

  return (
    <>
      {hover && !hover.neighbour && (
        <GhostPreview side={hover.side} payload={payload} width={width} height={height} fontScale={fontScale} />
      )}
      {hover?.neighbour && (
        <LinkPreview side={hover.side} neighbour={hover.neighbour} width={width} height={height} color={color} />
      )}
      {SIDES.map((side) => {
        const linked = hover?.side === side && hover.neighbour !== null;
        return (
          <button
            key={side}
            ref={side === SIDES[0] ? firstButton : undefined}
            type="button"
            data-start-button={side}
            aria-label={linked ? `Connect ${side}` : `Add scene ${side}`}
            className={`nodrag nopan absolute z-20 flex items-center justify-center rounded-full text-white opacity-0 ${CARD_SHADOW_CLASS.button} transition-[opacity,transform] duration-150 hover:scale-110 ${armed ? "group-hover:opacity-100 [@media(hover:none)]:opacity-60" : ""}`}
            style={{ ...buttonPlace[side], width: BUTTON, height: BUTTON, background: color }}
            onMouseEnter={() => setHover({ side, neighbour: neighbourFor(side) })}
            onMouseLeave={() => setHover(null)}
            onMouseDown={(event) => {
              event.stopPropagation();
              press.current = { x: event.clientX, y: event.clientY, moved: false };
              const onMove = (move: MouseEvent) => {
                if (
                  press.current &&
                  (Math.abs(move.clientX - press.current.x) > DRAG_THRESHOLD_PX ||
                    Math.abs(move.clientY - press.current.y) > DRAG_THRESHOLD_PX)
                ) {
                  press.current.moved = true;
                }
              };
              const onUp = () => {
                document.removeEventListener("mousemove", onMove);
                document.removeEventListener("mouseup", onUp);
              };
              document.addEventListener("mousemove", onMove);
              document.addEventListener("mouseup", onUp);
              starts.onStartButtonDrag(nodeId, side, event);
            }}
            onTouchStart={(event) => {
              event.stopPropagation();
              starts.onStartButtonTouchDrag(nodeId, side, event);
            }}
            onClick={(event) => {
              event.stopPropagation();
              const moved = press.current?.moved ?? false;
              press.current = null;
              if (moved) return;
              const neighbour = neighbourFor(side);
              setHover(null);
              if (neighbour) void actions.onConnectScenes(sceneId, neighbour.entityId, side);
              else void actions.onDuplicateScene(sceneId, side, { width, height });
            }}
            onDoubleClick={(event) => event.stopPropagation()}
          >
            {linked ? <Link size={12} /> : <Plus size={12} />}
          </button>
        );
      })}
    </>
  );
}
