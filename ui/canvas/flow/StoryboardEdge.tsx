// The one line type of the canvas: a right-angled path with rounded corners, styled by its
// connection type, thicker under the pointer, with a delete button a click toggles.
import { BaseEdge, EdgeLabelRenderer, getSmoothStepPath, useReactFlow, type EdgeProps } from "@xyflow/react";
import { memo, useState } from "react";
import { useDisplaySettings } from "../context/DisplaySettingsContext";
import type { EdgePayload } from "../model/types";
import { drawnEdge } from "./edgeStyles";

export const StoryboardEdge = memo(function StoryboardEdge(props: EdgeProps) {
  const { id, sourceX, sourceY, targetX, targetY, sourcePosition, targetPosition, markerEnd } = props;
  const data = props.data as EdgePayload | undefined;
  const { edgeScale } = useDisplaySettings();
  const { setEdges } = useReactFlow();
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
  const drawn = drawnEdge(data, edgeScale, hovered);
  const midX = (sourceX + targetX) / 2;
  const midY = (sourceY + targetY) / 2;

  return (
    <>
      <BaseEdge
        id={id}
        path={path}
        markerEnd={markerEnd}
        style={{
          stroke: drawn.stroke,
          strokeWidth: drawn.width,
          strokeOpacity: drawn.opacity,
          strokeDasharray: drawn.dash,
          transition: "stroke-width 0.15s, stroke-opacity 0.15s",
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
              transform: `translate(-50%, -50%) translate(${midX}px, ${midY}px)`,
              pointerEvents: "all",
            }}
            onMouseEnter={() => setHovered(true)}
            onMouseLeave={() => {
              setHovered(false);
              setToggled(false);
            }}
            onClick={(event) => {
              event.stopPropagation();
              setToggled(false);
              setHovered(false);
              setEdges((edges) => edges.filter((edge) => edge.id !== id));
            }}
          >
            ×
          </button>
        </EdgeLabelRenderer>
      )}
    </>
  );
});
