import { readFileSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { render } from "@testing-library/react";
import { ReactFlow, ReactFlowProvider, type Node } from "@xyflow/react";
import { beforeAll, describe, expect, it } from "vitest";
import { MEASURING_ATTRIBUTE } from "./handleBoxes";
import { SceneHandles } from "./SceneHandles";

beforeAll(() => {
  (globalThis as unknown as { ResizeObserver: unknown }).ResizeObserver = class {
    observe() {}
    unobserve() {}
    disconnect() {}
  };
});

function renderCard(live: boolean) {
  const nodeTypes = { card: () => <SceneHandles live={live} /> };
  // Sized, so the flow shows the card at once rather than hiding it until measured.
  const nodes: Node[] = [{ id: "card:1", type: "card", position: { x: 0, y: 0 }, width: 240, height: 200, data: {} }];
  const { container, unmount } = render(
    <ReactFlowProvider>
      <div style={{ width: 800, height: 600 }}>
        <ReactFlow id="plan" nodes={nodes} edges={[]} nodeTypes={nodeTypes} />
      </div>
    </ReactFlowProvider>,
  );
  return { points: [...container.querySelectorAll<HTMLElement>(".react-flow__node .react-flow__handle")], unmount };
}

function drawnPoints(live: boolean) {
  const { points: elements, unmount } = renderCard(live);
  const points = elements.map((point) => ({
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

  // The live handles take the pointer to start and finish connections, so they are always laid
  // out; the inert ones only while the flow measures the card, or the lines' ends are read as
  // nothing. A rule that hid a live handle would leave the card unconnectable.
  it.each([
    { live: true, measuring: false, laidOut: true },
    { live: true, measuring: true, laidOut: true },
    { live: false, measuring: false, laidOut: false },
    { live: false, measuring: true, laidOut: true },
  ])("live $live, measuring $measuring: every point laid out $laidOut", ({ live, measuring, laidOut }) => {
    const style = document.createElement("style");
    style.textContent = readFileSync(
      path.join(path.dirname(fileURLToPath(import.meta.url)), "sceneHandles.css"),
      "utf8",
    );
    document.head.appendChild(style);
    const { points, unmount } = renderCard(live);
    try {
      const card = points[0].closest(".react-flow__node")!;
      if (measuring) card.setAttribute(MEASURING_ATTRIBUTE, "");
      const shown = (point: Element) => {
        for (let at: Element | null = point; at && at !== card; at = at.parentElement)
          if (getComputedStyle(at).display === "none") return false;
        return true;
      };
      expect(points).toHaveLength(8);
      expect(points.map(shown)).toEqual(Array(8).fill(laidOut));
    } finally {
      unmount();
      style.remove();
    }
  });
});
