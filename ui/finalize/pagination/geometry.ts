// Page geometry in CSS pixels: layout lengths are inches, 96 pixels to the inch, each term rounded by itself.
import type { LayoutSettings } from "../layout";

export const PX_PER_INCH = 96;
/** Text that overflows by no more than this still fits. */
export const OVERFLOW_TOLERANCE = 2;

export function inchesToPx(inches: number): number {
  return Math.round(inches * PX_PER_INCH);
}

/** The body's line pitch in whole pixels: lines of print pages (and of the DOCX) sit exactly this far apart. */
export function linePitchPx(fontSize: number, lineHeight: number): number {
  return Math.round((fontSize * lineHeight * PX_PER_INCH) / 72);
}

/** The space under a paragraph of body text, in whole pixels. */
export function paragraphGapPx(fontSize: number): number {
  return Math.round(fontSize * 0.5);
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
    lineHeight: linePitchPx(layout.fontSize, layout.lineHeight),
    separatorHeight:
      layout.sectionSeparator === "none"
        ? 0
        : inchesToPx(layout.sectionSeparatorHeight + 2 * layout.sectionSeparatorSpacing),
  };
}
