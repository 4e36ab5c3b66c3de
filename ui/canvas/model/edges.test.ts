import { describe, expect, it } from "vitest";
import { buildCanvasEdges, connectionTypeFor, connectionsFromEdges, surfaceEdgeId, toConnectionInputs } from "./edges";
import { connection, manuscript } from "./testData";
import type { CanvasEdge } from "./types";

describe("buildCanvasEdges", () => {
  const data = manuscript({ b1: { c1: ["a", "b"], c2: ["c"] } });
  data.connections.push(
    connection("k1", "scene", "a", "scene", "b", { source_handle: "bottom", target_handle: "top", label: "then" }),
    connection("k2", "scene", "b", "scene", "c"),
    connection("k3", "character", "x", "scene", "a", { connection_type: "character_to_scene", source_handle: "" }),
  );
  const edges = buildCanvasEdges(data);

  it("draws one edge per stored connection with ends, handles and style data", () => {
    expect(edges[0]).toEqual({
      id: "k1",
      source: "scene:a",
      target: "scene:b",
      type: "storyboard",
      data: { connectionType: "scene_to_scene", label: "then", drivesLayout: true, edgeColor: "#3A7CA5" },
      markerEnd: { type: "arrowclosed", width: 16, height: 16, color: "#3A7CA5" },
      sourceHandle: "bottom",
      targetHandle: "top",
    });
  });

  it("marks only same-chapter scene lines as driving the layout; arrows only on scene lines", () => {
    expect(edges.map((edge) => edge.data?.drivesLayout)).toEqual([true, false, false]);
    expect(edges[2].markerEnd).toBeUndefined();
    expect(edges[2].data?.edgeColor).toBeUndefined();
    expect(edges[2].sourceHandle).toBeUndefined();
  });

  it("falls back to the default arrow colour when the source has no colour", () => {
    const orphan = manuscript({});
    orphan.connections.push(connection("k", "anchor", "n", "scene", "gone"));
    expect(buildCanvasEdges(orphan)[0].markerEnd?.color).toBe("#7B5EA7");
  });
});

describe("connections made on the canvas", () => {
  it.each([
    ["character:x", "character_to_scene"],
    ["place:x", "place_to_scene"],
    ["scene:x", "scene_to_scene"],
    ["note:x", "scene_to_scene"],
  ])("a line from %s is %s", (source, type) => {
    expect(connectionTypeFor(source)).toBe(type);
  });

  it("puts both handles in the id", () => {
    expect(surfaceEdgeId("scene:a", "scene:b")).toBe("e:scene:a-scene:b");
    expect(surfaceEdgeId("scene:a", "scene:b", "bottom", "top")).not.toBe(
      surfaceEdgeId("scene:a", "scene:b", "bottom", null),
    );
  });
});

describe("toConnectionInputs", () => {
  const edge = (id: string, source: string, target: string, extra: Partial<CanvasEdge> = {}): CanvasEdge => ({
    id,
    source,
    target,
    type: "storyboard",
    data: { connectionType: "scene_to_scene" },
    ...extra,
  });

  it("drops duplicates (an absent handle equals an empty one) and lines to temporary records", () => {
    const inputs = toConnectionInputs([
      edge("1", "scene:a", "scene:b", { sourceHandle: "bottom" }),
      edge("2", "scene:a", "scene:b", { sourceHandle: "bottom", targetHandle: "" }),
      edge("3", "scene:a", "scene:b", { sourceHandle: "left-source" }),
      edge("4", "scene:a", "scene:temp-1"),
      edge("5", "character:c", "scene:a", { data: { connectionType: "character_to_scene", label: "" } }),
      edge("6", "scene:a", "scene:b", { data: {}, sourceHandle: "bottom" }),
    ]);
    expect(inputs).toEqual([
      {
        from_type: "scene",
        from_id: "a",
        to_type: "scene",
        to_id: "b",
        connection_type: "scene_to_scene",
        label: null,
        source_handle: "bottom",
        target_handle: null,
      },
      {
        from_type: "scene",
        from_id: "a",
        to_type: "scene",
        to_id: "b",
        connection_type: "scene_to_scene",
        label: null,
        source_handle: "left-source",
        target_handle: null,
      },
      {
        from_type: "character",
        from_id: "c",
        to_type: "scene",
        to_id: "a",
        connection_type: "character_to_scene",
        label: null,
        source_handle: null,
        target_handle: null,
      },
    ]);
  });
});

describe("connections kept in the data", () => {
  it("lines drawn on the canvas survive a rebuild from the data, and save the same list", () => {
    const data = manuscript({ b1: { c1: ["a", "b"] } });
    const drawn: CanvasEdge[] = [
      {
        id: surfaceEdgeId("scene:a", "scene:b", "bottom", "top"),
        source: "scene:a",
        target: "scene:b",
        type: "storyboard",
        data: { connectionType: "scene_to_scene" },
        sourceHandle: "bottom",
        targetHandle: "top",
      },
      {
        id: "e:character:x-scene:a",
        source: "character:x",
        target: "scene:a",
        type: "storyboard",
        data: { connectionType: "character_to_scene" },
      },
    ];
    const rebuilt = buildCanvasEdges({ ...data, connections: connectionsFromEdges(drawn, "p1") });
    expect(
      rebuilt.map((edge) => [edge.source, edge.target, edge.sourceHandle, edge.targetHandle, edge.data?.drivesLayout]),
    ).toEqual([
      ["scene:a", "scene:b", "bottom", "top", true],
      ["character:x", "scene:a", undefined, undefined, false],
    ]);
    expect(toConnectionInputs(rebuilt)).toEqual(toConnectionInputs(drawn));
  });
});
