import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

async function freshModule() {
  vi.resetModules();
  return import("./screenChunks");
}

/** A loader that records its start and settles when told. */
function loader(name: string, started: string[]) {
  let settle!: (ok: boolean) => void;
  const load = vi.fn(
    () =>
      new Promise<void>((resolve, reject) => {
        started.push(name);
        settle = (ok) => (ok ? resolve() : reject(new Error(`${name} failed`)));
      }),
  );
  return { load, settle: (ok: boolean) => settle(ok) };
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe("fetchScreensEarly", () => {
  it("waits for the quiet time, then fetches one screen after the other has arrived, once per page", async () => {
    const { fetchScreensEarly } = await freshModule();
    const started: string[] = [];
    const page = loader("page", started);
    const plan = loader("plan", started);
    const write = loader("write", started);
    fetchScreensEarly([page.load, plan.load, write.load], 400);
    fetchScreensEarly([page.load, plan.load, write.load], 400);
    await vi.advanceTimersByTimeAsync(399);
    expect(started).toEqual([]);
    await vi.advanceTimersByTimeAsync(1);
    await vi.runOnlyPendingTimersAsync();
    expect(started).toEqual(["page"]);
    page.settle(true);
    await vi.runOnlyPendingTimersAsync();
    expect(started).toEqual(["page", "plan"]);
    plan.settle(true);
    await vi.runOnlyPendingTimersAsync();
    expect(started).toEqual(["page", "plan", "write"]);
    expect(page.load).toHaveBeenCalledTimes(1);
  });

  it("a failed fetch stops the early fetching without an unhandled rejection", async () => {
    const { fetchScreensEarly } = await freshModule();
    const started: string[] = [];
    const page = loader("page", started);
    const plan = loader("plan", started);
    fetchScreensEarly([page.load, plan.load], 0);
    await vi.runOnlyPendingTimersAsync();
    await vi.runOnlyPendingTimersAsync();
    page.settle(false);
    await vi.runAllTimersAsync();
    expect(started).toEqual(["page"]);
  });
});

describe("lazyScreen", () => {
  it("suspends while its code comes, then draws new instances at once, and fetches its code once", async () => {
    vi.useRealTimers();
    const { lazyScreen } = await freshModule();
    const { act, render } = await import("@testing-library/react");
    const { createElement, Suspense, useState } = await import("react");
    let mounts = 0;
    function Page({ name }: { name: string }) {
      const [mountedAs] = useState(() => ++mounts);
      return createElement("p", null, `${name} ${mountedAs}`);
    }
    const load = vi.fn(async () => Page);
    const screen = lazyScreen(load);
    const shown = (name: string) =>
      render(
        createElement(
          Suspense,
          { fallback: createElement("p", null, "waiting") },
          createElement(screen.Screen, { name }),
        ),
      );

    const first = shown("first");
    expect(first.container.textContent).toBe("waiting");
    await act(async () => {
      await screen.fetch();
    });
    expect(first.container.textContent).toBe("first 1");

    const second = shown("second");
    expect(second.container.textContent).toBe("second 2");
    await screen.fetch();
    expect(load).toHaveBeenCalledTimes(1);
  });

  it("a failed fetch is tried again by the next one", async () => {
    vi.useRealTimers();
    const { lazyScreen } = await freshModule();
    const load = vi
      .fn()
      .mockRejectedValueOnce(new Error("offline"))
      .mockResolvedValue(() => null);
    const screen = lazyScreen(load);
    await expect(screen.fetch()).rejects.toThrow("offline");
    await expect(screen.fetch()).resolves.toBeTypeOf("function");
    expect(load).toHaveBeenCalledTimes(2);
  });
});
