// A touch held 500 ms within 10 px stands for a right click. `pick` decides at the touch's start what
// was pressed (null: nothing to open); the touch end after a fired press is cancelled, so no click follows.
import { useEffect, useRef, type TouchEvent as ReactTouchEvent } from "react";

export const LONG_PRESS_MS = 500;
export const LONG_PRESS_SLOP_PX = 10;

export interface LongPressHandlers {
  onTouchStart: (event: ReactTouchEvent) => void;
  onTouchMove: (event: ReactTouchEvent) => void;
  onTouchEnd: (event: ReactTouchEvent) => void;
}

export function useLongPress<T>(
  pick: (event: ReactTouchEvent) => T | null,
  fire: (target: T, point: { clientX: number; clientY: number }) => void,
): LongPressHandlers {
  const state = useRef<{ timer: ReturnType<typeof setTimeout> | null; x: number; y: number; fired: boolean }>({
    timer: null,
    x: 0,
    y: 0,
    fired: false,
  });
  const latest = useRef({ pick, fire });
  latest.current = { pick, fire };

  const cancel = () => {
    if (state.current.timer) clearTimeout(state.current.timer);
    state.current.timer = null;
  };
  useEffect(() => cancel, []);

  return {
    onTouchStart(event) {
      cancel();
      state.current.fired = false;
      const touch = event.touches[0];
      const target = touch ? latest.current.pick(event) : null;
      if (!touch || target === null) return;
      state.current.x = touch.clientX;
      state.current.y = touch.clientY;
      state.current.timer = setTimeout(() => {
        state.current.timer = null;
        state.current.fired = true;
        latest.current.fire(target, { clientX: state.current.x, clientY: state.current.y });
      }, LONG_PRESS_MS);
    },
    onTouchMove(event) {
      const touch = event.touches[0];
      if (!touch || !state.current.timer) return;
      if (Math.hypot(touch.clientX - state.current.x, touch.clientY - state.current.y) > LONG_PRESS_SLOP_PX) cancel();
    },
    onTouchEnd(event) {
      cancel();
      if (state.current.fired) {
        state.current.fired = false;
        event.preventDefault();
      }
    },
  };
}
