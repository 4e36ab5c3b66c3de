import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createLatestQueue, createRecordQueue } from "./saveQueues";

interface Pending {
  value: string;
  resolve: () => void;
  reject: (error: unknown) => void;
}

function controlledSender() {
  const calls: Pending[] = [];
  const send = (value: string) =>
    new Promise<void>((resolve, reject) => {
      calls.push({ value, resolve, reject });
    });
  return { calls, send };
}

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

describe("latest-list queue", () => {
  beforeEach(() => vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] }));
  afterEach(() => vi.useRealTimers());

  it("keeps one save in flight and sends only the newest waiting list next", async () => {
    const { calls, send } = controlledSender();
    const queue = createLatestQueue(send, () => {});
    queue.push("a");
    queue.push("b");
    queue.push("c");
    expect(calls.map((call) => call.value)).toEqual(["a"]);
    calls[0].resolve();
    await vi.advanceTimersByTimeAsync(0);
    expect(calls.map((call) => call.value)).toEqual(["a", "c"]);
    calls[1].resolve();
    await vi.advanceTimersByTimeAsync(0);
    expect(queue.busy()).toBe(false);
  });

  it("logs a failure and resends the newest list after 5,000 ms", async () => {
    const { calls, send } = controlledSender();
    const failures: unknown[] = [];
    const queue = createLatestQueue(send, (error) => failures.push(error));
    queue.push("a");
    calls[0].reject("disk full");
    await vi.advanceTimersByTimeAsync(0);
    expect(failures).toEqual(["disk full"]);
    await vi.advanceTimersByTimeAsync(4999);
    expect(calls).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(calls.map((call) => call.value)).toEqual(["a", "a"]);
  });

  it("a newer list pushed during the pause goes at once and replaces the failed one", async () => {
    const { calls, send } = controlledSender();
    const queue = createLatestQueue(send, () => {});
    queue.push("a");
    calls[0].reject("busy");
    await vi.advanceTimersByTimeAsync(0);
    queue.push("b");
    expect(calls.map((call) => call.value)).toEqual(["a", "b"]);
    calls[1].resolve();
    await vi.advanceTimersByTimeAsync(10_000);
    expect(calls).toHaveLength(2);
  });

  it("flush sends a waiting retry at once and reports whether it landed", async () => {
    const { calls, send } = controlledSender();
    const queue = createLatestQueue(send, () => {});
    queue.push("a");
    calls[0].reject("busy");
    await vi.advanceTimersByTimeAsync(0);
    const flushed = queue.flush();
    expect(calls.map((call) => call.value)).toEqual(["a", "a"]);
    calls[1].resolve();
    await expect(flushed).resolves.toBe(true);
  });
});

describe("per-record queue", () => {
  it("sends one change per record at a time, merging waiting fields, records independent", async () => {
    const sent: [string, object][] = [];
    const resolvers: (() => void)[] = [];
    const queue = createRecordQueue<Record<string, string>>(
      (id, fields) => {
        sent.push([id, fields]);
        return new Promise<void>((resolve) => resolvers.push(resolve));
      },
      () => {},
    );
    queue.push("n1", { content: "a" });
    queue.push("n1", { content: "ab" });
    queue.push("n1", { color: "sky" });
    queue.push("n2", { content: "x" });
    expect(sent).toEqual([
      ["n1", { content: "a" }],
      ["n2", { content: "x" }],
    ]);
    resolvers[0]();
    await settle();
    expect(sent[2]).toEqual(["n1", { content: "ab", color: "sky" }]);
    const flushed = queue.flush();
    resolvers[1]();
    resolvers[2]();
    await expect(flushed).resolves.toBe(true);
  });

  it("holds changes of a temporary record until its stored id is known, and forgets deleted ones", async () => {
    const sent: [string, object][] = [];
    const queue = createRecordQueue<Record<string, string>>(
      async (id, fields) => void sent.push([id, fields]),
      () => {},
    );
    queue.push("temp-1", { content: "a" });
    await expect(queue.flush()).resolves.toBe(true);
    expect(sent).toEqual([]);
    queue.rename("temp-1", "n1");
    await queue.flush();
    expect(sent).toEqual([["n1", { content: "a" }]]);
    queue.push("temp-2", { content: "b" });
    queue.forget("temp-2");
    queue.rename("temp-2", "n2");
    await queue.flush();
    expect(sent).toHaveLength(1);
  });

  it("reports a failure per record and in the next flush", async () => {
    const failed: string[] = [];
    const queue = createRecordQueue<Record<string, string>>(
      async (id) => {
        if (id === "bad") throw "no rows";
      },
      (id) => failed.push(id),
    );
    queue.push("bad", { title: "x" });
    await expect(queue.flush()).resolves.toBe(false);
    expect(failed).toEqual(["bad"]);
    await expect(queue.flush()).resolves.toBe(true);
  });
});
