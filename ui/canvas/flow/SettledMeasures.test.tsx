import { act, render } from "@testing-library/react";
import { ReactFlow, ReactFlowProvider, useStoreApi, type Node, type NodeChange } from "@xyflow/react";
import type { MutableRefObject } from "react";
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { MEASURING_ATTRIBUTE, sceneHandleBoxes } from "../cards/handleBoxes";
import { SettledMeasures } from "./SettledMeasures";

// Each card's element has its held size on the page; every read notes whether the card was
// marked as being measured then.
const reads: { id: string | null; measuring: boolean }[] = [];
// While set, the cards are in a hidden pane: no size on the page.
let paneHidden = false;
const observers: { callback: ResizeObserverCallback; targets: Element[] }[] = [];
const saved = {
  width: Object.getOwnPropertyDescriptor(HTMLElement.prototype, "offsetWidth"),
  height: Object.getOwnPropertyDescriptor(HTMLElement.prototype, "offsetHeight"),
};

beforeAll(() => {
  (globalThis as unknown as { ResizeObserver: unknown }).ResizeObserver = class {
    targets: Element[] = [];
    constructor(callback: ResizeObserverCallback) {
      observers.push({ callback, targets: this.targets });
    }
    observe(target: Element) {
      this.targets.push(target);
    }
    unobserve() {}
    disconnect() {}
  };
  (globalThis as unknown as { DOMMatrixReadOnly: unknown }).DOMMatrixReadOnly = class {
    m22 = 1;
  };
  Object.defineProperty(HTMLElement.prototype, "offsetWidth", {
    configurable: true,
    get(this: HTMLElement) {
      if (!this.classList.contains("react-flow__node")) return 0;
      reads.push({ id: this.getAttribute("data-id"), measuring: this.hasAttribute(MEASURING_ATTRIBUTE) });
      return paneHidden ? 0 : 240;
    },
  });
  Object.defineProperty(HTMLElement.prototype, "offsetHeight", {
    configurable: true,
    get(this: HTMLElement) {
      return this.classList.contains("react-flow__node") && !paneHidden ? 200 : 0;
    },
  });
});

afterAll(() => {
  if (saved.width) Object.defineProperty(HTMLElement.prototype, "offsetWidth", saved.width);
  if (saved.height) Object.defineProperty(HTMLElement.prototype, "offsetHeight", saved.height);
});

const sized = { style: { width: 240, height: 200 }, initialWidth: 240, initialHeight: 200 };
// Taken as measured at its held size, with its points placed.
const settledCard: Node = {
  id: "scene:settled",
  position: { x: 0, y: 0 },
  data: {},
  ...sized,
  measured: { width: 240, height: 200 },
  handles: sceneHandleBoxes(240, 200) as Node["handles"],
};
// Drawn whole: it may outgrow its held height, so the flow reads it.
const wholeCard: Node = { id: "scene:whole", position: { x: 300, y: 0 }, data: {}, ...sized };

function Store({ into }: { into: MutableRefObject<ReturnType<typeof useStoreApi> | null> }) {
  into.current = useStoreApi();
  return null;
}

function mount(nodes: Node[], onRead?: (ids: ReadonlySet<string>) => void) {
  reads.length = 0;
  observers.length = 0;
  const store: MutableRefObject<ReturnType<typeof useStoreApi> | null> = { current: null };
  const changes: NodeChange[] = [];
  const onNodesChange = vi.fn((batch: NodeChange[]) => changes.push(...batch));
  render(
    <ReactFlowProvider>
      <SettledMeasures onRead={{ current: onRead ?? null }}>
        <Store into={store} />
        <div style={{ width: 800, height: 600 }}>
          <ReactFlow nodes={nodes} edges={[]} onNodesChange={onNodesChange} fitView />
        </div>
      </SettledMeasures>
    </ReactFlowProvider>,
  );
  // The observer of the cards, as the flow set it up on its first render.
  const cards = observers.find((observer) => observer.targets.some((target) => target.matches(".react-flow__node")))!;
  /** The page's delivery of size reports for every card. */
  const deliver = () =>
    act(() => {
      cards.callback(
        cards.targets.map((target) => ({ target }) as ResizeObserverEntry),
        {} as ResizeObserver,
      );
    });
  const nextFrame = () =>
    act(() => {
      vi.advanceTimersToNextFrame();
    });
  /** A delivery and the frame after it. */
  const observe = () => {
    deliver();
    nextFrame();
  };
  return { store: store.current!, changes, observe, deliver, nextFrame };
}

beforeEach(() => vi.useFakeTimers({ toFake: ["requestAnimationFrame", "cancelAnimationFrame"] }));
afterEach(() => vi.useRealTimers());

describe("SettledMeasures", () => {
  // A card the store update draws at once would be observed inside the same delivery: the page
  // reports that as a loop of undelivered size notifications.
  it("reads nothing inside the observer's delivery, and every card asked for in one frame at the next", () => {
    const { store, changes, deliver, nextFrame } = mount([wholeCard, { ...wholeCard, id: "scene:other" }]);
    const before = store.getState().nodeLookup;
    deliver();
    deliver();
    expect(store.getState().nodeLookup.get("scene:whole")).toBe(before.get("scene:whole"));
    expect(reads).toEqual([]);
    nextFrame();
    expect(changes.map((change) => [change.type, "id" in change ? change.id : null])).toEqual([
      ["dimensions", "scene:whole"],
      ["dimensions", "scene:other"],
    ]);
    expect(reads.filter((read) => read.measuring).map((read) => read.id)).toEqual(["scene:whole", "scene:other"]);
  });

  it("the first pass reads only the cards not at their held size, each with its points laid out", () => {
    const { store, changes, observe } = mount([settledCard, wholeCard]);
    const before = store.getState().nodeLookup.get("scene:settled");
    observe();
    const lookup = store.getState().nodeLookup;
    expect(lookup.get("scene:settled")).toBe(before);
    expect(lookup.get("scene:whole")?.measured).toEqual({ width: 240, height: 200 });
    expect(changes.map((change) => [change.type, "id" in change ? change.id : null])).toEqual([
      ["dimensions", "scene:whole"],
    ]);
    // The surface looks at each card's size once; the flow reads the whole card while marked.
    expect(reads.filter((read) => read.measuring)).toEqual([{ id: "scene:whole", measuring: true }]);
    expect(document.querySelector(`[${MEASURING_ATTRIBUTE}]`)).toBeNull();
  });

  it("a card asked for again is read, as a resize or a grown card is", () => {
    const { store, observe } = mount([settledCard]);
    observe();
    const first = store.getState().nodeLookup.get("scene:settled");
    observe();
    expect(store.getState().nodeLookup.get("scene:settled")).not.toBe(first);
    expect(reads.filter((read) => read.measuring)).toEqual([{ id: "scene:settled", measuring: true }]);
  });

  // The surface drops the points it assumed for those: the points read from the page stand.
  it("tells which cards it read from the page, and only those", () => {
    const heard: string[][] = [];
    const { observe } = mount([settledCard, wholeCard], (ids) => heard.push([...ids]));
    observe();
    observe();
    expect(heard).toEqual([["scene:whole"], ["scene:settled", "scene:whole"]]);
  });

  // Leaving the Plan tab hides its pane; the cards' points assumed must not be dropped as if read.
  it("a hidden pane's cards are neither read nor told as read", () => {
    const heard: string[][] = [];
    const { store, observe } = mount([settledCard, wholeCard], (ids) => heard.push([...ids]));
    observe();
    const before = store.getState().nodeLookup;
    const cards = [...before.values()];
    paneHidden = true;
    try {
      observe();
    } finally {
      paneHidden = false;
    }
    expect([...store.getState().nodeLookup.values()]).toEqual(cards);
    expect(heard).toEqual([["scene:whole"]]);
    observe();
    expect(heard).toEqual([["scene:whole"], ["scene:settled", "scene:whole"]]);
  });

  // A fit left queued would run at the next change of any card (a click, say) and move the view.
  it("leaves no fit queued when every card was taken as measured", () => {
    const { store, observe } = mount([settledCard]);
    expect(store.getState().fitViewQueued).toBe(true);
    observe();
    expect(store.getState().fitViewQueued).toBe(false);
  });
});
