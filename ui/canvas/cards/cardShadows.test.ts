import { afterEach, describe, expect, it } from "vitest";
import {
  boxShadowText,
  CARD_SHADOW_CLASS,
  CARD_SHADOWS,
  installCardShadows,
  shadowGeometry,
  type CardShadowKind,
  type ShadowPainter,
} from "./cardShadows";

describe("card shadows", () => {
  it.each<[CardShadowKind, string]>([
    ["scene", "0 1px 3px rgba(0,0,0,0.08), 0 3px 10px rgba(0,0,0,0.06)"],
    ["entity", "0 4px 6px -1px rgb(0 0 0 / 0.1), 0 2px 4px -2px rgb(0 0 0 / 0.1)"],
    ["button", "0 1px 3px rgb(0 0 0 / 0.1), 0 1px 2px -1px rgb(0 0 0 / 0.1)"],
  ])("the %s layers are the box-shadow the card had: %s", (kind, text) => {
    expect(boxShadowText(CARD_SHADOWS[kind].layers)).toBe(text);
  });

  it.each([
    {
      name: "one layer thrown down",
      layers: [{ x: 0, y: 3, blur: 10, spread: 0 }],
      outset: { top: 12, right: 15, bottom: 18, left: 15 },
      inward: 29,
    },
    {
      name: "thrown left and up",
      layers: [{ x: -4, y: -2, blur: 2, spread: 0 }],
      outset: { top: 5, right: 0, bottom: 1, left: 7 },
      inward: 20,
    },
    {
      name: "a spread grows every side",
      layers: [{ x: 0, y: 0, blur: 0, spread: 3 }],
      outset: { top: 3, right: 3, bottom: 3, left: 3 },
      inward: 14,
    },
    {
      name: "a shrunk layer reaches less far",
      layers: [{ x: 0, y: 4, blur: 6, spread: -1 }],
      outset: { top: 4, right: 8, bottom: 12, left: 8 },
      inward: 24,
    },
    {
      name: "the farthest layer sets each side",
      layers: [
        { x: 0, y: 1, blur: 3, spread: 0 },
        { x: 0, y: 3, blur: 10, spread: 0 },
      ],
      outset: { top: 12, right: 15, bottom: 18, left: 15 },
      inward: 29,
    },
  ])("geometry: $name", ({ layers, outset, inward }) => {
    const geometry = shadowGeometry({ layers: layers.map((layer) => ({ ...layer, color: "black" })), radius: 10 });
    expect(geometry.outset).toEqual(outset);
    expect(geometry.inward).toBe(inward);
    expect(geometry.width).toBe(outset.left + 2 * inward + 2 + outset.right);
    expect(geometry.height).toBe(outset.top + 2 * inward + 2 + outset.bottom);
  });

  it("lays a fixed button's picture whole: the corner parts meet in its middle", () => {
    const geometry = shadowGeometry(CARD_SHADOWS.button);
    expect(geometry).toEqual({
      outset: { top: 4, right: 5, bottom: 6, left: 5 },
      inward: 12,
      box: 24,
      width: 34,
      height: 34,
    });
    expect(geometry.outset.top + geometry.outset.bottom + 2 * geometry.inward).toBe(geometry.height);
    expect(geometry.outset.left + geometry.outset.right + 2 * geometry.inward).toBe(geometry.width);
  });

  // Corner parts larger than half the card would be shrunk by the browser, bending the shadow.
  it.each<[CardShadowKind, number]>([
    ["scene", 120],
    ["entity", 70],
  ])("the %s corner parts fit a card of the smallest height, %i", (kind, smallest) => {
    expect(2 * shadowGeometry(CARD_SHADOWS[kind]).inward).toBeLessThanOrEqual(smallest);
  });
});

describe("installCardShadows", () => {
  afterEach(() => document.getElementById("card-shadows")?.remove());

  const rulesText = () => document.getElementById("card-shadows")?.textContent ?? "";
  const painter = (overrides: Partial<ShadowPainter> = {}): ShadowPainter & { scales: number[] } => {
    const scales: number[] = [];
    return {
      scales,
      draw: (_shadow, geometry, scale) => {
        scales.push(scale);
        return `data:image/png;base64,${geometry.width}w${geometry.height}h`;
      },
      decode: () => Promise.resolve(),
      ...overrides,
    };
  };

  it("ends with the pictures: no box-shadow, slices at the picture's scale, the shadow's outsets", async () => {
    const paint = painter();
    await installCardShadows(document, paint);
    const text = rulesText();
    expect(paint.scales).toEqual([2, 2, 2]);
    expect(text).toContain(
      `.${CARD_SHADOW_CLASS.scene} { box-shadow: none; border-image-source: url("data:image/png;base64,90w90h")`,
    );
    expect(text).toContain(
      "border-image-slice: 82 88 94 88; border-image-width: 41px 44px 47px 44px; border-image-outset: 12px 15px 18px 15px",
    );
    expect(text).toContain(`.${CARD_SHADOW_CLASS.entity} { box-shadow: none;`);
    expect(text).toContain(
      `.${CARD_SHADOW_CLASS.button} { box-shadow: none; border-image-source: url("data:image/png;base64,34w34h"); border-image-slice: 32 34 36 34;`,
    );
    expect(text).not.toContain("rgba");
  });

  it.each([
    { name: "no canvas to draw on", overrides: { draw: () => null } },
    { name: "a picture that cannot be decoded", overrides: { decode: () => Promise.reject(new Error("broken")) } },
    { name: "a decode still pending", overrides: { decode: () => new Promise<void>(() => undefined) } },
  ])("keeps the box-shadows with $name", async ({ overrides }) => {
    void installCardShadows(document, painter(overrides));
    await Promise.resolve();
    await Promise.resolve();
    expect(rulesText()).toBe(
      `.${CARD_SHADOW_CLASS.scene} { box-shadow: 0 1px 3px rgba(0,0,0,0.08), 0 3px 10px rgba(0,0,0,0.06); }\n` +
        `.${CARD_SHADOW_CLASS.entity} { box-shadow: 0 4px 6px -1px rgb(0 0 0 / 0.1), 0 2px 4px -2px rgb(0 0 0 / 0.1); }\n` +
        `.${CARD_SHADOW_CLASS.button} { box-shadow: 0 1px 3px rgb(0 0 0 / 0.1), 0 1px 2px -1px rgb(0 0 0 / 0.1); }`,
    );
  });

  it("installs once however often it is called", async () => {
    await installCardShadows(document, painter());
    const second = painter();
    await installCardShadows(document, second);
    expect(second.scales).toEqual([]);
    expect(document.querySelectorAll("#card-shadows")).toHaveLength(1);
  });
});
