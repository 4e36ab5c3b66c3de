import { act, fireEvent, render, screen } from "@testing-library/react";
import { Position, ReactFlowProvider, useStoreApi, type EdgeChange } from "@xyflow/react";
import { useLayoutEffect } from "react";
import { describe, expect, it, vi } from "vitest";
import { StoryboardEdge } from "./StoryboardEdge";

const line = {
  id: "k1",
  source: "scene:a",
  target: "scene:b",
  sourceX: 0,
  sourceY: 0,
  targetX: 200,
  targetY: 100,
  sourcePosition: Position.Right,
  targetPosition: Position.Left,
  data: { connectionType: "scene_to_scene" },
} as const;

/** The line on its own in a flow whose lines are k1 and k2, handing the flow's line changes to `onChange`. */
function Lines({ onChange }: { onChange: (changes: EdgeChange[]) => void }) {
  const store = useStoreApi();
  useLayoutEffect(() => {
    const edges = [
      { id: "k1", source: "scene:a", target: "scene:b" },
      { id: "k2", source: "scene:b", target: "scene:c" },
    ];
    // The flow's labels layer, where the button is drawn.
    const domNode = document.createElement("div");
    domNode.innerHTML = '<div class="react-flow__edgelabel-renderer"></div>';
    document.body.append(domNode);
    store.setState({
      domNode,
      edges,
      edgeLookup: new Map(edges.map((edge) => [edge.id, edge])),
      onEdgesChange: onChange,
    });
  }, [store, onChange]);
  return (
    <svg>
      <StoryboardEdge {...(line as unknown as Parameters<typeof StoryboardEdge>[0])} />
    </svg>
  );
}

describe("StoryboardEdge", () => {
  it("under the pointer shows a delete button that removes this line alone, then goes", async () => {
    const onChange = vi.fn();
    render(
      <ReactFlowProvider>
        <Lines onChange={onChange} />
      </ReactFlowProvider>,
    );
    expect(screen.queryByTitle("Delete edge")).toBeNull();
    fireEvent.mouseEnter(document.querySelector("[data-edge-hit='k1']") as Element);
    await act(async () => fireEvent.click(screen.getByTitle("Delete edge")));
    expect(onChange.mock.calls).toEqual([[[{ type: "remove", id: "k1" }]]]);
    expect(screen.queryByTitle("Delete edge")).toBeNull();
  });
});
