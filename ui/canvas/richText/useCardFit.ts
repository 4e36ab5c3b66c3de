// The font size of a card's text area: the size the author chose, or else the largest that fits.
// The fit is asked for together with every other card of the canvas, right after the render that
// changed the text or size, and again whenever the area is resized.
import { useCallback, useEffect, useLayoutEffect, useRef, useState, type RefObject } from "react";
import { MIN_FONT_SIZE } from "./fitFontSize";
import { cancelFit, observeResize, requestElementFit } from "./fitQueue";
import type { CardText } from "./useCardText";

export interface CardFit {
  /** Goes on the element whose text is fitted. */
  areaRef: RefObject<HTMLDivElement | null>;
  /** The chosen size, or the fitted one while none is chosen. */
  fontSize: number;
  /** Asks for a new fit; does nothing while a size is chosen. Stable across renders. */
  refit: () => void;
}

export function useCardFit(text: Pick<CardText, "html" | "fontSize">): CardFit {
  const [fitted, setFitted] = useState(MIN_FONT_SIZE);
  const areaRef = useRef<HTMLDivElement>(null);
  const fontSizeRef = useRef(text.fontSize);
  fontSizeRef.current = text.fontSize;

  const refit = useCallback(() => {
    const area = areaRef.current;
    if (!area || fontSizeRef.current !== null) return;
    requestElementFit(area, () => fontSizeRef.current, setFitted);
  }, []);

  useLayoutEffect(() => {
    refit();
  }, [text.html, text.fontSize, refit]);

  useEffect(() => {
    const area = areaRef.current;
    if (!area) return;
    const stop = observeResize(area, refit);
    return () => {
      stop();
      cancelFit(area);
    };
  }, [refit]);

  return { areaRef, fontSize: text.fontSize ?? fitted, refit };
}
