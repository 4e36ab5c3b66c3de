import { describe, expect, it } from "vitest";
import { drawnEdge, drawsSame, farEdge } from "./edgeStyles";

describe("drawn connections", () => {
  it.each([
    [
      "character line",
      { connectionType: "character_to_scene" },
      1,
      false,
      { stroke: "#D4A05A", width: 1, opacity: 0.5, dash: "6 4" },
    ],
    [
      "same-chapter scene line",
      { connectionType: "scene_to_scene", drivesLayout: true, edgeColor: "#3A7CA5" },
      1,
      false,
      { stroke: "#3A7CA5", width: 1.5, opacity: 0.7, dash: undefined },
    ],
    [
      "unknown type",
      { connectionType: "constructor" },
      2,
      false,
      { stroke: "#8B7355", width: 2, opacity: 0.4, dash: "6 4" },
    ],
    [
      "hovered thin line",
      { connectionType: "place_to_scene" },
      1,
      true,
      { stroke: "#4A9E6E", width: 3, opacity: 0.75, dash: "6 4" },
    ],
    [
      "hovered wide line",
      { connectionType: "scene_to_scene" },
      2,
      true,
      { stroke: "#7B5EA7", width: 7.5, opacity: 1, dash: "6 4" },
    ],
  ])("%s", (_name, data, edgeScale, hovered, expected) => {
    const drawn = drawnEdge(data, edgeScale, hovered);
    expect({ ...drawn, opacity: Math.round(drawn.opacity * 100) / 100 }).toEqual(expected);
  });

  it.each([
    [
      "dashed line",
      { stroke: "#D4A05A", width: 1, opacity: 0.5, dash: "6 4" },
      { stroke: "#D4A05A", width: 1, opacity: 0.3, dash: undefined },
    ],
    [
      "whole line",
      { stroke: "#3A7CA5", width: 1.5, opacity: 0.7, dash: undefined },
      { stroke: "#3A7CA5", width: 1.5, opacity: 0.7, dash: undefined },
    ],
  ])("far out, a %s is drawn whole", (_name, near, expected) => {
    const far = farEdge(near);
    expect({ ...far, opacity: Math.round(far.opacity * 100) / 100 }).toEqual(expected);
  });
});

describe("a line drawn again", () => {
  const data = { connectionType: "scene_to_scene" };
  const line = { id: "k1", sourceX: 240, sourceY: 100, targetX: 504, targetY: 100, data, selected: false };
  it.each([
    { name: "the same props", next: { ...line }, same: true },
    { name: "an end moved by a layout rounding error", next: { ...line, targetX: 504.0000038146973 }, same: true },
    { name: "an end moved by a hundredth", next: { ...line, sourceY: 100.01 }, same: false },
    { name: "an end moved by a whole unit", next: { ...line, targetY: 101 }, same: false },
    { name: "selected", next: { ...line, selected: true }, same: false },
    { name: "new data of the same content", next: { ...line, data: { ...data } }, same: false },
    { name: "a prop more", next: { ...line, animated: true }, same: false },
    { name: "a prop renamed", next: { ...(({ selected: _s, ...rest }) => rest)(line), animated: false }, same: false },
  ])("$name: drawn the same is $same", ({ next, same }) => {
    expect(drawsSame<object>(line, next)).toBe(same);
  });
});
