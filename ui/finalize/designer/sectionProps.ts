import type { LayoutSettings } from "../layout";

export interface SectionProps {
  layout: LayoutSettings;
  /** Sets one member: a shallow copy of the layout with that member changed. */
  set: (member: string, value: unknown) => void;
  /** Hands on a whole new layout (controls that change several members at once). */
  change: (layout: LayoutSettings) => void;
}
