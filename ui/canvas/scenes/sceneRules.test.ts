import { describe, expect, it } from "vitest";
import { manuscript, perspective } from "../model/testData";
import {
  boxCentredOn,
  duplicateBox,
  nextShownPerspective,
  perspectiveOffer,
  sequenceList,
  splitPieces,
  splitPreview,
} from "./sceneRules";

describe("scene geometry", () => {
  it.each([
    ["left", { x: -152, y: 100 }],
    ["right", { x: 352, y: 100 }],
    ["bottom", { x: 100, y: 312 }],
    ["top", { x: 100, y: -112 }],
  ] as const)("a duplicate to the %s of (100, 100) stands at %j", (side, corner) => {
    expect(duplicateBox({ x: 100, y: 100 }, side, { width: 240, height: 200 })).toEqual({
      ...corner,
      width: 240,
      height: 200,
    });
  });

  it("a scene made by dragging to (500, 400) is centred there", () => {
    expect(boxCentredOn({ x: 500, y: 400 })).toEqual({ x: 380, y: 300, width: 240, height: 200 });
  });
});

describe("scene order and perspectives", () => {
  it("numbers a new order from 1", () => {
    expect(sequenceList(["c", "a", "b"])).toEqual([
      { scene_id: "c", sequence: 1 },
      { scene_id: "a", sequence: 2 },
      { scene_id: "b", sequence: 3 },
    ]);
  });

  it("cycles perspective 1, perspective 2, the scene, perspective 1", () => {
    const list = [perspective("p1", "s", "b", "c"), perspective("p2", "s", "b", "c")];
    const seen: (string | null)[] = [];
    let shown: string | null = null;
    for (let step = 0; step < 4; step += 1) {
      shown = nextShownPerspective(list, shown);
      seen.push(shown);
    }
    expect(seen).toEqual(["p1", "p2", null, "p1"]);
    expect(nextShownPerspective([], null)).toBeNull();
  });

  it.each([
    [
      "scenes of different books, B without a perspective there",
      "a",
      "c",
      { sceneId: "c", bookId: "b1", chapterId: "c1" },
    ],
    ["scenes of one book", "a", "b", null],
    ["B already has a perspective in A's book", "a", "d", null],
  ])("offers a perspective for %s", (_name, first, second, expected) => {
    const data = manuscript({ b1: { c1: ["a", "b"] }, b2: { c2: ["c", "d"] } });
    data.perspectives.push(perspective("v1", "d", "b1", "c1"));
    const offer = perspectiveOffer(data, first, second);
    if (expected === null) expect(offer).toBeNull();
    else expect(offer).toMatchObject(expected);
  });
});

describe("split pieces", () => {
  it.each([
    ["three paragraphs", "One.\n\nTwo.\n\nThree.", 3],
    ["editor HTML", "<p>One.</p><p>Two.</p>", 1],
    ["blank pieces dropped", "One.\n\n  \n\nTwo.", 2],
    ["no text", null, 0],
  ])("%s", (_name, content, count) => {
    expect(splitPieces(content)).toHaveLength(count);
  });

  it("previews a piece as its words, never as markup, cut after 150 characters", () => {
    expect(splitPreview("<b>Bold</b> <img src=x onerror=alert(1)>move")).toBe("Bold move");
    expect(splitPreview("x".repeat(160))).toBe(`${"x".repeat(150)}...`);
  });
});
