import { act, render, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { useBodyScrollLock } from "./useBodyScrollLock";
import { useIsMobile } from "./useIsMobile";

describe("useIsMobile", () => {
  let width = 1024;
  let listeners: ((event: MediaQueryListEvent) => void)[] = [];
  const queries: string[] = [];

  beforeEach(() => {
    listeners = [];
    queries.length = 0;
    window.matchMedia = ((query: string) => {
      queries.push(query);
      const limit = Number(query.match(/max-width: (\d+)px/)![1]);
      return {
        matches: width <= limit,
        addEventListener: (_type: string, listener: (event: MediaQueryListEvent) => void) => listeners.push(listener),
        removeEventListener: (_type: string, listener: (event: MediaQueryListEvent) => void) => {
          listeners = listeners.filter((entry) => entry !== listener);
        },
      } as unknown as MediaQueryList;
    }) as typeof window.matchMedia;
  });

  it.each([
    [767, true],
    [768, false],
    [1280, false],
  ])("a window %i px wide is narrow: %s", (windowWidth, narrow) => {
    width = windowWidth;
    const { result } = renderHook(() => useIsMobile());
    expect(queries).toEqual(["(max-width: 767px)"]);
    expect(result.current).toBe(narrow);
  });

  it("answers false on the first render and then follows the query's notifications", () => {
    width = 500;
    const seen: boolean[] = [];
    const { result, unmount } = renderHook(() => {
      const narrow = useIsMobile(640);
      seen.push(narrow);
      return narrow;
    });
    expect(seen[0]).toBe(false);
    expect(result.current).toBe(true);
    act(() => listeners.forEach((listener) => listener({ matches: false } as MediaQueryListEvent)));
    expect(result.current).toBe(false);
    unmount();
    expect(listeners).toEqual([]);
  });
});

describe("useBodyScrollLock", () => {
  const scrollTo = vi.fn();

  beforeEach(() => {
    scrollTo.mockReset();
    window.scrollTo = scrollTo as unknown as typeof window.scrollTo;
    Object.defineProperty(window, "scrollY", { value: 320, configurable: true });
    document.body.style.overflow = "auto";
    document.body.style.position = "";
  });

  afterEach(() => {
    document.body.removeAttribute("style");
  });

  function Lock({ active }: { active: boolean }) {
    useBodyScrollLock(active);
    return null;
  }

  it("pins the body at the scroll offset and puts it back on release", () => {
    const { rerender } = render(<Lock active />);
    expect([
      document.body.style.overflow,
      document.body.style.position,
      document.body.style.top,
      document.body.style.width,
    ]).toEqual(["hidden", "fixed", "-320px", "100%"]);
    rerender(<Lock active={false} />);
    expect([document.body.style.overflow, document.body.style.position, document.body.style.top]).toEqual([
      "auto",
      "",
      "",
    ]);
    expect(scrollTo).toHaveBeenCalledWith(0, 320);
  });

  it.each([
    ["first taken, first released", [0, 1]],
    ["first taken, last released", [1, 0]],
  ])("two overlapping locks restore scrolling whatever the order (%s)", (_label, releaseOrder) => {
    const first = render(<Lock active />);
    const second = render(<Lock active />);
    const locks = [first, second];
    locks[releaseOrder[0]].unmount();
    expect(document.body.style.overflow).toBe("hidden");
    expect(scrollTo).not.toHaveBeenCalled();
    locks[releaseOrder[1]].unmount();
    expect([document.body.style.overflow, document.body.style.position]).toEqual(["auto", ""]);
    expect(scrollTo).toHaveBeenCalledTimes(1);
    expect(scrollTo).toHaveBeenCalledWith(0, 320);
  });
});
