// Lines of the canvas from the stored connections, and back: the connection list a save sends.
// Pure: no React, no bridge.
import type { ConnectionInput, FullCanvasData } from "../../api/records";
import { FALLBACK_COLOR, buildColorMap, type ColorMap } from "./colors";
import { isTemporaryId, splitNodeId, type CanvasEdge, type ConnectionType } from "./types";

export const EDGE_TYPE = "storyboard";

export function buildCanvasEdges(data: FullCanvasData, colors?: ColorMap): CanvasEdge[] {
  const colorMap = colors ?? buildColorMap(data);
  const chapterOf = new Map(data.scenes.map((scene) => [scene.id, scene.chapter_id]));
  return data.connections.map((connection) => {
    const edgeColor = connection.from_type === "scene" ? colorMap.get(connection.from_id)?.bookColor : undefined;
    const sameChapter =
      connection.from_type === "scene" &&
      connection.to_type === "scene" &&
      chapterOf.has(connection.from_id) &&
      chapterOf.get(connection.from_id) === chapterOf.get(connection.to_id);
    const edge: CanvasEdge = {
      id: connection.id,
      source: `${connection.from_type}:${connection.from_id}`,
      target: `${connection.to_type}:${connection.to_id}`,
      type: EDGE_TYPE,
      data: {
        connectionType: connection.connection_type,
        label: connection.label,
        drivesLayout: connection.connection_type === "scene_to_scene" && sameChapter,
        ...(edgeColor ? { edgeColor } : {}),
      },
    };
    if (connection.connection_type === "scene_to_scene") {
      edge.markerEnd = { type: "arrowclosed", width: 16, height: 16, color: edgeColor ?? FALLBACK_COLOR };
    }
    if (connection.source_handle) edge.sourceHandle = connection.source_handle;
    if (connection.target_handle) edge.targetHandle = connection.target_handle;
    return edge;
  });
}

/** The type of a line drawn on the canvas, from the kind of the card it starts at. */
export function connectionTypeFor(sourceNodeId: string): ConnectionType {
  const { kind } = splitNodeId(sourceNodeId);
  if (kind === "character") return "character_to_scene";
  if (kind === "place") return "place_to_scene";
  return "scene_to_scene";
}

/** Id of a line made on the canvas; both handles are part of it, so two lines between the same cards differ. */
export function surfaceEdgeId(
  source: string,
  target: string,
  sourceHandle?: string | null,
  targetHandle?: string | null,
): string {
  const base = `e:${source}-${target}`;
  return sourceHandle || targetHandle ? `${base}:${sourceHandle ?? ""}:${targetHandle ?? ""}` : base;
}

/** True when the list already holds a line with the same ends and handles (a missing handle counts as empty). */
export function hasSameEdge(
  edges: readonly CanvasEdge[],
  candidate: Pick<CanvasEdge, "source" | "target" | "sourceHandle" | "targetHandle">,
): boolean {
  return edges.some(
    (edge) =>
      edge.source === candidate.source &&
      edge.target === candidate.target &&
      (edge.sourceHandle ?? "") === (candidate.sourceHandle ?? "") &&
      (edge.targetHandle ?? "") === (candidate.targetHandle ?? ""),
  );
}

/**
 * The connection list for a save: one record per line, duplicates dropped (first kept). Lines with
 * an end that is still a temporary record are left out; they go with the next save after the id is stored.
 */
export function toConnectionInputs(edges: readonly CanvasEdge[]): ConnectionInput[] {
  const seen = new Set<string>();
  const inputs: ConnectionInput[] = [];
  for (const edge of edges) {
    const from = splitNodeId(edge.source);
    const to = splitNodeId(edge.target);
    if (!from.id || !to.id || isTemporaryId(from.id) || isTemporaryId(to.id)) continue;
    const connectionType = edge.data?.connectionType ? String(edge.data.connectionType) : "scene_to_scene";
    const sourceHandle = edge.sourceHandle ? edge.sourceHandle : null;
    const targetHandle = edge.targetHandle ? edge.targetHandle : null;
    const key = JSON.stringify([
      from.kind,
      from.id,
      to.kind,
      to.id,
      connectionType,
      sourceHandle ?? "",
      targetHandle ?? "",
    ]);
    if (seen.has(key)) continue;
    seen.add(key);
    const label = typeof edge.data?.label === "string" && edge.data.label !== "" ? edge.data.label : null;
    inputs.push({
      from_type: from.kind,
      from_id: from.id,
      to_type: to.kind,
      to_id: to.id,
      connection_type: connectionType,
      label,
      source_handle: sourceHandle,
      target_handle: targetHandle,
    });
  }
  return inputs;
}

/** The data's connection rows as the lines now stand on the canvas, so rebuilds and later saves keep them. */
export function connectionsFromEdges(edges: readonly CanvasEdge[], projectId: string) {
  return edges.map((edge) => {
    const from = splitNodeId(edge.source);
    const to = splitNodeId(edge.target);
    return {
      id: edge.id,
      project_id: projectId,
      from_type: from.kind,
      from_id: from.id,
      to_type: to.kind,
      to_id: to.id,
      connection_type: edge.data?.connectionType ? String(edge.data.connectionType) : "scene_to_scene",
      label: typeof edge.data?.label === "string" ? edge.data.label : null,
      source_handle: edge.sourceHandle ? edge.sourceHandle : null,
      target_handle: edge.targetHandle ? edge.targetHandle : null,
    };
  });
}
