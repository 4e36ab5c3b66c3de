import { afterEach, describe, expect, it } from "vitest";
import type { CanvasNode } from "../model/types";
import { readDisplaySettings, writeDisplaySettings } from "./DisplaySettingsContext";
import { findNeighbourScene, sceneAt, sideOfPoint, startDragConnection } from "./startButtons";

const sceneCard = (id: string, x: number, y: number, extra: Partial<CanvasNode> = {}): CanvasNode => ({
  id: `scene:${id}`,
  type: "scene",
  position: { x, y },
  data: { entity: { title: `T ${id}` } },
  style: { width: 240 },
  ...extra,
});

describe("findNeighbourScene", () => {
  const card = sceneCard("a", 0, 0);

  it("finds a card overlapping the duplicate's spot on the right", () => {
    expect(findNeighbourScene("right", card, [card, sceneCard("b", 270, 0)])).toEqual({
      entityId: "b",
      title: "T b",
      relX: 270,
      relY: 0,
      width: 240,
      height: 200,
    });
  });

  it("picks the nearer of two candidates and ignores other kinds", () => {
    const nodes = [
      card,
      sceneCard("far", 400, 10),
      sceneCard("near", 300, 20),
      { ...sceneCard("n", 260, 0), id: "note:n", type: "note" },
    ];
    expect(findNeighbourScene("right", card, nodes)?.entityId).toBe("near");
  });

  it.each([
    ["left", sceneCard("b", -250, 0), "b"],
    ["bottom", sceneCard("b", 0, 230), "b"],
    ["top", sceneCard("b", 0, -400, { measured: { height: 100 } }), null],
    ["top", sceneCard("b", 0, -220), "b"],
  ] as const)("side %s", (side, other, expected) => {
    expect(findNeighbourScene(side, card, [card, other])?.entityId ?? null).toBe(expected);
  });

  it("falls back to the title Scene", () => {
    expect(
      findNeighbourScene("right", card, [card, { ...sceneCard("b", 270, 0), data: { entity: { title: "" } } }])?.title,
    ).toBe("Scene");
  });
});

describe("start-button drag", () => {
  const box = { x: 0, y: 0, width: 200, height: 100 };
  it.each([
    [{ x: 190, y: 50 }, "right"],
    [{ x: 10, y: 50 }, "left"],
    [{ x: 100, y: 95 }, "bottom"],
    [{ x: 100, y: 5 }, "top"],
    [{ x: 150, y: 10 }, "top"],
  ] as const)("the point %o falls on %s", (point, side) => {
    expect(sideOfPoint(box, point)).toBe(side);
  });

  it.each([
    ["bottom", "top", ["d", "h", "bottom", "top"]],
    ["right", "left", ["d", "h", null, null]],
    ["left", "right", ["h", "d", null, null]],
    ["top", "bottom", ["h", "d", "bottom", "top"]],
    ["right", "bottom", ["d", "h", null, "top"]],
    ["bottom", "right", ["d", "h", "bottom", "top"]],
    ["left", "top", ["h", "d", "bottom", null]],
    ["top", "left", ["h", "d", "bottom", "top"]],
  ] as const)("from %s onto %s", (dragged, hit, [source, target, sourceHandle, targetHandle]) => {
    expect(startDragConnection("d", dragged, "h", hit)).toEqual({ source, target, sourceHandle, targetHandle });
  });

  it("hits only scene cards other than the dragged one", () => {
    const nodes = [sceneCard("a", 0, 0), { ...sceneCard("n", 0, 0), id: "note:n", type: "note" }, sceneCard("b", 0, 0)];
    expect(sceneAt({ x: 10, y: 10 }, nodes, "scene:a")?.id).toBe("scene:b");
    expect(sceneAt({ x: 500, y: 10 }, nodes, "scene:a")).toBeNull();
  });
});

describe("display settings storage", () => {
  afterEach(() => localStorage.clear());
  it("round-trips and reads a partial object with defaults", () => {
    writeDisplaySettings("p", { fontScale: 1.2, edgeScale: 0.8 });
    expect(readDisplaySettings("p")).toEqual({ fontScale: 1.2, edgeScale: 0.8 });
    localStorage.setItem("quorvel:display:q", '{"fontScale":1.5}');
    expect(readDisplaySettings("q")).toEqual({ fontScale: 1.5, edgeScale: 1 });
    expect(readDisplaySettings("none")).toEqual({ fontScale: 1, edgeScale: 1 });
  });
});
