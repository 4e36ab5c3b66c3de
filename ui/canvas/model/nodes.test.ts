import { describe, expect, it } from "vitest";
import { buildCanvasNodes } from "./nodes";
import { character, frame, manuscript, note, perspective, place, position } from "./testData";
import type { ScenePayload } from "./types";

const placeOf = (nodes: ReturnType<typeof buildCanvasNodes>, id: string) =>
  nodes.find((node) => node.id === id)?.position;

describe("auto-layout", () => {
  it("lays each book on a row, chapters 64 apart, the next book one row down", () => {
    const data = manuscript({ b1: { c1: ["a", "b", "c"], c2: ["d", "e"] }, b2: { c3: ["f"] } });
    const nodes = buildCanvasNodes(data);
    expect(["a", "b", "c", "d", "e"].map((id) => placeOf(nodes, `scene:${id}`))).toEqual(
      [50, 314, 578, 882, 1146].map((x) => ({ x, y: 50 })),
    );
    expect(placeOf(nodes, "scene:f")).toEqual({ x: 50, y: 310 });
  });

  it("adds no gap for a placed chapter and no row for a placed book; empty chapters and books add nothing", () => {
    const data = manuscript({ b1: { c1: ["a"], c2: ["b"], c0: [] }, b2: { c3: ["c"] }, b3: {}, b4: { c4: ["d"] } });
    data.positions.push(position("scene", "a", 900, 900), position("scene", "c", 5, 5));
    const nodes = buildCanvasNodes(data);
    expect(placeOf(nodes, "scene:a")).toEqual({ x: 900, y: 900 });
    expect(placeOf(nodes, "scene:b")).toEqual({ x: 50, y: 50 });
    // b2 is placed by hand entirely: b4 stays on the second row.
    expect(placeOf(nodes, "scene:d")).toEqual({ x: 50, y: 310 });
  });

  it("walks scenes in sequence order and gives no card to a scene outside the walk", () => {
    const data = manuscript({ b1: { c1: ["a", "b"] } });
    data.scenes[0].sequence = 9;
    data.scenes.push({ ...data.scenes[1], id: "lost", chapter_id: "nowhere" });
    const nodes = buildCanvasNodes(data);
    expect(nodes.map((node) => node.id)).toEqual(["scene:b", "scene:a"]);
  });
});

describe("stored places", () => {
  it("switches to offsets when a book place is stored", () => {
    const data = manuscript({ b1: { c1: ["a"] } });
    data.positions.push(position("book", "b1", 100, 100), position("scene", "a", 10, 20));
    expect(placeOf(buildCanvasNodes(data), "scene:a")).toEqual({ x: 126, y: 164 });
  });

  it("sizes scene cards from the stored row, 240 wide without one", () => {
    const data = manuscript({ b1: { c1: ["a", "b", "c"] } });
    data.positions.push(position("scene", "a", 0, 0, 300, 150), position("scene", "b", 0, 0, 0, 0));
    const nodes = buildCanvasNodes(data);
    expect(nodes.map((node) => node.style)).toEqual([{ width: 300, height: 150 }, { width: 240 }, { width: 240 }]);
  });

  it("builds anchors, frames, notes, then placed characters and places", () => {
    const data = manuscript({});
    data.frames.push(frame("f1"), frame("f2"));
    data.notes.push(note("n1"));
    data.characters.push(character("ch1"), character("ch2"));
    data.places.push(place("pl1"));
    data.scene_characters.push({ scene_id: "x", character_id: "ch1" }, { scene_id: "y", character_id: "ch1" });
    data.positions.push(
      position("anchor", "an1", 1, 2, 12, 12),
      position("frame", "f2", 30, 40, 0, 0),
      position("character", "ch1", 5, 6, 0, 0),
      position("place", "pl1", 7, 8, 260, 0),
    );
    const nodes = buildCanvasNodes(data);
    expect(nodes.map((node) => [node.id, node.position, node.style, node.zIndex])).toEqual([
      ["anchor:an1", { x: 1, y: 2 }, { width: 12, height: 12 }, undefined],
      ["frame:f1", { x: 100, y: 100 }, { width: 600, height: 400 }, -1],
      ["frame:f2", { x: 30, y: 40 }, { width: 600, height: 400 }, -1],
      ["note:n1", { x: 200, y: 200 }, { width: 180, height: 180 }, undefined],
      ["character:ch1", { x: 5, y: 6 }, { width: 200 }, undefined],
      ["place:pl1", { x: 7, y: 8 }, { width: 260 }, undefined],
    ]);
    expect(nodes.find((node) => node.id === "character:ch1")?.data).toMatchObject({ sceneCount: 2 });
    expect(nodes.every((node) => node.draggable === true && node.selectable === true)).toBe(true);
  });
});

describe("shown perspective", () => {
  it("overlays its fields and colours, keeping the scene's title when its own is empty", () => {
    const data = manuscript({ b1: { c1: ["a"] }, b2: { c2: [] } });
    data.scenes[0] = { ...data.scenes[0], mood: "calm", word_count: 12 };
    data.perspectives.push(perspective("p1", "a", "b2", "c2", { title: "", mood: "tense", status: "final" }));
    data.characters.push(character("ch1"), character("ch2"));
    data.scene_characters.push({ scene_id: "a", character_id: "ch1" });
    data.perspective_characters.push({ perspective_id: "p1", character_id: "ch2" });
    const [plain] = buildCanvasNodes(data);
    const [shown] = buildCanvasNodes(data, new Map([["a", "p1"]]));
    const payload = shown.data as ScenePayload;
    expect(payload.entity).toMatchObject({
      id: "a",
      title: "Scene a",
      mood: "tense",
      status: "final",
      chapter_id: "c2",
      word_count: 12,
    });
    expect(payload.bookColor).toBe("#C17F3E");
    expect(payload.characters.map((item) => item.id)).toEqual(["ch2"]);
    expect(payload.activePerspectiveId).toBe("p1");
    expect((plain.data as ScenePayload).activePerspectiveId).toBeNull();
  });

  it("ignores a shown id that is not one of the scene's perspectives", () => {
    const data = manuscript({ b1: { c1: ["a"] } });
    const [node] = buildCanvasNodes(data, { a: "other" });
    expect((node.data as ScenePayload).activePerspectiveId).toBeNull();
  });
});
