import { act, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { PollOptions, SummaryStatus } from "../api/unavailable";
import { useSummaryJob } from "./useSummaryJob";

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

function start(poll: (options: PollOptions) => Promise<SummaryStatus>) {
  const events: string[] = [];
  const hook = renderHook(() => useSummaryJob());
  act(() =>
    hook.result.current.startPolling(
      poll,
      (summary) => events.push(`result:${summary}`),
      () => events.push("done"),
    ),
  );
  return { events, hook };
}

describe("useSummaryJob", () => {
  it("retries a failing status call ten times, two seconds apart, then reports done", async () => {
    const poll = vi.fn().mockRejectedValue(new Error("AI features are not available in Quorvel Tindlewick."));
    const { events } = start(poll);
    await act(async () => vi.advanceTimersByTimeAsync(60_000));
    expect(poll).toHaveBeenCalledTimes(10);
    expect(events).toEqual(["done"]);
  });

  it("waits two seconds between failed attempts", async () => {
    const poll = vi.fn().mockRejectedValue("down");
    start(poll);
    await act(async () => vi.advanceTimersByTimeAsync(1_999));
    expect(poll).toHaveBeenCalledTimes(1);
    await act(async () => vi.advanceTimersByTimeAsync(1));
    expect(poll).toHaveBeenCalledTimes(2);
  });

  it.each([
    ["with a summary", { status: "Completed", result: { ai_summary: "It rains." } }, ["done", "result:It rains."]],
    ["without a summary", { status: "Completed", result: { ai_summary: "" } }, ["done"]],
    ["as failed", { status: "Failed" }, ["done"]],
  ])("a job that ends %s reports done first", async (_label, final, expected) => {
    const poll = vi.fn().mockResolvedValueOnce({ status: "Running", _status_hash: "h1" }).mockResolvedValueOnce(final);
    const { events } = start(poll);
    await act(async () => vi.advanceTimersByTimeAsync(0));
    expect(poll.mock.calls.map(([options]) => options)).toEqual([{ timeout: 30 }, { timeout: 30, lastStatus: "h1" }]);
    expect(events).toEqual(expected);
  });

  it("a second start cancels the first loop: its pending answer calls nothing", async () => {
    let answerFirst!: (status: SummaryStatus) => void;
    const first = vi.fn(() => new Promise<SummaryStatus>((resolve) => (answerFirst = resolve)));
    const { events, hook } = start(first);
    const second = vi.fn().mockResolvedValue({ status: "Failed" });
    act(() =>
      hook.result.current.startPolling(
        second,
        () => events.push("second result"),
        () => events.push("second done"),
      ),
    );
    await act(async () => answerFirst({ status: "Completed", result: { ai_summary: "late" } }));
    expect(events).toEqual(["second done"]);
  });

  it("stops when its owner goes away", async () => {
    const poll = vi.fn().mockRejectedValue("down");
    const { events, hook } = start(poll);
    hook.unmount();
    await act(async () => vi.advanceTimersByTimeAsync(60_000));
    expect(poll).toHaveBeenCalledTimes(1);
    expect(events).toEqual([]);
  });
});
