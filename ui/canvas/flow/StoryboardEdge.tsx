// The one line type of the canvas: a right-angled path with rounded corners, styled by its
// connection type, thicker under the pointer, with a delete button a click toggles.
import { BaseEdge, EdgeLabelRenderer, getSmoothStepPath, useReactFlow, type EdgeProps } from "@xyflow/react";
import { memo, useState } from "react";
import { useDisplaySettings } from "../context/DisplaySettingsContext";
import { useZoomPick } from "../context/useZoomPick";
import type { EdgePayload } from "../model/types";
import { FAR_EDGE_ZOOM, drawnEdge, drawnEnd, drawsSame, farEdge } from "./edgeStyles";

const isFar = (zoom: number) => zoom < FAR_EDGE_ZOOM;

export const StoryboardEdge = memo(function StoryboardEdge(props: EdgeProps) {
  const { id, sourcePosition, targetPosition, markerEnd } = props;
  const sourceX = drawnEnd(props.sourceX);
  const sourceY = drawnEnd(props.sourceY);
  const targetX = drawnEnd(props.targetX);
  const targetY = drawnEnd(props.targetY);
  const data = props.data as EdgePayload | undefined;
  const { edgeScale } = useDisplaySettings();
  const [hovered, setHovered] = useState(false);
  const [toggled, setToggled] = useState(false);
  const [path] = getSmoothStepPath({
    sourceX,
    sourceY,
    targetX,
    targetY,
    sourcePosition,
    targetPosition,
    borderRadius: 16,
  });
  // Only crossing the far zoom redraws a line on a zoom; a pan never does.
  const far = useZoomPick(isFar);
  const near = drawnEdge(data, edgeScale, hovered);
  const drawn = far && !hovered ? farEdge(near) : near;
  const midX = (sourceX + targetX) / 2;
  const midY = (sourceY + targetY) / 2;

  return (
    <>
      <BaseEdge
        id={id}
        path={path}
        markerEnd={markerEnd}
        // The wider hit path below takes the pointer; the component's own would be a third path.
        interactionWidth={0}
        style={{
          stroke: drawn.stroke,
          strokeWidth: drawn.width,
          strokeOpacity: drawn.opacity,
          strokeDasharray: drawn.dash,
          transition: far ? undefined : "stroke-width 0.15s, stroke-opacity 0.15s",
        }}
      />
      <path
        d={path}
        fill="none"
        stroke="transparent"
        strokeWidth={32}
        data-edge-hit={id}
        style={{ pointerEvents: "stroke", cursor: "pointer" }}
        onMouseEnter={() => setHovered(true)}
        onMouseLeave={() => {
          setHovered(false);
          setToggled(false);
        }}
        onClick={() => setToggled((value) => !value)}
      />
      {(hovered || toggled) && (
        <DeleteEdgeButton
          id={id}
          x={midX}
          y={midY}
          onHover={() => setHovered(true)}
          onLeave={() => {
            setHovered(false);
            setToggled(false);
          }}
        />
      )}
    </>
  );
}, drawsSame);

interface DeleteEdgeButtonProps {
  id: string;
  x: number;
  y: number;
  onHover: () => void;
  onLeave: () => void;
}

// Only the button reaches for the flow's helpers: a line that asked for them itself would be drawn
// again, every line in view at once, when the flow's view is first set up.
function DeleteEdgeButton({ id, x, y, onHover, onLeave }: DeleteEdgeButtonProps) {
  const { setEdges } = useReactFlow();
  return (
    <EdgeLabelRenderer>
      <button
        type="button"
        title="Delete edge"
        className="nodrag nopan absolute flex items-center justify-center rounded-full text-white shadow"
        style={{
          width: 22,
          height: 22,
          background: "#e74c3c",
          border: "2px solid white",
          fontSize: 12,
          lineHeight: 1,
          transform: `translate(-50%, -50%) translate(${x}px, ${y}px)`,
          pointerEvents: "all",
        }}
        onMouseEnter={onHover}
        onMouseLeave={onLeave}
        onClick={(event) => {
          event.stopPropagation();
          onLeave();
          setEdges((edges) => edges.filter((edge) => edge.id !== id));
        }}
      >
        ×
      </button>
    </EdgeLabelRenderer>
  );
}
