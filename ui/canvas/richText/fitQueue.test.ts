import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { cancelFit, observeResize, requestElementFit, requestFit } from "./fitQueue";
import { measuringPage } from "./measuringPage";

const observers: { callback: ResizeObserverCallback; observed: Set<Element> }[] = [];

beforeAll(() => {
  (globalThis as unknown as { ResizeObserver: unknown }).ResizeObserver = class {
    observed = new Set<Element>();
    constructor(public callback: ResizeObserverCallback) {
      observers.push(this);
    }
    observe(element: Element) {
      this.observed.add(element);
    }
    unobserve(element: Element) {
      this.observed.delete(element);
    }
    disconnect() {}
  };
});

afterEach(() => {
  document.body.innerHTML = "";
});

function element() {
  const area = document.createElement("div");
  document.body.append(area);
  return area;
}

const turn = () => Promise.resolve();
const frame = () => new Promise<void>((resolve) => requestAnimationFrame(() => resolve()));

describe("requestFit", () => {
  it("fits the asks of one turn together after it, each area once with its newest ask", async () => {
    const page = measuringPage();
    const applied = new Map<string, number>();
    const areas = Array.from({ length: 50 }, () => element());
    areas.forEach((area, i) => {
      const measured = page.area(100, 1 + (i % 3));
      requestFit(area, { target: () => measured.target, apply: (size) => applied.set(`area ${i}`, size) });
    });
    const late = page.area(500, 1);
    requestFit(areas[0], { target: () => late.target, apply: (size) => applied.set("area 0", size) });
    expect(applied.size).toBe(0);

    await turn();
    expect(applied.size).toBe(50);
    expect(applied.get("area 0")).toBe(72);
    expect(applied.get("area 1")).toBe(36);
    expect(applied.get("area 2")).toBe(24);
    expect(page.layouts()).toBeLessThanOrEqual(8);
  });

  it("skips a cancelled ask, an area no longer shown and an area whose size was chosen meanwhile", async () => {
    const page = measuringPage();
    const apply = vi.fn();
    const [cancelled, removed, chosen, kept] = [element(), element(), element(), element()];
    for (const area of [cancelled, removed, kept]) requestFit(area, { target: () => page.area(100, 1).target, apply });
    requestFit(chosen, { target: () => null, apply });
    cancelFit(cancelled);
    removed.remove();

    await turn();
    expect(apply.mock.calls).toEqual([[72]]);
  });
});

describe("observeResize", () => {
  it("watches every area through one observer and stops watching one when told", async () => {
    const [first, second] = [element(), element()];
    const seen: string[] = [];
    const stopFirst = observeResize(first, () => seen.push("first"));
    observeResize(second, () => seen.push("second"));
    expect(observers).toHaveLength(1);
    const [observer] = observers;
    const report = () =>
      observer.callback(
        [...observer.observed].map((target) => ({ target }) as ResizeObserverEntry),
        observer as unknown as ResizeObserver,
      );

    report();
    // Never inside the observer's own delivery: a fit there changes layout the observer reports on.
    expect(seen).toEqual([]);
    await frame();
    stopFirst();
    report();
    await frame();
    expect(seen).toEqual(["first", "second", "second"]);
    expect([...observer.observed]).toEqual([second]);
  });

  it("passes over a report of the size an area was last fitted at, not one of a new size", async () => {
    const area = element();
    const seen: string[] = [];
    observeResize(area, () => seen.push("resized"));
    requestElementFit(
      area,
      () => null,
      () => undefined,
    );
    await turn();
    const [observer] = observers;
    // The page draws nothing here, so the area was fitted at 0 x 0.
    const report = (inlineSize: number, blockSize: number) =>
      observer.callback(
        [{ target: area, borderBoxSize: [{ inlineSize, blockSize }] } as unknown as ResizeObserverEntry],
        observer as unknown as ResizeObserver,
      );

    report(0, 0);
    await frame();
    expect(seen).toEqual([]);
    report(240, 0);
    await frame();
    report(0, 120);
    await frame();
    expect(seen).toEqual(["resized", "resized"]);
  });

  it("passes every report on for an area never fitted, or one whose size was chosen", async () => {
    const [unfitted, chosen] = [element(), element()];
    const seen: string[] = [];
    observeResize(unfitted, () => seen.push("unfitted"));
    observeResize(chosen, () => seen.push("chosen"));
    requestElementFit(
      chosen,
      () => 14,
      () => undefined,
    );
    const [observer] = observers;
    observer.callback(
      [unfitted, chosen].map(
        (target) => ({ target, borderBoxSize: [{ inlineSize: 0, blockSize: 0 }] }) as unknown as ResizeObserverEntry,
      ),
      observer as unknown as ResizeObserver,
    );
    await frame();
    expect(seen).toEqual(["unfitted", "chosen"]);
  });
});
