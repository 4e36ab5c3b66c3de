// Page geometry in CSS pixels: layout lengths are inches, 96 pixels to the inch, each term rounded by itself.
import type { LayoutSettings } from "../layout";

export const PX_PER_INCH = 96;
/** Text that overflows by no more than this still fits. */
export const OVERFLOW_TOLERANCE = 2;

export function inchesToPx(inches: number): number {
  return Math.round(inches * PX_PER_INCH);
}

export interface PageGeometry {
  pageWidth: number;
  pageHeight: number;
  textWidth: number;
  textHeight: number;
  /** The measuring box is half a pixel narrower than the text area. */
  boxWidth: number;
  /** One line of body text. */
  lineHeight: number;
  /** The band a scene separator takes: its drawing and the space above and below. */
  separatorHeight: number;
}

export function pageGeometry(layout: LayoutSettings): PageGeometry {
  const pageWidth = inchesToPx(layout.pageWidth);
  const pageHeight = inchesToPx(layout.pageHeight);
  const textWidth = pageWidth - inchesToPx(layout.marginInner + layout.bindingGutter) - inchesToPx(layout.marginOuter);
  const textHeight = pageHeight - inchesToPx(layout.marginTop) - inchesToPx(layout.marginBottom);
  return {
    pageWidth,
    pageHeight,
    textWidth,
    textHeight,
    boxWidth: textWidth - 0.5,
    lineHeight: Math.round((layout.fontSize * layout.lineHeight * PX_PER_INCH) / 72),
    separatorHeight:
      layout.sectionSeparator === "none"
        ? 0
        : inchesToPx(layout.sectionSeparatorHeight + 2 * layout.sectionSeparatorSpacing),
  };
}
