// The canvas's code runs once on two scene cards in a page element of its own, never shown, while the
// home page is idle: the web view compiles a function on its first call, and the first project opened
// would otherwise pay for compiling the flow's and the cards' drawing.
import { ReactFlow, ReactFlowProvider, type Node } from "@xyflow/react";
import { flushSync } from "react-dom";
import { createRoot } from "react-dom/client";
import type { ScenePayload } from "./model/types";
import { CANVAS_NODE_TYPES } from "./nodeTypes";

const STAMP = "2026-01-01T00:00:00.000000Z";

/** A scene card of `width`: the standard width draws the whole card, a narrow one its sketch. */
function sampleCard(id: string, x: number, width: number): Node {
  const data: ScenePayload = {
    entityType: "scene",
    entity: {
      id,
      chapter_id: "chapter",
      title: "Scene",
      content: null,
      sequence: 0,
      pov_character_id: null,
      time_of_day: null,
      mood: null,
      word_count: 0,
      status: "draft",
      image_url: null,
      ai_summary: null,
      chapter_title: null,
      book_title: null,
      book_id: null,
      created_at: STAMP,
      updated_at: STAMP,
    },
    characters: [],
    places: [],
    allCharacters: [],
    allPlaces: [],
    allBooks: [],
    allChapters: [],
    bookColor: "#D4A853",
    chapterColor: "#D4A853",
    bookTitle: "Book",
    chapterTitle: "Chapter",
    perspectives: [],
    activePerspectiveId: null,
  };
  return { id: `scene:${id}`, type: "scene", position: { x, y: 0 }, data, width, height: (width * 5) / 6 };
}

const CARDS = [sampleCard("whole", 0, 240), sampleCard("sketch", 300, 40)];

/** Draws the flow with a whole card and a sketch outside the page's tree, then takes it down. */
export function warmCanvas(): void {
  // The flow measures its cards through ResizeObserver; a page without one has no canvas to warm.
  if (typeof ResizeObserver === "undefined") return;
  // A failure here costs only the head start: it is noted, not raised in the page.
  const root = createRoot(document.createElement("div"), {
    onUncaughtError: (error) => console.error("The canvas's first run failed:", error),
  });
  try {
    flushSync(() =>
      root.render(
        // The cards are in the flow's store from its first render: it is taken down before a second.
        <ReactFlowProvider initialNodes={CARDS} initialWidth={800} initialHeight={600}>
          <ReactFlow nodes={CARDS} edges={[]} nodeTypes={CANVAS_NODE_TYPES} />
        </ReactFlowProvider>,
      ),
    );
  } finally {
    root.unmount();
  }
}
