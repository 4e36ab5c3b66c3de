import { render } from "@testing-library/react";
import { ReactFlow, ReactFlowProvider } from "@xyflow/react";
import { beforeAll, describe, expect, it } from "vitest";
import { CanvasDots } from "./FlowSurface";

beforeAll(() => {
  (globalThis as unknown as { ResizeObserver: unknown }).ResizeObserver = class {
    observe() {}
    unobserve() {}
    disconnect() {}
  };
});

describe("the canvas's dotted ground", { timeout: 30_000 }, () => {
  it.each([
    { zoom: 0.1, drawn: false },
    { zoom: 0.29, drawn: false },
    { zoom: 0.3, drawn: true },
    { zoom: 0.8, drawn: true },
    { zoom: 2, drawn: true },
  ])("at zoom $zoom is drawn: $drawn", ({ zoom, drawn }) => {
    const { container } = render(
      <ReactFlowProvider>
        <ReactFlow nodes={[]} edges={[]} defaultViewport={{ x: 0, y: 0, zoom }} minZoom={0.1} maxZoom={2}>
          <CanvasDots />
        </ReactFlow>
      </ReactFlowProvider>,
    );
    expect(container.querySelector(".react-flow__background") !== null).toBe(drawn);
  });
});
