// Measuring laid-out HTML. Pagination asks a MeasureBox how tall HTML is; the real box is an
// off-screen element of the page with the text area's size and the layout's typography, and tests
// pass a deterministic one.
import { getFontCSS, type LayoutSettings } from "../layout";
import { OVERFLOW_TOLERANCE, type PageGeometry } from "./geometry";
import { contentTypographyCss } from "./typography";

export interface MeasureBox {
  setHtml(html: string): void;
  /** Fixes the box's height in pixels. */
  setHeight(px: number): void;
  readonly scrollHeight: number;
  readonly clientHeight: number;
  /** The content's height with the box's height automatic and overflow visible; both are restored. */
  naturalHeight(): number;
}

export interface OpenMeasureBox extends MeasureBox {
  /** Removes the box and anything it added to the page. */
  close(): void;
}

export interface Measurer {
  open(layout: LayoutSettings, geometry: PageGeometry): OpenMeasureBox;
  /** Settles when the given CSS families (and the page's fonts) are ready, or soon after when they never are. */
  fontsReady(families?: readonly string[]): Promise<void>;
}

/** True when the box's content does not fit under `limit` less `tolerance`. */
export function isOverflowing(box: MeasureBox, limit: number, tolerance: number = OVERFLOW_TOLERANCE): boolean {
  if (box.scrollHeight > box.clientHeight + 1) return true;
  return box.naturalHeight() > limit - tolerance;
}

export function measureBoxStyle(layout: LayoutSettings, geometry: PageGeometry): string {
  return [
    "position: absolute",
    "left: -9999px",
    "top: 0",
    `width: ${geometry.boxWidth}px`,
    `height: ${geometry.textHeight}px`,
    "overflow: hidden",
    `font-family: ${getFontCSS(layout.fontFamily)}`,
    `font-size: ${layout.fontSize}pt`,
    `line-height: ${layout.lineHeight}`,
    `text-align: ${layout.textAlign}`,
    "color: rgba(45, 42, 38, 0.8)",
    "box-sizing: border-box",
    "padding: 0",
    "margin: 0",
    "-webkit-font-smoothing: antialiased",
    "-moz-osx-font-smoothing: grayscale",
    "-webkit-text-size-adjust: 100%",
    "font-feature-settings: normal",
    "font-variation-settings: normal",
  ].join("; ");
}

// An unreachable font service must not hold the preview for ever.
const FONT_WAIT_MS = 3000;

/** The real measurer: one off-screen box in this page, its typography in a style element beside it. */
export const pageMeasurer: Measurer = {
  open(layout, geometry) {
    const box = document.createElement("div");
    box.className = "paginate-measure";
    box.setAttribute("style", measureBoxStyle(layout, geometry));
    const style = document.createElement("style");
    style.textContent =
      contentTypographyCss(".paginate-measure", layout.fontSize, {
        showDropCap: layout.showDropCap,
        dropCapLines: layout.dropCapLines,
        firstLineSmallCaps: layout.firstLineSmallCaps,
        lineHeight: layout.lineHeight,
      }) + "\n.paginate-measure { word-wrap: break-word; overflow-wrap: break-word; }";
    document.head.appendChild(style);
    document.body.appendChild(box);
    return {
      setHtml(html) {
        box.innerHTML = html;
      },
      setHeight(px) {
        // An unchanged height is not written again, so it does not make the next read lay out anew.
        const height = `${px}px`;
        if (box.style.height !== height) box.style.height = height;
      },
      get scrollHeight() {
        return box.scrollHeight;
      },
      get clientHeight() {
        return box.clientHeight;
      },
      naturalHeight() {
        const { height, overflow } = box.style;
        box.style.height = "auto";
        box.style.overflow = "visible";
        const natural = box.getBoundingClientRect().height;
        box.style.height = height;
        box.style.overflow = overflow;
        return natural;
      },
      close() {
        box.remove();
        style.remove();
      },
    };
  },
  async fontsReady(families: readonly string[] = []) {
    const fonts = (document as Document & { fonts?: FontFaceSet }).fonts;
    if (!fonts) return;
    let timer: ReturnType<typeof setTimeout> | undefined;
    // Each face is asked for in the styles the text uses, so none is measured before it can draw.
    const faces = families.flatMap((family) =>
      ["16px", "bold 16px", "italic 16px"].map((style) => fonts.load(`${style} ${family}`).catch(() => [])),
    );
    await Promise.race([
      Promise.all(faces)
        .then(() => fonts.ready)
        .then(
          () => undefined,
          () => undefined,
        ),
      new Promise<void>((resolve) => {
        timer = setTimeout(resolve, FONT_WAIT_MS);
      }),
    ]);
    clearTimeout(timer);
  },
};
