import { render } from "@testing-library/react";
import { ReactFlowProvider } from "@xyflow/react";
import { describe, expect, it } from "vitest";
import { SCENE_HANDLES } from "./handleBoxes";
import { CARD_SHADOW_CLASS } from "./cardShadows";
import { BOX_SHADOW_CLASS, SceneSketch } from "./SceneSketch";

function sketch(detail: "box" | "title", scale = 1) {
  const { container } = render(
    <ReactFlowProvider>
      <SceneSketch detail={detail} sceneId="s1" title="The Storm" chapterColor="#3A7CA5" scale={scale} cardStyle={{}} />
    </ReactFlowProvider>,
  );
  const card = container.querySelector<HTMLElement>("[data-card='scene']");
  if (!card) throw new Error("no card");
  return card;
}

const pointsOf = (card: HTMLElement) =>
  [...card.querySelectorAll(".react-flow__handle")].map(
    (point) => `${point.getAttribute("data-handlepos")}:${point.getAttribute("data-handleid") ?? "-"}`,
  );

describe("SceneSketch", () => {
  // The flow measures a card's points from the page once it is drawn: a sketch without them loses its lines.
  it.each(["box", "title"] as const)("a %s sketch carries every connection point", (detail) => {
    const card = sketch(detail);
    expect(card.getAttribute("data-card-detail")).toBe(detail);
    expect(pointsOf(card)).toEqual(SCENE_HANDLES.map((handle) => `${handle.position}:${handle.id ?? "-"}`));
  });

  it.each([
    { scale: 1, band: "34px" },
    { scale: 1.5, band: "51px" },
  ])("a box paints its header as a $band band in the chapter colour, with no title", ({ scale, band }) => {
    const card = sketch("box", scale);
    expect(card.style.backgroundImage).toBe(`linear-gradient(rgb(58, 124, 165) ${band}, transparent ${band})`);
    expect(card.textContent).toBe("");
  });

  // Stretching the shadow picture around every box in view was most of a far pan's frame.
  it.each([
    { detail: "box" as const, shadow: BOX_SHADOW_CLASS, not: CARD_SHADOW_CLASS.scene },
    { detail: "title" as const, shadow: CARD_SHADOW_CLASS.scene, not: BOX_SHADOW_CLASS },
  ])("a $detail sketch rests on its own shadow", ({ detail, shadow, not }) => {
    const card = sketch(detail);
    expect(card.classList.contains(shadow)).toBe(true);
    expect(card.classList.contains(not)).toBe(false);
  });

  it("a title sketch shows the title in a header of the chapter colour", () => {
    const card = sketch("title");
    expect(card.textContent).toBe("The Storm");
    expect(card.querySelector<HTMLElement>(".rounded-t-\\[10px\\]")?.style.background).toBe("rgb(58, 124, 165)");
  });
});
