// The resting shadows of the canvas cards and their start buttons, drawn once into small pictures
// and laid around each card as a nine-part border image. A blurred box-shadow is blurred again on
// every paint, even under opacity 0, and a pan repaints every card in view; stretching a picture
// costs a fraction of that. The pictures are drawn with the page's own shadow blur, so a card at
// rest looks as it did with the box-shadow.
//
// `installCardShadows` runs once at start: it puts the plain box-shadows in a style element at
// once, and the picture rules in their place when the pictures are drawn and decoded. A card names
// its kind with the class from `CARD_SHADOW_CLASS`; a selected card sets its own box-shadow and
// `borderImageSource: "none"` inline.
import { pictureSource } from "../../shared/pictureSource";

export interface ShadowLayer {
  x: number;
  y: number;
  blur: number;
  spread: number;
  /** Any CSS colour; the text is kept as written in the box-shadow form. */
  color: string;
}

export interface CardShadow {
  layers: ShadowLayer[];
  /** Corner radius of the card, in CSS pixels. */
  radius: number;
  /** Side of a fixed square (a round button): its picture is laid whole, nothing stretched. */
  size?: number;
}

export type CardShadowKind = "scene" | "entity" | "button";

export const CARD_SHADOWS: Record<CardShadowKind, CardShadow> = {
  scene: {
    layers: [
      { x: 0, y: 1, blur: 3, spread: 0, color: "rgba(0,0,0,0.08)" },
      { x: 0, y: 3, blur: 10, spread: 0, color: "rgba(0,0,0,0.06)" },
    ],
    radius: 10,
  },
  // Character and place cards: the medium utility shadow.
  entity: {
    layers: [
      { x: 0, y: 4, blur: 6, spread: -1, color: "rgb(0 0 0 / 0.1)" },
      { x: 0, y: 2, blur: 4, spread: -2, color: "rgb(0 0 0 / 0.1)" },
    ],
    radius: 10,
  },
  // The round start buttons: the small utility shadow.
  button: {
    layers: [
      { x: 0, y: 1, blur: 3, spread: 0, color: "rgb(0 0 0 / 0.1)" },
      { x: 0, y: 1, blur: 2, spread: -1, color: "rgb(0 0 0 / 0.1)" },
    ],
    radius: 12,
    size: 24,
  },
};

export const CARD_SHADOW_CLASS: Record<CardShadowKind, string> = {
  scene: "card-shadow-scene",
  entity: "card-shadow-entity",
  button: "card-shadow-button",
};

export interface Sides {
  top: number;
  right: number;
  bottom: number;
  left: number;
}

export interface ShadowGeometry {
  /** How far the shadow reaches out of the card on each side. */
  outset: Sides;
  /** How far into the card a corner part reaches: past the rounded corner and its blur. */
  inward: number;
  /** Side of the square drawn in the picture's middle. */
  box: number;
  /** Picture size in CSS pixels: the outsets around the box. */
  width: number;
  height: number;
}

/** Beyond its shape a blurred shadow fades over about its blur length; half again is kept. */
function fade(layer: ShadowLayer): number {
  return Math.ceil(1.5 * layer.blur);
}

/** Whole CSS pixels, so the picture's slices fall on whole picture pixels at any scale. */
export function shadowGeometry({ layers, radius, size }: CardShadow): ShadowGeometry {
  const side = (toward: (layer: ShadowLayer) => number) =>
    Math.max(0, ...layers.map((layer) => fade(layer) + layer.spread + toward(layer)));
  const outset = {
    top: side((layer) => -layer.y),
    right: side((layer) => layer.x),
    bottom: side((layer) => layer.y),
    left: side((layer) => -layer.x),
  };
  // A shrunk shape's corner sits further in by as much as its radius shrinks: the sum stays.
  const inward =
    size !== undefined
      ? size / 2
      : radius +
        Math.max(
          0,
          ...layers.map((layer) => fade(layer) + Math.max(layer.spread, 0) + Math.abs(layer.x) + Math.abs(layer.y)),
        ) +
        1;
  const box = size ?? 2 * inward + 2;
  return { outset, inward, box, width: outset.left + box + outset.right, height: outset.top + box + outset.bottom };
}

/** The layers as one box-shadow value. */
export function boxShadowText(layers: ShadowLayer[]): string {
  const length = (value: number) => (value === 0 ? "0" : `${value}px`);
  return layers
    .map(
      (layer) =>
        [layer.x, layer.y, layer.blur, ...(layer.spread ? [layer.spread] : [])].map(length).join(" ") +
        ` ${layer.color}`,
    )
    .join(", ");
}

/** Declarations that lay `address` (drawn at `scale` picture pixels per CSS pixel) around a card. */
export function borderImageText(address: string, geometry: ShadowGeometry, scale: number): string {
  const { outset, inward } = geometry;
  const parts = [outset.top + inward, outset.right + inward, outset.bottom + inward, outset.left + inward];
  const px = (values: number[]) => values.map((value) => `${value}px`).join(" ");
  return [
    "box-shadow: none",
    `border-image-source: url("${address}")`,
    `border-image-slice: ${parts.map((value) => value * scale).join(" ")}`,
    `border-image-width: ${px(parts)}`,
    `border-image-outset: ${px([outset.top, outset.right, outset.bottom, outset.left])}`,
    "border-image-repeat: stretch",
  ].join("; ");
}

function roundedRect(
  context: CanvasRenderingContext2D,
  x: number,
  y: number,
  width: number,
  height: number,
  radius: number,
) {
  const r = Math.max(0, Math.min(radius, width / 2, height / 2));
  context.beginPath();
  context.moveTo(x + r, y);
  context.arcTo(x + width, y, x + width, y + height, r);
  context.arcTo(x + width, y + height, x, y + height, r);
  context.arcTo(x, y + height, x, y, r);
  context.arcTo(x, y, x + width, y, r);
  context.closePath();
  context.fill();
}

/**
 * The shadow of a card of the picture's middle size, drawn at `scale` with the card itself cut
 * out (a box-shadow never shows under its box), as a PNG data address; null without a 2D canvas.
 */
export function drawShadow(doc: Document, shadow: CardShadow, geometry: ShadowGeometry, scale: number): string | null {
  const canvas = doc.createElement("canvas");
  canvas.width = geometry.width * scale;
  canvas.height = geometry.height * scale;
  let context: CanvasRenderingContext2D | null = null;
  try {
    context = canvas.getContext("2d");
  } catch {
    return null;
  }
  if (!context) return null;
  const { outset, box: side } = geometry;
  // Each shape stands left of the picture, its shadow thrown into it: only the shadow is drawn.
  const away = canvas.width + 64;
  for (const layer of shadow.layers) {
    context.save();
    context.shadowColor = layer.color;
    context.shadowBlur = layer.blur * scale;
    context.shadowOffsetX = layer.x * scale + away;
    context.shadowOffsetY = layer.y * scale;
    context.fillStyle = "#000";
    const grown = side + 2 * layer.spread;
    roundedRect(
      context,
      (outset.left - layer.spread) * scale - away,
      (outset.top - layer.spread) * scale,
      grown * scale,
      grown * scale,
      (shadow.radius + layer.spread) * scale,
    );
    context.restore();
  }
  context.globalCompositeOperation = "destination-out";
  context.fillStyle = "#000";
  roundedRect(context, outset.left * scale, outset.top * scale, side * scale, side * scale, shadow.radius * scale);
  const address = canvas.toDataURL("image/png");
  return address.startsWith("data:image/png") ? address : null;
}

function rules(body: (kind: CardShadowKind) => string): string {
  return (Object.keys(CARD_SHADOWS) as CardShadowKind[])
    .map((kind) => `.${CARD_SHADOW_CLASS[kind]} { ${body(kind)}; }`)
    .join("\n");
}

/** The box-shadow rules: what the page shows until the pictures are ready, or without them. */
export function boxShadowRules(): string {
  return rules((kind) => `box-shadow: ${boxShadowText(CARD_SHADOWS[kind].layers)}`);
}

export interface ShadowPainter {
  draw: (shadow: CardShadow, geometry: ShadowGeometry, scale: number) => string | null;
  /** Settles when the picture at `address` can be drawn without waiting; rejects if it cannot. */
  decode: (address: string) => Promise<void>;
}

function pagePainter(doc: Document): ShadowPainter {
  return {
    draw: (shadow, geometry, scale) => drawShadow(doc, shadow, geometry, scale),
    decode: (address) => {
      const image = doc.createElement("img");
      image.src = address;
      return image.decode();
    },
  };
}

const STYLE_ID = "card-shadows";

/**
 * Puts the card shadow rules into `doc` once: the box-shadows now, the pictures when decoded (a
 * picture still loading is drawn as nothing, and not drawn again in full once it arrives). Settles
 * when the rules are final; a second call settles at once.
 */
export async function installCardShadows(
  doc: Document = document,
  painter: ShadowPainter = pagePainter(doc),
): Promise<void> {
  if (doc.getElementById(STYLE_ID)) return;
  const style = doc.createElement("style");
  style.id = STYLE_ID;
  style.textContent = boxShadowRules();
  doc.head.appendChild(style);
  // Twice the pixels on a plain screen: the picture stays smooth when the canvas is zoomed in.
  const scale = Math.max(2, Math.ceil(doc.defaultView?.devicePixelRatio ?? 1));
  const drawn = new Map<CardShadowKind, { address: string; geometry: ShadowGeometry }>();
  for (const kind of Object.keys(CARD_SHADOWS) as CardShadowKind[]) {
    const geometry = shadowGeometry(CARD_SHADOWS[kind]);
    const address = pictureSource(painter.draw(CARD_SHADOWS[kind], geometry, scale));
    if (address === null) return;
    drawn.set(kind, { address, geometry });
  }
  try {
    await Promise.all([...drawn.values()].map(({ address }) => painter.decode(address)));
  } catch {
    return;
  }
  style.textContent = rules((kind) => {
    const { address, geometry } = drawn.get(kind)!;
    return borderImageText(address, geometry, scale);
  });
}
