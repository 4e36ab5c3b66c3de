// The Plan tab's bare baseline: the same node-graph component holding the benchmark's cards as plain
// nodes (scenes 240 x 200 at the seeded places, the anchors, the same connections), with the view
// settings the Plan tab's surface uses. "#scenes=N" draws N scenes; any other hash draws nothing,
// so opening it is timed as opening the Plan tab is.
import { ReactFlow, ReactFlowProvider } from "@xyflow/react";
import "@xyflow/react/dist/style.css";
import { createElement as h, useMemo, useSyncExternalStore } from "react";
import { createRoot } from "react-dom/client";

const subscribe = (onChange) => {
  window.addEventListener("hashchange", onChange);
  return () => window.removeEventListener("hashchange", onChange);
};
const scenesInHash = () => Number(/^#scenes=(\d+)$/.exec(window.location.hash)?.[1] ?? 0);

function graph(scenes) {
  const nodes = [];
  const edges = [];
  for (let s = 0; s < scenes; s += 1) {
    const position = { x: (s % 50) * 264, y: Math.floor(s / 50) * 260 };
    nodes.push({ id: `s${s}`, position, width: 240, height: 200, data: { label: `Scene ${s}` } });
  }
  for (let a = 0; a < Math.floor(scenes / 4); a += 1) {
    nodes.push({ id: `a${a}`, position: { x: a * 7, y: -100 }, width: 12, height: 12, data: { label: "" } });
  }
  for (let k = 0; k < Math.floor((scenes * 3) / 4); k += 1) edges.push({ id: `k${k}`, source: `s${k}`, target: `s${k + 1}` });
  return { nodes, edges };
}

function Graph({ scenes }) {
  const { nodes, edges } = useMemo(() => graph(scenes), [scenes]);
  return h(ReactFlow, {
    defaultNodes: nodes,
    defaultEdges: edges,
    onlyRenderVisibleElements: true,
    minZoom: 0.1,
    maxZoom: 2,
    fitView: true,
    panOnDrag: [2],
    selectionOnDrag: true,
    proOptions: { hideAttribution: true },
  });
}

function Page() {
  const scenes = useSyncExternalStore(subscribe, scenesInHash);
  if (scenes === 0) return h("main", null, "Bare node graph");
  return h("div", { style: { width: "100%", height: "100%" } }, h(ReactFlowProvider, null, h(Graph, { scenes })));
}

createRoot(document.getElementById("root")).render(h(Page));
