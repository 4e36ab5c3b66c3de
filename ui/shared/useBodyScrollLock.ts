// Keeps the page behind an overlay from scrolling. Locks are counted: the body is pinned when the
// first lock is taken and put back, with its scroll offset, only when the last one is released, so
// dialogs may close in any order.
import { useEffect } from "react";

interface SavedBody {
  scrollY: number;
  overflow: string;
  position: string;
  top: string;
  width: string;
}

let holders = 0;
let saved: SavedBody | null = null;

function acquire() {
  holders += 1;
  if (holders > 1) return;
  const style = document.body.style;
  saved = {
    scrollY: window.scrollY,
    overflow: style.overflow,
    position: style.position,
    top: style.top,
    width: style.width,
  };
  style.overflow = "hidden";
  style.position = "fixed";
  style.top = `-${saved.scrollY}px`;
  style.width = "100%";
}

function release() {
  holders -= 1;
  if (holders > 0 || !saved) return;
  const style = document.body.style;
  style.overflow = saved.overflow;
  style.position = saved.position;
  style.top = saved.top;
  style.width = saved.width;
  window.scrollTo(0, saved.scrollY);
  saved = null;
}

export function useBodyScrollLock(active: boolean): void {
  useEffect(() => {
    if (!active) return;
    acquire();
    return release;
  }, [active]);
}
