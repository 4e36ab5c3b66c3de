// A scene card as drawn when it is too small on screen to read: a box of the card's size in its
// colours, with the header's title once a title can be read. The header keeps the whole card's
// height and padding, so growing into the whole card moves nothing. A box without a title paints
// its header as a band of its own background: far out thousands of boxes are in view at once, and
// each is then two elements fewer to style and lay out.
import { memo } from "react";
import type { CardDetail } from "./cardDetail";
import { CARD_SHADOW_CLASS } from "./cardShadows";
import { SceneHandles } from "./SceneHandles";
import "./sceneSketch.css";

/** A box's edge: the picture's look as a faint outline, cheap to paint on thousands of boxes (see the style sheet). */
export const BOX_SHADOW_CLASS = "card-shadow-box";

export interface SceneSketchProps {
  detail: Exclude<CardDetail, "full">;
  sceneId: string;
  title: string;
  chapterColor: string;
  /** The card's scale (font scale times its width against the standard width). */
  scale: number;
  cardStyle: React.CSSProperties;
}

/** The header's height: its padding and one line of 12 px text at the page's line height (18 px). */
const HEADER_PX = 8 + 18 + 8;

export const SceneSketch = memo(function SceneSketch({
  detail,
  sceneId,
  title,
  chapterColor,
  scale,
  cardStyle,
}: SceneSketchProps) {
  const s = (px: number) => px * scale;
  const band = `${s(HEADER_PX)}px`;
  const box = detail === "box";
  return (
    <div
      className={`relative flex h-full w-full flex-col rounded-[10px] bg-white ${box ? BOX_SHADOW_CLASS : CARD_SHADOW_CLASS.scene}`}
      style={
        box
          ? { ...cardStyle, backgroundImage: `linear-gradient(${chapterColor} ${band}, transparent ${band})` }
          : cardStyle
      }
      data-card="scene"
      data-card-detail={detail}
      data-scene-id={sceneId}
    >
      {/* The header's one line of 12 px text at the page's line height, as in the whole card. */}
      {!box && (
        <div
          className="flex items-center rounded-t-[10px] text-white"
          style={{ background: chapterColor, padding: `${s(8)}px ${s(12)}px` }}
        >
          <span className="min-w-0 flex-1 truncate font-semibold" style={{ fontSize: s(12), paddingLeft: s(18) }}>
            {title}
          </span>
        </div>
      )}
      <SceneHandles live={false} />
    </div>
  );
});
