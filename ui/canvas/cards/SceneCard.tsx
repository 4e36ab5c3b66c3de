// A scene card: header in the chapter colour with title, perspective badge and status; the book and
// chapter line; linked characters and places; the summary; word count, mood and time of day;
// handles on every side and the four start buttons. Every edit goes to the canvas view.
import { NodeResizer, useUpdateNodeInternals, type NodeProps } from "@xyflow/react";
import { ExternalLink, Moon, Sun } from "lucide-react";
import {
  memo,
  useCallback,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  type Dispatch,
  type RefObject,
  type SetStateAction,
} from "react";
import { useCanvasActions } from "../context/CanvasActionsContext";
import { ChapterPicker } from "../context/ChapterPicker";
import { useZoomPick } from "../context/useZoomPick";
import { useDisplaySettings } from "../context/DisplaySettingsContext";
import { FALLBACK_COLOR } from "../model/colors";
import type { ScenePayload } from "../model/types";
import { cardDetail } from "./cardDetail";
import { avatarColor, moodColor, PLACE_ACCENT, timeOfDayIcon } from "./cardRules";
import { CARD_SHADOW_CLASS } from "./cardShadows";
import { InlineField } from "./InlineField";
import { LinkPicker } from "./LinkPicker";
import { SCENE_MIN_SIZE } from "./handleBoxes";
import { SceneHandles } from "./SceneHandles";
import { SceneSketch } from "./SceneSketch";
import { SceneSummary } from "./SceneSummary";
import { StartButtons } from "./StartButtons";
import { useCardReach } from "./useCardReach";
import { useOutsidePress } from "./useOutsidePress";
import { useMenuPlacement } from "../../shared/useMenuPlacement";

export const SCENE_STATUSES = ["draft", "outline", "revision", "final"] as const;

const CARD_SIZE = { minWidth: SCENE_MIN_SIZE.width, minHeight: SCENE_MIN_SIZE.height };
// A stored height can be short of what the card holds (a link row that appeared after it was
// stored): the card then grows to its content instead of letting its footer spill out.
const WHOLE_CARD_SIZE = { minWidth: SCENE_MIN_SIZE.width, minHeight: `max(100%, ${SCENE_MIN_SIZE.height}px)` };
// The resting shadow comes from the card class; a selected card draws its ring and shadow itself.
const SELECTED_SHADOW = { boxShadow: "0 0 0 2px #D4A853, 0 4px 14px rgba(0,0,0,0.10)", borderImageSource: "none" };

type Open = "title" | "status" | "chapter" | "characters" | "places" | "mood" | "time" | null;

/**
 * A scene card drawn at the detail its text's size on screen allows. Only a change of that detail redraws
 * it on a zoom; a pan never does. A card with a field or menu open stays whole.
 */
export const SceneCard = memo(function SceneCard(props: NodeProps) {
  const { data, selected, width } = props;
  const payload = data as ScenePayload;
  const [open, setOpen] = useState<Open>(null);
  const { fontScale } = useDisplaySettings();
  const cardWidth = width && width > 0 ? width : 240;
  const detail = useZoomPick((zoom) => cardDetail(cardWidth, fontScale, zoom));
  if (detail === "full" || open !== null) return <WholeSceneCard {...props} open={open} setOpen={setOpen} />;
  return (
    <SceneSketch
      detail={detail}
      sceneId={payload.entity.id}
      title={payload.entity.title}
      chapterColor={payload.chapterColor || FALLBACK_COLOR}
      scale={fontScale * (cardWidth / 240)}
      cardStyle={selected ? { ...CARD_SIZE, ...SELECTED_SHADOW } : CARD_SIZE}
    />
  );
});

/**
 * Has the flow read the card's connection points again when the drawn card's size changes inside
 * a node that keeps its own: the flow reads a card only when its node changes size, and a card
 * grown to its content (first drawn as a sketch of the stored size, or a row added since) would
 * keep points that end its lines inside it. A card that matches its node when first drawn is read
 * by the flow as usual.
 */
function usePointsFollowCard(id: string, card: RefObject<HTMLElement | null>): void {
  const updateNodeInternals = useUpdateNodeInternals();
  const drawnSize = useRef<string | null>(null);
  useLayoutEffect(() => {
    const element = card.current;
    const node = element?.closest<HTMLElement>(".react-flow__node");
    if (!element || !node) return;
    const size = `${element.offsetWidth}x${element.offsetHeight}`;
    const first = drawnSize.current === null;
    if (size === drawnSize.current) return;
    drawnSize.current = size;
    if (first && element.offsetWidth === node.offsetWidth && element.offsetHeight === node.offsetHeight) return;
    updateNodeInternals(id);
  });
}

interface WholeSceneCardProps extends NodeProps {
  open: Open;
  setOpen: Dispatch<SetStateAction<Open>>;
}

function WholeSceneCard({ id, data, selected, width, height, open, setOpen }: WholeSceneCardProps) {
  const payload = data as ScenePayload;
  const scene = payload.entity;
  const actions = useCanvasActions();
  const { fontScale } = useDisplaySettings();
  const cardWidth = width && width > 0 ? width : 240;
  const cardHeight = height && height > 0 ? height : 200;
  const scale = fontScale * (cardWidth / 240);
  const s = (px: number) => px * scale;
  const chapterColor = payload.chapterColor || FALLBACK_COLOR;
  const statusList = useRef<HTMLDivElement>(null);
  useMenuPlacement(statusList);
  const close = useCallback(() => setOpen(null), [setOpen]);
  const statusRef = useRef<HTMLDivElement>(null);
  const chapterRef = useRef<HTMLDivElement>(null);
  useOutsidePress(statusRef, open === "status", close);
  useOutsidePress(chapterRef, open === "chapter", close);
  // The start buttons show only on hover or focus, so they exist only while the pointer or focus
  // is at the card: thousands of cards lay out and paint none of them at first paint and in pans.
  const cardRef = useRef<HTMLDivElement>(null);
  const reach = useCardReach(cardRef);
  usePointsFollowCard(id, cardRef);

  const perspectives = payload.perspectives ?? [];
  const shownIndex = payload.activePerspectiveId
    ? perspectives.findIndex((item) => item.id === payload.activePerspectiveId) + 2
    : 1;
  const status = scene.status || "draft";
  const characterIds = useMemo(() => new Set(payload.characters.map((item) => item.id)), [payload.characters]);
  const placeIds = useMemo(() => new Set(payload.places.map((item) => item.id)), [payload.places]);
  const showLinks =
    payload.characters.length > 0 ||
    payload.places.length > 0 ||
    payload.allCharacters.length > 0 ||
    payload.allPlaces.length > 0;
  const icon = timeOfDayIcon(scene.time_of_day);

  return (
    <div
      ref={cardRef}
      className={`group relative flex w-full flex-col rounded-[10px] bg-white ${CARD_SHADOW_CLASS.scene}`}
      style={selected ? { ...WHOLE_CARD_SIZE, ...SELECTED_SHADOW } : WHOLE_CARD_SIZE}
      data-card="scene"
      data-scene-id={scene.id}
    >
      {selected && (
        <NodeResizer
          minWidth={220}
          minHeight={120}
          onResizeStart={actions.onUndoCapture}
          handleStyle={{ width: 6, height: 6, background: chapterColor, opacity: 0.5, border: "none" }}
          lineStyle={{ border: "none" }}
        />
      )}
      <div
        className="flex items-center rounded-t-[10px] text-white"
        style={{ background: chapterColor, padding: `${s(8)}px ${s(12)}px`, gap: s(6) }}
        title={perspectives.length > 0 ? "Double-click to cycle perspective" : undefined}
        onDoubleClick={(event) => {
          if (perspectives.length === 0) return;
          event.stopPropagation();
          actions.onCyclePerspective(scene.id);
        }}
      >
        <span
          title="Double-click to open in editor"
          className="shrink-0 cursor-pointer"
          onDoubleClick={(event) => {
            event.stopPropagation();
            actions.onOpenInEditor(scene.id);
          }}
        >
          <ExternalLink size={s(12)} />
        </span>
        {open === "title" ? (
          <InlineField
            label="Scene title"
            value={scene.title}
            className="flex-1"
            style={{ fontSize: s(12) }}
            onCommit={(text) => {
              const next = text.trim();
              if (next !== "" && next !== scene.title.trim()) actions.onTitleEdit(scene.id, next);
            }}
            onDone={close}
          />
        ) : (
          <span
            className="min-w-0 flex-1 truncate font-semibold"
            style={{ fontSize: s(12) }}
            title="Double-click to edit title"
            onDoubleClick={(event) => {
              event.stopPropagation();
              setOpen("title");
            }}
          >
            {scene.title}
          </span>
        )}
        {perspectives.length > 0 && (
          <span
            className="shrink-0 rounded px-1"
            style={{ fontSize: s(8), background: `${payload.bookColor || chapterColor}CC` }}
          >
            {shownIndex}/{perspectives.length + 1}
          </span>
        )}
        <div ref={statusRef} className="relative shrink-0">
          <span
            className="rounded bg-white/20 px-1.5 py-0.5 font-semibold tracking-wide"
            style={{ fontSize: s(8) }}
            title="Double-click to change status"
            onDoubleClick={(event) => {
              event.stopPropagation();
              setOpen("status");
            }}
          >
            {status.toUpperCase()}
          </span>
          {open === "status" && (
            <div
              ref={statusList}
              className="nodrag nopan absolute right-0 top-full z-50 mt-1 w-[120px] rounded-md border border-black/10 bg-white py-1 text-xs text-charcoal shadow-lg"
              role="listbox"
            >
              {SCENE_STATUSES.map((value) => (
                <button
                  key={value}
                  type="button"
                  role="option"
                  aria-selected={value === status}
                  className={`block w-full px-3 py-1 text-left ${value === status ? "bg-warm-gold/15" : "hover:bg-black/5"}`}
                  onClick={(event) => {
                    event.stopPropagation();
                    if (value !== status) actions.onStatusEdit(scene.id, value);
                    close();
                  }}
                >
                  {value}
                </button>
              ))}
            </div>
          )}
        </div>
      </div>

      <div ref={chapterRef} className="relative" style={{ padding: `${s(4)}px ${s(12)}px 0` }}>
        <span
          className="block truncate text-charcoal/50"
          style={{ fontSize: s(8) }}
          title="Double-click to reassign chapter"
          onDoubleClick={(event) => {
            event.stopPropagation();
            setOpen("chapter");
          }}
        >
          {payload.bookTitle}
          {payload.chapterTitle && ` › ${payload.chapterTitle}`}
        </span>
        {open === "chapter" && (
          <ChapterPicker
            books={payload.allBooks}
            chapters={payload.allChapters}
            currentChapterId={scene.chapter_id}
            placement={{ left: 0, top: "100%" }}
            onSelect={(chapterId) => {
              close();
              actions.onChapterReassign(scene.id, chapterId);
            }}
          />
        )}
      </div>

      {showLinks && (
        <div
          className="relative flex items-center justify-between"
          style={{ gap: s(8), padding: `${s(6)}px ${s(12)}px` }}
        >
          <div
            className="flex items-center"
            style={{ gap: s(2) }}
            title="Double-click to assign characters"
            onDoubleClick={(event) => {
              event.stopPropagation();
              setOpen("characters");
            }}
          >
            {payload.characters.slice(0, 4).map((character) => (
              <span
                key={character.id}
                title={character.name}
                className="flex items-center justify-center rounded-full font-semibold text-white"
                style={{ width: s(20), height: s(20), fontSize: s(9), background: avatarColor(character.id) }}
              >
                {(character.name[0] ?? "?").toUpperCase()}
              </span>
            ))}
            {payload.characters.length > 4 && (
              <span
                className="flex items-center justify-center rounded-full bg-black/10 text-charcoal/70"
                style={{ width: s(20), height: s(20), fontSize: s(9) }}
              >
                +{payload.characters.length - 4}
              </span>
            )}
            {payload.characters.length === 0 && (
              <span
                className="flex items-center justify-center rounded-full border border-dashed border-black/20 text-charcoal/30"
                style={{ width: s(20), height: s(20), fontSize: s(9) }}
              >
                +
              </span>
            )}
          </div>
          <div
            className="flex items-center"
            style={{ gap: s(4) }}
            title="Double-click to assign places"
            onDoubleClick={(event) => {
              event.stopPropagation();
              setOpen("places");
            }}
          >
            {payload.places.slice(0, 2).map((place) => (
              <span
                key={place.id}
                className="truncate rounded bg-black/5 px-1 text-charcoal/70"
                style={{ fontSize: s(8), maxWidth: s(80) }}
              >
                <span style={{ color: PLACE_ACCENT }}>●</span> {place.name}
              </span>
            ))}
            {payload.places.length === 0 && (
              <span className="rounded px-1 text-charcoal/30" style={{ fontSize: s(8) }}>
                <span style={{ color: PLACE_ACCENT }}>●</span> + place
              </span>
            )}
          </div>
          {open === "characters" && (
            <LinkPicker
              kind="character"
              records={payload.allCharacters}
              linkedIds={characterIds}
              align="left"
              onToggle={(characterId, add) => actions.onToggleCharacter(scene.id, characterId, add)}
              onClose={close}
            />
          )}
          {open === "places" && (
            <LinkPicker
              kind="place"
              records={payload.allPlaces}
              linkedIds={placeIds}
              align="right"
              onToggle={(placeId, add) => actions.onTogglePlace(scene.id, placeId, add)}
              onClose={close}
            />
          )}
        </div>
      )}

      <SceneSummary
        sceneId={scene.id}
        stored={scene.ai_summary}
        scale={scale}
        onSend={(value) => actions.onSummaryEdit(scene.id, value)}
      />

      <div
        className="flex items-center border-t border-black/5 text-charcoal/60"
        style={{ fontSize: s(9), padding: `${s(6)}px ${s(12)}px`, gap: s(4) }}
      >
        {scene.word_count > 0 && (
          <>
            <span>{scene.word_count.toLocaleString()}w</span>
            <span>·</span>
          </>
        )}
        {open === "mood" ? (
          <InlineField
            label="Mood"
            placeholder="mood"
            value={scene.mood ?? ""}
            style={{ fontSize: s(9), width: s(70) }}
            onCommit={(text) => {
              if (text.trim() !== (scene.mood ?? "").trim()) actions.onMoodEdit(scene.id, text.trim());
            }}
            onDone={close}
          />
        ) : (
          <span
            className="flex items-center"
            style={{ gap: s(3) }}
            title={scene.mood ? "Double-click to edit mood" : "Double-click to add mood"}
            onDoubleClick={(event) => {
              event.stopPropagation();
              setOpen("mood");
            }}
          >
            {scene.mood ? (
              <>
                <span
                  className="rounded-full"
                  style={{ width: s(6), height: s(6), background: moodColor(scene.mood) }}
                />
                {scene.mood}
              </>
            ) : (
              <span className="italic text-charcoal/30">mood</span>
            )}
          </span>
        )}
        <span>·</span>
        {open === "time" ? (
          <InlineField
            label="Time of day"
            placeholder="time of day"
            value={scene.time_of_day ?? ""}
            style={{ fontSize: s(9), width: s(70) }}
            onCommit={(text) => {
              if (text.trim() !== (scene.time_of_day ?? "").trim()) actions.onTimeOfDayEdit(scene.id, text.trim());
            }}
            onDone={close}
          />
        ) : (
          <span
            className="flex items-center"
            style={{ gap: s(3) }}
            title={scene.time_of_day ? "Double-click to edit time of day" : "Double-click to add time of day"}
            onDoubleClick={(event) => {
              event.stopPropagation();
              setOpen("time");
            }}
          >
            {scene.time_of_day ? (
              <>
                {icon === "sun" && <Sun size={s(8)} data-icon="sun" />}
                {icon === "moon" && <Moon size={s(8)} data-icon="moon" />}
                {scene.time_of_day}
              </>
            ) : (
              <span className="italic text-charcoal/30">time</span>
            )}
          </span>
        )}
      </div>

      <SceneHandles live={Boolean(reach) || Boolean(selected)} />
      {reach && (
        <StartButtons
          nodeId={id}
          sceneId={scene.id}
          payload={payload}
          width={cardWidth}
          height={cardHeight}
          fontScale={fontScale}
          fadeIn={reach === "now"}
        />
      )}
    </div>
  );
}
