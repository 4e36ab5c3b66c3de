// The connection points on a scene card's sides. The flow reads them when it measures a card, to
// place the lines' ends, so every card carries them; only where the pointer, focus or selection is
// are they the flow's live handles, which follow each connection in progress. Elsewhere each is an
// inert element of the same class, place and name, which a connection's snap finds just the same
// (by name; the lines use the places the flow read). The inert ones sit in one holder that is laid
// out only while the flow measures the card (see sceneHandles.css): eight unseen boxes a card were
// half the elements styled and laid out on every pass.
import { Handle, Position, useNodeId, useStoreApi } from "@xyflow/react";
import { memo } from "react";
import { SCENE_HANDLES } from "./handleBoxes";
import "./sceneHandles.css";

const HANDLES = SCENE_HANDLES.map((handle) => ({
  ...handle,
  position: handle.position as Position,
  strip: `scene-strip scene-strip-${handle.position}${handle.over ? " scene-strip-over" : ""}`,
}));

/** The live handles, or (`live` false) their inert stand-ins. */
export const SceneHandles = memo(function SceneHandles({ live }: { live: boolean }) {
  const nodeId = useNodeId();
  // The flow's id is fixed for its life: read, not subscribed to, so a pan runs nothing here.
  const flowId = useStoreApi().getState().rfId;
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
  return (
    <div className="scene-points">
      {HANDLES.map((handle) => (
        <div
          key={`${handle.type}-${handle.id ?? "default"}`}
          data-handleid={handle.id}
          data-nodeid={nodeId}
          data-handlepos={handle.position}
          data-id={`${flowId}-${nodeId}-${handle.id}-${handle.type}`}
          className={`react-flow__handle react-flow__handle-${handle.position} nodrag nopan ${handle.type} connectable connectablestart connectableend connectionindicator ${handle.strip}`}
        />
      ))}
    </div>
  );
});
