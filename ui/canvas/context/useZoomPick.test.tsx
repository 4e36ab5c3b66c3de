import { act, render } from "@testing-library/react";
import { ReactFlowProvider, useStoreApi } from "@xyflow/react";
import { describe, expect, it } from "vitest";
import { useZoomPick, zoomFeed } from "./useZoomPick";

type Store = ReturnType<typeof useStoreApi>;

function Probe({ pick, draws, stores }: { pick: (zoom: number) => unknown; draws: string[]; stores: Store[] }) {
  const store = useStoreApi();
  if (!stores.includes(store)) stores.push(store);
  const value = useZoomPick(pick);
  draws.push(String(value));
  return <span data-value={String(value)} />;
}

function setup(pick: (zoom: number) => unknown) {
  const draws: string[] = [];
  const stores: Store[] = [];
  const view = render(
    <ReactFlowProvider>
      <Probe pick={pick} draws={draws} stores={stores} />
      <Probe pick={pick} draws={draws} stores={stores} />
    </ReactFlowProvider>,
  );
  const move = (transform: [number, number, number]) => act(() => stores[0]!.setState({ transform }));
  const shown = () => [...view.container.querySelectorAll("span")].map((span) => span.dataset.value);
  return { draws, move, shown, stores, view };
}

describe("a pick of the flow's zoom", () => {
  it("follows the zoom, runs nothing on a pan and draws nothing again for a zoom that answers the same", () => {
    let picks = 0;
    const { draws, move, shown } = setup((zoom) => {
      picks += 1;
      return zoom < 0.25 ? "far" : "near";
    });
    move([0, 0, 0.1]);
    expect(shown()).toEqual(["far", "far"]);
    const picked = picks;
    for (let x = 1; x <= 20; x += 1) move([x * 7, x * 3, 0.1]);
    expect(picks).toBe(picked);
    const before = draws.length;
    move([0, 0, 0.2]);
    expect(draws.length).toBe(before);
    move([0, 0, 0.5]);
    expect(shown()).toEqual(["near", "near"]);
    move([40, 0, 0.2]);
    expect(shown()).toEqual(["far", "far"]);
  });

  it("shares one feed among a flow's components, each holding its own handle on the store", () => {
    const { stores } = setup((zoom) => zoom);
    const other = setup((zoom) => zoom);
    expect(stores).toHaveLength(2);
    expect(stores[0]).not.toBe(stores[1]);
    expect(zoomFeed(stores[0]!)).toBe(zoomFeed(stores[1]!));
    expect(zoomFeed(other.stores[0]!)).not.toBe(zoomFeed(stores[0]!));
  });

  it("reads the zoom at the first draw and stops listening once nothing picks", () => {
    const { move, shown, view } = setup((zoom) => zoom);
    expect(shown()).toEqual(["1", "1"]);
    move([0, 0, 0.75]);
    expect(shown()).toEqual(["0.75", "0.75"]);
    view.unmount();
    expect(() => move([0, 0, 0.3])).not.toThrow();
  });
});
