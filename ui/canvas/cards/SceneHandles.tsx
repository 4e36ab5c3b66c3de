// The connection points on a scene card's sides. The flow measures them once to place the lines'
// ends, so every card carries them; only where the pointer, focus or selection is are they the
// flow's live handles, which follow each connection in progress. Elsewhere each is an inert element
// of the same class, place and name, which the lines and a connection's snap find just the same.
import { Handle, Position, useNodeId, useStore } from "@xyflow/react";
import { memo, type CSSProperties } from "react";
import { HANDLE_STRIP_PX, SCENE_HANDLES } from "./handleBoxes";

const strip = { background: "transparent", border: "none", borderRadius: 0, opacity: 0, minWidth: 0, minHeight: 0 };
const STRIP = HANDLE_STRIP_PX;
const side = (position: Position): CSSProperties => {
  if (position === Position.Left) return { ...strip, width: STRIP, height: "100%", top: 0, left: 0, transform: "none" };
  if (position === Position.Right)
    return { ...strip, width: STRIP, height: "100%", top: 0, left: "auto", right: 0, transform: "none" };
  if (position === Position.Top) return { ...strip, height: STRIP, width: "100%", left: 0, top: 0, transform: "none" };
  return { ...strip, height: STRIP, width: "100%", left: 0, top: "auto", bottom: 0, transform: "none" };
};

const HANDLES = SCENE_HANDLES.map((handle) => {
  const position = handle.position as Position;
  return { ...handle, position, style: side(position) };
});

const flowIdOf = (state: { rfId: string }) => state.rfId;

/** The live handles, or (`live` false) their inert stand-ins. */
export const SceneHandles = memo(function SceneHandles({ live }: { live: boolean }) {
  const nodeId = useNodeId();
  const flowId = useStore(flowIdOf);
  if (live) {
    return HANDLES.map((handle) => (
      <Handle
        key={`${handle.type}-${handle.id ?? "default"}`}
        id={handle.id ?? undefined}
        type={handle.type}
        position={handle.position}
        style={handle.style}
      />
    ));
  }
  return HANDLES.map((handle) => (
    <div
      key={`${handle.type}-${handle.id ?? "default"}`}
      data-handleid={handle.id}
      data-nodeid={nodeId}
      data-handlepos={handle.position}
      data-id={`${flowId}-${nodeId}-${handle.id}-${handle.type}`}
      className={`react-flow__handle react-flow__handle-${handle.position} nodrag nopan ${handle.type} connectable connectablestart connectableend connectionindicator`}
      style={handle.style}
    />
  ));
});
