import { describe, expect, it } from "vitest";
import type { CanvasNode } from "../model/types";
import {
  alignmentGuides,
  allSizesKnown,
  cardsBounds,
  carryWithFrames,
  forgetAssumedHandles,
  mergeRebuiltNodes,
  requestsToMeasure,
  withAssumedMeasures,
  withKnownSizes,
  type HeldCard,
  type SurfaceChange,
} from "./surfaceRules";

const node = (id: string, x: number, y: number, extra: Partial<CanvasNode> = {}): CanvasNode => ({
  id,
  type: id.split(":")[0],
  position: { x, y },
  data: {},
  ...extra,
});

describe("alignment guides", () => {
  const other = node("scene:b", 0, 100, { measured: { width: 200, height: 100 } });
  it.each([
    [3, 1],
    [5, 0],
    [-4.9, 1],
  ])("a card %d units off another's top edge shows %d top guide", (offset, count) => {
    const dragged = node("scene:a", 400, 100 + offset, { measured: { width: 200, height: 100 } });
    const guides = alignmentGuides(dragged, [dragged, other]);
    expect(guides.horizontal.filter((guide) => guide.y === 100)).toHaveLength(count);
  });

  it("spans both cards and draws each line once", () => {
    const dragged = node("scene:a", 400, 102, { measured: { width: 200, height: 100 } });
    const twin = node("scene:c", 900, 100, { measured: { width: 200, height: 100 } });
    const { horizontal, vertical } = alignmentGuides(dragged, [other, twin]);
    expect(horizontal).toEqual([
      { y: 100, x1: 0, x2: 600 },
      { y: 150, x1: 0, x2: 600 },
      { y: 200, x1: 0, x2: 600 },
    ]);
    expect(vertical).toEqual([]);
  });
});

describe("frame carry", () => {
  const frame = node("frame:f", 0, 0, { style: { width: 600, height: 400 } });
  const inside = node("scene:in", 100, 100);
  const edge = node("scene:edge", 500, 350);
  const outside = node("scene:out", 700, 100);
  const nodes = [frame, inside, edge, outside];
  const drag = (id: string, x: number, y: number, dragging = true): SurfaceChange => ({
    type: "position",
    id,
    position: { x, y },
    dragging,
  });

  it("moves the cards whose centres lay inside when the drag began, once each", () => {
    const carried = new Map<string, Set<string>>();
    const changes = carryWithFrames([drag("frame:f", 10, 20), drag("scene:in", 300, 300)], nodes, carried);
    expect(changes).toEqual([drag("frame:f", 10, 20), drag("scene:in", 300, 300), drag("scene:edge", 510, 370)]);
    expect([...(carried.get("frame:f") ?? [])]).toEqual(["scene:in", "scene:edge"]);
  });

  it("keeps the set for the whole drag, so a card passed over is not picked up, and forgets it after", () => {
    const carried = new Map([["frame:f", new Set(["scene:in"])]]);
    const moved = [node("frame:f", 600, 0, { style: { width: 600, height: 400 } }), inside, edge, outside];
    expect(carryWithFrames([drag("frame:f", 610, 0)], moved, carried).map((change) => change.id)).toEqual([
      "frame:f",
      "scene:in",
    ]);
    carryWithFrames([{ type: "position", id: "frame:f", dragging: false }], moved, carried);
    expect(carried.has("frame:f")).toBe(false);
  });

  it("skips a change that does not move the frame", () => {
    const carried = new Map<string, Set<string>>();
    expect(carryWithFrames([drag("frame:f", 0, 0)], nodes, carried)).toHaveLength(1);
    expect(carried.size).toBe(0);
  });
});

describe("rebuilt nodes", () => {
  it("keep the live place and size of cards on screen, take the rest from the view", () => {
    const live = [
      node("scene:a", 5, 6, { measured: { width: 250, height: 120 }, width: 250, selected: true, data: { v: 1 } }),
    ];
    const incoming = [node("scene:a", 50, 50, { data: { v: 2 }, style: { width: 240 } }), node("note:n", 1, 1)];
    expect(mergeRebuiltNodes(live, incoming)).toEqual([
      { ...incoming[0], position: { x: 5, y: 6 }, width: 250, measured: { width: 250, height: 120 }, selected: true },
      incoming[1],
    ]);
  });
});

describe("sizes known before measuring", () => {
  const cases: {
    name: string;
    card: Partial<CanvasNode>;
    expected: { initialWidth: number; initialHeight: number; handles?: number } | null;
  }[] = [
    {
      name: "a scene of a stored size",
      card: { style: { width: 240, height: 200 } },
      expected: { initialWidth: 240, initialHeight: 200, handles: 8 },
    },
    {
      name: "a scene smaller than a card draws",
      card: { style: { width: 100, height: 200 } },
      expected: { initialWidth: 100, initialHeight: 200 },
    },
    {
      name: "an anchor",
      card: { type: "anchor", style: { width: 12, height: 12 } },
      expected: { initialWidth: 12, initialHeight: 12, handles: 4 },
    },
    {
      name: "a note of a stored size",
      card: { type: "note", style: { width: 180, height: 180 } },
      expected: { initialWidth: 180, initialHeight: 180 },
    },
    { name: "a height that follows the content", card: { style: { width: 240 } }, expected: null },
    { name: "a size in CSS text", card: { style: { width: "240px", height: 200 } }, expected: null },
    { name: "a zero height", card: { style: { width: 240, height: 0 } }, expected: null },
    { name: "no style", card: {}, expected: null },
    {
      name: "a card already measured",
      card: { style: { width: 240, height: 200 }, measured: { width: 250, height: 210 } },
      expected: null,
    },
  ];
  it.each(cases)("$name", ({ card, expected }) => {
    const given = node("scene:a", 1, 2, card);
    const [result] = withKnownSizes([given]);
    if (expected === null) return expect(result).toBe(given);
    const { handles, ...sizes } = expected;
    expect(result).toMatchObject({ ...given, ...sizes });
    expect(result.handles?.length).toBe(handles);
  });

  it("fit before measuring only when every card has a size", () => {
    const sized = node("scene:a", 0, 0, { style: { width: 240, height: 200 } });
    const open = node("scene:b", 0, 0, { style: { width: 240 } });
    expect(allSizesKnown(withKnownSizes([sized, sized]))).toBe(true);
    expect(allSizesKnown(withKnownSizes([sized, open]))).toBe(false);
    expect(allSizesKnown([])).toBe(false);
  });
});

describe("assumed connection points", () => {
  it("go once the flow has measured the card, and stay on the others", () => {
    const [a, b] = withKnownSizes([
      node("scene:a", 0, 0, { type: "scene", style: { width: 240, height: 200 } }),
      node("scene:b", 0, 0, { type: "scene", style: { width: 240, height: 200 } }),
    ]);
    const [measuredA, keptB] = forgetAssumedHandles(
      [{ ...a, measured: { width: 240, height: 200 } }, b],
      new Set(["scene:a"]),
    );
    expect(measuredA).not.toHaveProperty("handles");
    expect(measuredA.measured).toEqual({ width: 240, height: 200 });
    expect(keptB).toBe(b);
  });
});

describe("cards taken as measured in the first view", () => {
  // At zoom 0.1 a standard card's title is 1.2 px high on screen: a sketch. At zoom 1 it is drawn whole.
  const far = 0.1;
  const near = 1;
  const scene = (x: number, y: number, width = 240, height = 200) =>
    node("scene:a", x, y, { type: "scene", style: { width, height } });
  const cases: { name: string; card: CanvasNode; zoom: number; measured: boolean }[] = [
    { name: "a sketched scene", card: scene(100, 100), zoom: far, measured: true },
    // A pan brings these in by the row; measured as changed, each row would rebuild every card.
    { name: "a sketched scene far from the first view", card: scene(90000, -40000), zoom: far, measured: true },
    { name: "a scene drawn whole", card: scene(100, 100), zoom: near, measured: false },
    // Its height alone does not make a card whole; its width enlarges its text.
    { name: "a tall scene far out", card: scene(100, 100, 240, 2000), zoom: far, measured: true },
    { name: "a wide scene drawn whole far out", card: scene(100, 100, 2400, 200), zoom: far, measured: false },
    { name: "a scene smaller than a card draws", card: scene(100, 100, 100, 200), zoom: far, measured: false },
    {
      name: "an anchor in a near view",
      card: node("anchor:a", 10, 10, { style: { width: 12, height: 12 } }),
      zoom: near,
      measured: true,
    },
    {
      name: "a note of a stored size",
      card: node("note:a", 10, 10, { style: { width: 180, height: 180 } }),
      zoom: far,
      measured: false,
    },
  ];
  it.each(cases)("$name", ({ card, zoom, measured }) => {
    const [sized] = withKnownSizes([card]);
    const [result] = withAssumedMeasures([sized], zoom, 1);
    if (!measured) return expect(result).toBe(sized);
    expect(result).toEqual({ ...sized, measured: { width: sized.initialWidth, height: sized.initialHeight } });
  });

  it("leaves a card already measured as it was", () => {
    const [sized] = withKnownSizes([scene(100, 100)]);
    const measured = { ...sized, measured: { width: 250, height: 210 } };
    expect(withAssumedMeasures([measured], far, 1)[0]).toBe(measured);
  });
});

describe("first readings the flow may skip", () => {
  const points = { source: [{ id: null }], target: [{ id: null }] };
  const held = (extra: Partial<HeldCard> = {}): HeldCard => ({
    initialWidth: 240,
    initialHeight: 200,
    measured: { width: 240, height: 200 },
    internals: { handleBounds: points },
    ...extra,
  });
  const cases: {
    name: string;
    card?: HeldCard;
    element?: [number, number];
    askedBefore?: boolean;
    read: boolean;
  }[] = [
    { name: "a card at its held size with its points placed", card: held(), read: false },
    {
      name: "an anchor's dot",
      card: held({ initialWidth: 12, initialHeight: 12, measured: { width: 12, height: 12 } }),
      element: [12, 12],
      read: false,
    },
    { name: "the same card asked again (a resize, grown content)", card: held(), askedBefore: true, read: true },
    { name: "a card whose element is taller than held", card: held(), element: [240, 230], read: true },
    { name: "a card whose element is narrower than held", card: held(), element: [239, 200], read: true },
    {
      name: "a card drawn whole, not taken as measured",
      card: held({ measured: { width: undefined, height: undefined } }),
      read: true,
    },
    { name: "a card measured at another size", card: held({ measured: { width: 240, height: 260 } }), read: true },
    {
      name: "a card without a held size",
      card: held({ initialWidth: undefined, initialHeight: undefined }),
      read: true,
    },
    { name: "a card without points", card: held({ internals: {} }), read: true },
    {
      name: "a card whose points are empty",
      card: held({ internals: { handleBounds: { source: null, target: [] } } }),
      read: true,
    },
    { name: "a hidden card", card: held({ hidden: true }), read: true },
    { name: "a card the flow does not hold", read: true },
  ];
  it.each(cases)("$name: read $read", ({ card, element = [240, 200], askedBefore = false, read }) => {
    const cards = new Map(card ? [["scene:a", card]] : []);
    const asked = new Set(askedBefore ? ["scene:a"] : []);
    const request = { id: "scene:a", width: element[0], height: element[1] };
    expect(requestsToMeasure([request], cards, asked)).toEqual(read ? ["scene:a"] : []);
  });

  it("keeps the order of the requests it carries out", () => {
    const cards = new Map([
      ["scene:a", held()],
      ["scene:b", held({ measured: {} })],
      ["scene:c", held()],
    ]);
    const requests = ["scene:c", "scene:b", "scene:a"].map((id) => ({ id, width: 240, height: 200 }));
    expect(requestsToMeasure(requests, cards, new Set(["scene:c"]))).toEqual(["scene:c", "scene:b"]);
  });
});

describe("the box a fit frames", () => {
  // Cards never drawn have no measured size: each counts by its stored size, else its kind's.
  const cases: { name: string; cards: CanvasNode[]; box: { x: number; y: number; width: number; height: number } }[] = [
    {
      name: "a measured card counts by its measured size",
      cards: [node("scene:a", 10, 20, { style: { width: 240, height: 200 }, measured: { width: 240, height: 260 } })],
      box: { x: 10, y: 20, width: 240, height: 260 },
    },
    {
      name: "a stored card not drawn counts by its stored size",
      cards: [node("frame:f", 5000, 50, { style: { width: 780, height: 1500 } })],
      box: { x: 5000, y: 50, width: 780, height: 1500 },
    },
    {
      name: "a scene stored without a height counts as a standard card",
      cards: [node("scene:a", 0, 0, { style: { width: 300 } })],
      box: { x: 0, y: 0, width: 300, height: 200 },
    },
    {
      name: "a scene without any size counts as a standard card",
      cards: [node("scene:a", 0, 0)],
      box: { x: 0, y: 0, width: 240, height: 200 },
    },
    {
      name: "a note, a frame and an anchor without sizes count as drawn",
      cards: [node("note:n", 0, 0), node("frame:f", 1000, 0), node("anchor:a", 0, 1000)],
      box: { x: 0, y: 0, width: 1600, height: 1012 },
    },
    {
      name: "a character card counts by its width and a usual height",
      cards: [node("character:c", -100, -50, { style: { width: 220 } })],
      box: { x: -100, y: -50, width: 220, height: 100 },
    },
    {
      // The author's cards on the left, a template added far to the right, none of it drawn yet.
      name: "cards on screen and cards just added far away",
      cards: [
        node("scene:a", 50, 50, { style: { width: 240 }, measured: { width: 240, height: 180 } }),
        node("frame:t", 2000, 50, { style: { width: 700, height: 1200 } }),
        node("scene:t", 2030, 510, { style: { width: 240, height: 200 } }),
      ],
      box: { x: 50, y: 50, width: 2650, height: 1200 },
    },
    {
      name: "a card at a position that is not a number is left out",
      cards: [node("scene:a", 0, 0), node("scene:b", Number.NaN, 0)],
      box: { x: 0, y: 0, width: 240, height: 200 },
    },
  ];
  it.each(cases)("$name", ({ cards, box }) => {
    expect(cardsBounds(cards)).toEqual(box);
  });

  it("is null without cards", () => {
    expect(cardsBounds([])).toBeNull();
  });
});
