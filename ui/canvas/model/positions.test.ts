import { afterEach, describe, expect, it } from "vitest";
import {
  CACHE_LIFETIME_MS,
  applyCachedPositions,
  cacheKey,
  clearCachedPositions,
  saveCachedPositionList,
  sideHandles,
  storesSamePlaces,
  toPositionInputs,
  type SavedPosition,
} from "./positions";
import { manuscript, position } from "./testData";
import type { CanvasNode } from "./types";

const card = (id: string, extra: Partial<CanvasNode> = {}): CanvasNode => ({
  id,
  type: id.split(":")[0],
  position: { x: 1, y: 2 },
  data: {},
  ...extra,
});

describe("toPositionInputs", () => {
  it("reads own, then measured, then style size, with 220 × 100 for none", () => {
    const list = toPositionInputs([
      card("scene:a", { width: 300, measured: { width: 280, height: 90 }, style: { width: 260 } }),
      card("note:n", { measured: { width: 0 }, style: { width: "190", height: "170" } }),
      card("frame:f", { style: { width: -5 } }),
      card("anchor:an", { position: { x: Number.NaN, y: 4 } }),
    ]);
    expect(list).toEqual([
      { entity_type: "scene", entity_id: "a", x: 1, y: 2, width: 300, height: 90, collapsed: false },
      { entity_type: "note", entity_id: "n", x: 1, y: 2, width: 190, height: 170, collapsed: false },
      { entity_type: "frame", entity_id: "f", x: 1, y: 2, width: 220, height: 100, collapsed: false },
      { entity_type: "anchor", entity_id: "an", x: 0, y: 4, width: 220, height: 100, collapsed: false },
    ]);
  });

  it("skips other kinds and temporary records; the id is everything after the first colon", () => {
    const list = toPositionInputs([card("book:b"), card("note:temp-1"), card("character:x:y"), card("place:p")]);
    expect(list.map((entry) => [entry.entity_type, entry.entity_id])).toEqual([
      ["character", "x:y"],
      ["place", "p"],
    ]);
  });
});

describe("storesSamePlaces", () => {
  const place = (id: string, extra: Partial<SavedPosition> = {}): SavedPosition => ({
    entity_type: "scene",
    entity_id: id,
    x: 10,
    y: 20,
    width: 240,
    height: 200,
    collapsed: false,
    ...extra,
  });
  // A row as the whole-project read answers it, with its id and view.
  const stored = [place("a"), place("b"), position("note", "n", 10, 20)];
  it.each([
    ["the same rows in another order", [stored[2], place("b"), place("a")], stored, true],
    ["nothing against nothing", [], [], true],
    ["a card moved", [place("a", { x: 11 }), place("b"), stored[2]], stored, false],
    ["a card resized", [place("a"), place("b", { height: 201 }), stored[2]], stored, false],
    ["a card collapsed", [place("a", { collapsed: true }), place("b"), stored[2]], stored, false],
    ["a card of another kind", [place("a", { entity_type: "note" }), place("b"), stored[2]], stored, false],
    ["a card fewer", [place("a"), place("b")], stored, false],
    ["a card more", [...stored, place("c")], stored, false],
    ["a card twice, another missing", [place("a"), place("a"), stored[2]], stored, false],
    ["a stored card twice", [place("a"), place("b")], [place("a"), place("a")], false],
  ])("%s", (_name, list, rows, expected) => {
    expect(storesSamePlaces(list, rows)).toBe(expected);
  });
});

describe("sideHandles", () => {
  it.each([
    ["right", null, null],
    ["left", "left-source", "right-target"],
    ["bottom", "bottom", "top"],
    ["top", "top-source", "bottom-target"],
  ] as const)("%s", (side, source, target) => {
    expect(sideHandles("a", "b", side)).toEqual({
      from_id: "a",
      to_id: "b",
      source_handle: source,
      target_handle: target,
    });
  });
});

describe("position cache", () => {
  const now = 1_800_000_000_000;
  const data = () => {
    const value = manuscript({ b1: { c1: ["a", "b"] } });
    value.positions.push(position("scene", "a", 10, 10));
    return value;
  };
  afterEach(() => localStorage.clear());

  it("applies cached places to stored rows only, up to exactly 24 hours", () => {
    saveCachedPositionList(
      "p1",
      toPositionInputs([card("scene:a", { position: { x: 70, y: 80 }, width: 250 }), card("scene:b")]),
      now - CACHE_LIFETIME_MS,
    );
    const applied = applyCachedPositions(data(), "p1", now);
    expect(applied.positions).toEqual([{ ...position("scene", "a", 70, 80), width: 250, height: 100 }]);
    expect(localStorage.getItem(cacheKey("p1"))).not.toBeNull();
  });

  it("removes an entry a millisecond older than 24 hours", () => {
    saveCachedPositionList(
      "p1",
      [{ entity_type: "scene", entity_id: "a", x: 70, y: 80, width: 1, height: 1, collapsed: false }],
      now - CACHE_LIFETIME_MS - 1,
    );
    const input = data();
    expect(applyCachedPositions(input, "p1", now)).toBe(input);
    expect(localStorage.getItem(cacheKey("p1"))).toBeNull();
  });

  it.each([
    ["not JSON", "{"],
    ["a number", "42"],
    ["no list", JSON.stringify({ ts: now })],
    ["no time", JSON.stringify({ positions: [] })],
    ["time as text", JSON.stringify({ positions: [], ts: String(now) })],
  ])("removes a misshapen entry (%s) and leaves the data", (_name, text) => {
    localStorage.setItem(cacheKey("p1"), text);
    const input = data();
    expect(applyCachedPositions(input, "p1", now)).toBe(input);
    expect(localStorage.getItem(cacheKey("p1"))).toBeNull();
  });

  it("skips cached entries whose numbers are not finite", () => {
    localStorage.setItem(
      cacheKey("p1"),
      JSON.stringify({
        ts: now,
        positions: [{ entity_type: "scene", entity_id: "a", x: "5", y: 1, width: 1, height: 1 }],
      }),
    );
    expect(applyCachedPositions(data(), "p1", now).positions[0].x).toBe(10);
  });

  it("clears per project", () => {
    saveCachedPositionList("p1", [], now);
    saveCachedPositionList("p2", [], now);
    clearCachedPositions("p1");
    expect([localStorage.getItem(cacheKey("p1")), localStorage.getItem(cacheKey("p2")) !== null]).toEqual([null, true]);
  });
});
