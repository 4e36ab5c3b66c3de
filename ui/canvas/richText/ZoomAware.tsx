// Reads the canvas zoom only where it is needed: a card that subscribed itself would redraw at
// every zoom step.
import { useZoomPick } from "../context/useZoomPick";
import type { ReactNode } from "react";

const zoomOf = (zoom: number) => zoom;

export function ZoomAware({ children }: { children: (zoom: number) => ReactNode }) {
  const zoom = useZoomPick(zoomOf);
  return <>{children(zoom > 0 && Number.isFinite(zoom) ? zoom : 1)}</>;
}
