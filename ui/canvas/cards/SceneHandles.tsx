// The connection points on a scene card's sides. The flow measures them once to place the lines'
// ends, so every card carries them; only where the pointer, focus or selection is are they the
// flow's live handles, which follow each connection in progress. Elsewhere each is an inert element
// of the same class, place and name, which the lines and a connection's snap find just the same.
// The inert ones are not painted at all (see sceneHandles.css): unseen either way, but a pan
// repaints every card in view, and eight painted points a card were a fifth of a pan's frame.
import { Handle, Position, useNodeId, useStore } from "@xyflow/react";
import { memo } from "react";
import { SCENE_HANDLES } from "./handleBoxes";
import "./sceneHandles.css";

const HANDLES = SCENE_HANDLES.map((handle) => ({
  ...handle,
  position: handle.position as Position,
  strip: `scene-strip scene-strip-${handle.position}${handle.over ? " scene-strip-over" : ""}`,
}));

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
        className={handle.strip}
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
      data-inert=""
      className={`react-flow__handle react-flow__handle-${handle.position} nodrag nopan ${handle.type} connectable connectablestart connectableend connectionindicator ${handle.strip}`}
    />
  ));
});
