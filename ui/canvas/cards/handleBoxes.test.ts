import { readFileSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { describe, expect, it } from "vitest";
import { anchorHandleBoxes, HANDLE_STRIP_PX, sceneHandleBoxes } from "./handleBoxes";

const render = (boxes: ReturnType<typeof sceneHandleBoxes>) =>
  boxes?.map((box) => `${box.type}:${box.id ?? "-"}@${box.x},${box.y} ${box.width}x${box.height}`).join(" | ") ?? null;

describe("scene card connection points", () => {
  const cases: { size: [number, number]; expected: string | null }[] = [
    {
      size: [240, 200],
      expected:
        "target:-@0,0 14x200 | source:-@226,0 14x200 | source:left-source@0,0 14x200 | " +
        "target:right-target@226,0 14x200 | source:top-source@0,0 240x14 | target:bottom-target@0,186 240x14 | " +
        "target:top@0,0 240x14 | source:bottom@0,186 240x14",
    },
    {
      size: [300.5, 150.25],
      expected:
        "target:-@0,0 14x150 | source:-@286.5,0 14x150 | source:left-source@0,0 14x150 | " +
        "target:right-target@286.5,0 14x150 | source:top-source@0,0 301x14 | target:bottom-target@0,136.25 301x14 | " +
        "target:top@0,0 301x14 | source:bottom@0,136.25 301x14",
    },
    { size: [219, 200], expected: null },
    { size: [240, 119], expected: null },
    { size: [Number.NaN, 200], expected: null },
  ];
  it.each(cases)("a card of $size", ({ size, expected }) => {
    expect(render(sceneHandleBoxes(size[0], size[1]))).toBe(expected);
  });
});

describe("scene card strips as drawn", () => {
  it("are as deep in the stylesheet as the assumed points", () => {
    const stripRules = readFileSync(
      path.join(path.dirname(fileURLToPath(import.meta.url)), "sceneHandles.css"),
      "utf8",
    );
    const depths = stripRules.match(/\d+px/g) ?? [];
    expect(depths).toHaveLength(4);
    expect(new Set(depths)).toEqual(new Set([`${HANDLE_STRIP_PX}px`]));
  });
});

describe("anchor connection points", () => {
  it.each([
    {
      size: [12, 12],
      expected: "target:-@0,0 12x12 | source:-@0,0 12x12 | target:top@0,0 12x12 | source:bottom@0,0 12x12",
    },
    { size: [14, 12], expected: null },
  ])("an anchor of $size", ({ size, expected }) => {
    expect(render(anchorHandleBoxes(size[0], size[1]))).toBe(expected);
  });
});
