// Reads the canvas zoom only where it is needed: a card that subscribed itself would redraw at
// every zoom step.
import { useStore } from "@xyflow/react";
import type { ReactNode } from "react";

const zoomOf = (state: { transform: [number, number, number] }) => state.transform[2];

export function ZoomAware({ children }: { children: (zoom: number) => ReactNode }) {
  const zoom = useStore(zoomOf);
  return <>{children(zoom > 0 && Number.isFinite(zoom) ? zoom : 1)}</>;
}
