import { render } from "@testing-library/react";
import { ReactFlow, ReactFlowProvider, type Node } from "@xyflow/react";
import { beforeAll, describe, expect, it } from "vitest";
import { SceneHandles } from "./SceneHandles";

beforeAll(() => {
  (globalThis as unknown as { ResizeObserver: unknown }).ResizeObserver = class {
    observe() {}
    unobserve() {}
    disconnect() {}
  };
});

function drawnPoints(live: boolean) {
  const nodeTypes = { card: () => <SceneHandles live={live} /> };
  const nodes: Node[] = [{ id: "card:1", type: "card", position: { x: 0, y: 0 }, data: {} }];
  const { container, unmount } = render(
    <ReactFlowProvider>
      <div style={{ width: 800, height: 600 }}>
        <ReactFlow id="plan" nodes={nodes} edges={[]} nodeTypes={nodeTypes} />
      </div>
    </ReactFlowProvider>,
  );
  const points = [...container.querySelectorAll(".react-flow__node .react-flow__handle")].map((point) => ({
    classes: [...point.classList].sort(),
    handleId: point.getAttribute("data-handleid"),
    nodeId: point.getAttribute("data-nodeid"),
    position: point.getAttribute("data-handlepos"),
    flowKey: point.getAttribute("data-id"),
  }));
  unmount();
  return points;
}

describe("SceneHandles", () => {
  // The flow finds points by class and data attributes to place lines and snap connections: a
  // stand-in that differs from the live handle loses lines or connections to its card.
  it("a card's inert points match its live handles, in the same order", () => {
    const live = drawnPoints(true);
    expect(live).toHaveLength(8);
    expect(live[0].flowKey).toMatch(/^plan-card:1-/);
    expect(drawnPoints(false)).toEqual(live);
  });
});
