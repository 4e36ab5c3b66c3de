// Test helper: text areas on one page that, as a browser does, lays itself out on the first read
// of a height after anything was changed, and counts how often it did.
import type { FitTarget } from "./fitFontSize";

export function measuringPage() {
  let dirty = true;
  let layouts = 0;
  const read = (value: number) => {
    if (dirty) {
      layouts += 1;
      dirty = false;
    }
    return value;
  };
  /** An area `height` high whose content grows 1.4 px per pixel of font size for each of its `lines`. */
  const area = (height: number, lines: number) => {
    let size = 0;
    const held: (number | null)[] = [];
    const target: FitTarget = {
      setFontSize: (px) => {
        size = px;
        dirty = true;
      },
      innerHeight: () => read(height),
      contentHeight: () => read(Math.ceil(size * 1.4 * lines)),
      holdHeight: (px) => {
        held.push(px);
        dirty = true;
      },
    };
    return { target, held, size: () => size };
  };
  return { area, layouts: () => layouts };
}
