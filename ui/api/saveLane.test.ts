import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import answers from "../../tests/shared/save_answers.json";
import { createSaveLane, type SaveLaneOptions } from "./saveLane";

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

type Options = Omit<SaveLaneOptions<string>, "send">;

interface Case {
  name: string;
  options?: Options;
  /**
   * Steps, ";"-separated: save|push|remember KEY VALUE, schedule KEY VALUE [PAUSE], cancel|forget KEY, rename FROM TO,
   * flush [KEY], ok / fail / older (answers the oldest open send: stored, failed, refused by the native
   * side as older than a stored one), wait MS, unload.
   */
  steps: string;
  /** Every send in order, "KEY=VALUE". */
  sent: string;
  /** How each `save` settled, by value; `cancel` answers under "cancelled". */
  results?: Record<string, string>;
  flushes?: boolean[];
  /** Every answer the lane's listeners were told, "VALUE:STATE", sends left out. */
  answers?: string;
  /** How often the lane told of a failure (its onFailure). */
  failures?: number;
}

const RECORDS: Options = {
  merge: (waiting, newer) => waiting + newer,
  held: (key) => key.startsWith("temp-"),
  retryMs: 0,
};

// A card's text: sent 600 ms after the last key, never the text it sent last, not retried.
const CARD_TEXT: Options = { delayMs: 600, unchanged: (stored, value) => stored === value, retryMs: 0 };

const cases: Case[] = [
  // Card texts
  {
    name: "a card text goes 600 ms after the last key, once",
    options: CARD_TEXT,
    steps: "schedule n a; wait 400; schedule n ab; wait 599; flush j; wait 1; ok; wait 5000",
    sent: "n=ab",
  },
  {
    name: "a card text ended on the text it sent last is not sent again",
    options: CARD_TEXT,
    steps: "schedule n a; wait 600; ok; push n a; schedule n b; schedule n a; wait 600",
    sent: "n=a",
  },
  {
    name: "a card text the store replaced is sent again even when equal to the last one",
    options: CARD_TEXT,
    steps: "push n a; ok; release n; push n a; ok",
    sent: "n=a n=a",
  },
  // The canvas layout report
  {
    name: "a layout report waits 2,000 ms after the last move, and a list given meanwhile goes at once in its place",
    steps: "schedule p r1 2000; wait 1500; schedule p r2 2000; wait 1999; push p list; ok; wait 5000",
    sent: "p=list",
  },
  {
    name: "a failed layout report is retried with the newest report given during its pause",
    steps: "schedule p r1 2000; wait 2000; fail; wait 1000; schedule p r2 2000; wait 2000; ok; wait 5000",
    sent: "p=r1 p=r2",
  },
  // Ordering and replacement
  {
    name: "keeps one save in flight per key and sends only the newest waiting value next",
    steps: "save k a; save k b; save k c; ok; ok",
    sent: "k=a k=c",
    results: { a: "stored", b: "stored", c: "stored" },
  },
  { name: "keys do not wait for each other", steps: "save k a; save j x; ok; ok", sent: "k=a j=x" },
  {
    name: "a newer value given during a failing save goes next and the failed one is not retried",
    steps: "save k a; save k b; fail; ok; wait 20000",
    sent: "k=a k=b",
    results: { a: "database is locked", b: "stored" },
  },
  // Retry
  {
    name: "sends a failed value again after 5,000 ms",
    steps: "save k a; fail; wait 4999; save j x; ok; wait 1; ok; wait 20000",
    sent: "k=a j=x k=a",
    results: { a: "database is locked", x: "stored" },
  },
  {
    name: "keeps trying a failed value until it is stored",
    steps: "save k a; fail; wait 5000; fail; wait 5000; ok; wait 20000; flush",
    sent: "k=a k=a k=a",
    flushes: [true],
  },
  {
    name: "a newer value given during the pause goes at once and replaces the failed one",
    steps: "save k a; fail; save k b; ok; wait 20000",
    sent: "k=a k=b",
    results: { a: "database is locked", b: "stored" },
  },
  {
    name: "a lane without retry drops a failed value",
    options: RECORDS,
    steps: "push n a; fail; wait 20000",
    sent: "n=a",
  },
  // A save the native side refused because a newer one of its key is stored
  {
    name: "a save refused as older is dropped: not retried, not a failure, its save resolves",
    steps: "save k a; flush; older; wait 20000; flush",
    sent: "k=a",
    results: { a: "stored" },
    flushes: [true, true],
    answers: "a:superseded",
    failures: 0,
  },
  {
    name: "the newest value waiting behind a refused save is still sent",
    steps: "save k a; save k b; older; ok; wait 20000",
    sent: "k=a k=b",
    results: { a: "stored", b: "stored" },
    answers: "a:superseded b:stored",
  },
  {
    name: "a refused save ends the retries of a failed one before it",
    steps: "save k a; fail; flush; older; wait 20000",
    sent: "k=a k=a",
    flushes: [true],
    answers: "a:failed a:superseded",
    failures: 1,
  },
  {
    name: "after a refused save the value stored before it is sent again, as the stored text is another",
    options: { unchanged: (stored, value) => stored === value },
    steps: "save k a; ok; save k b; older; save k a; ok",
    sent: "k=a k=b k=a",
    answers: "a:stored b:superseded a:stored",
  },
  {
    name: "a genuine failure is still retried and reported",
    steps: "save k a; flush; fail; wait 5000; ok",
    sent: "k=a k=a",
    flushes: [false],
    answers: "a:failed a:stored",
    failures: 1,
  },
  // Delay
  {
    name: "a scheduled value goes after the lane's delay, the newest of those given meanwhile",
    options: { delayMs: 800 },
    steps: "schedule k a; wait 500; schedule k b; wait 799; save j x; ok; wait 1; ok",
    sent: "j=x k=b",
  },
  {
    name: "a pause given with the value replaces the lane's delay",
    options: { delayMs: 800 },
    steps: "schedule k a 100; wait 99; save j x; ok; wait 1; ok",
    sent: "j=x k=a",
  },
  // The longest wait under steady input
  {
    name: "values given without a pause still go once the longest wait has passed since the first",
    options: { delayMs: 2500, maxWaitMs: 10000 },
    steps:
      "schedule k a; wait 2000; schedule k b; wait 2000; schedule k c; wait 2000; schedule k d; wait 2000; schedule k e; wait 1999; save j x; ok; wait 1; ok",
    sent: "j=x k=e",
  },
  {
    name: "after a value went the longest wait counts again from the next value",
    options: { delayMs: 2500, maxWaitMs: 10000 },
    steps:
      "schedule k a; wait 2000; schedule k b; wait 2000; schedule k c; wait 2000; schedule k d; wait 2000; schedule k e; wait 2000; ok; schedule k f; wait 2000; schedule k g; wait 2000; schedule k h; wait 2000; schedule k i; wait 2000; schedule k l; wait 1999; save j x; ok; wait 1; ok",
    sent: "k=e j=x k=l",
  },
  {
    name: "the pause after the last value stays as it was under the longest wait",
    options: { delayMs: 2500, maxWaitMs: 10000 },
    steps: "schedule k a; wait 2499; save j x; ok; wait 1; ok",
    sent: "j=x k=a",
  },
  {
    name: "a value due by the longest wait while another is on its way goes when that one answers",
    options: { delayMs: 2500, maxWaitMs: 10000 },
    steps: "save k a; schedule k b; wait 2000; schedule k c; wait 2000; schedule k d; wait 6000; ok; ok",
    sent: "k=a k=d",
  },
  // Retry with the newest value
  {
    name: "a retry sends the newest value given after the failed one, not the failed one",
    options: { delayMs: 2500 },
    steps: "schedule k a; wait 2500; schedule k b; fail; wait 2500; ok; wait 20000",
    sent: "k=a k=b",
  },
  {
    name: "a value given while a failed one waits for its retry replaces it and restarts the pause",
    options: { delayMs: 2500 },
    steps: "save k a; fail; wait 4000; schedule k b; wait 2499; save j x; ok; wait 1; ok; wait 20000",
    sent: "k=a j=x k=b",
    results: { a: "database is locked", x: "stored" },
  },
  // Unchanged values
  {
    name: "a value equal to the one stored last is not sent",
    options: { unchanged: (stored, value) => stored === value },
    steps: "save k a; ok; save k a; save k b; ok",
    sent: "k=a k=b",
    results: { a: "stored", b: "stored" },
  },
  {
    name: "a value equal to one that failed is sent again",
    options: { unchanged: (stored, value) => stored === value, retryMs: 0 },
    steps: "save k a; fail; save k a; ok",
    sent: "k=a k=a",
    results: { a: "stored" },
  },
  {
    name: "a released key sends its next value even when unchanged",
    options: { unchanged: (stored, value) => stored === value },
    steps: "save k a; ok; release k; save k a; ok",
    sent: "k=a k=a",
  },
  {
    name: "cancel drops the waiting value and answers it",
    options: { delayMs: 800 },
    steps: "schedule k a; cancel k; wait 5000",
    sent: "",
    results: { cancelled: "a" },
  },
  // Merging records
  {
    name: "merges the fields given while a change is on its way into one next change",
    options: RECORDS,
    steps: "push n a; push n b; push n c; ok; ok",
    sent: "n=a n=bc",
  },
  {
    name: "holds a temporary record until it is renamed, without holding up a flush",
    options: RECORDS,
    steps: "push temp-1 a; flush; rename temp-1 n1; ok; flush",
    sent: "n1=a",
    flushes: [true, true],
  },
  {
    name: "forget drops a record's waiting change",
    options: RECORDS,
    steps: "push n a; push n b; forget n; ok",
    sent: "n=a",
  },
  // Flush
  {
    name: "flush sends a scheduled value at once and resolves once it is stored",
    options: { delayMs: 800 },
    steps: "schedule k a; flush; ok",
    sent: "k=a",
    flushes: [true],
  },
  { name: "flush sends a waiting retry at once", steps: "save k a; fail; flush; ok", sent: "k=a k=a", flushes: [true] },
  {
    name: "flush reports a failure as soon as it happens",
    steps: "save k a; flush; fail",
    sent: "k=a",
    flushes: [false],
  },
  {
    name: "a failure of a lane without retry is reported by the next flush only",
    options: RECORDS,
    steps: "push n a; fail; flush; flush",
    sent: "n=a",
    flushes: [false, true],
  },
  {
    name: "flush of one key waits for that key only",
    steps: "save k a; save j x; flush j; fail; ok",
    sent: "k=a j=x",
    flushes: [true],
  },
  // Unload
  {
    name: "unload sends the remembered value once, whether or not it was stored",
    options: { sendOnUnload: true },
    steps: "remember k a; save k a; ok; unload; unload",
    sent: "k=a k=a",
  },
  {
    name: "unload does not wait for the save on its way and hands over what waited",
    options: { sendOnUnload: true },
    steps: "save k a; save k b; remember k c; unload; ok; wait 20000",
    sent: "k=a k=c",
    results: { a: "stored", b: "stored" },
  },
  {
    name: "a value sent by the unload is not sent a second time",
    options: { sendOnUnload: true },
    steps: "remember k a; unload; save k a; save k b; ok; ok",
    sent: "k=a k=b",
    results: { a: "stored", b: "stored" },
  },
  {
    name: "a released key is not sent on unload",
    options: { sendOnUnload: true },
    steps: "remember k a; remember j x; release k; unload",
    sent: "j=x",
  },
  {
    name: "a lane whose order the native side does not keep sends nothing on unload",
    options: { delayMs: 800 },
    steps: "remember k a; schedule k b; unload; wait 800; ok",
    sent: "k=b",
  },
];

async function run(testCase: Case) {
  const sent: string[] = [];
  const open: { resolve: () => void; reject: (error: unknown) => void }[] = [];
  const results: Record<string, string> = {};
  const flushes: boolean[] = [];
  const answered: string[] = [];
  let failures = 0;
  const lane = createSaveLane<string>({
    ...testCase.options,
    onFailure: () => (failures += 1),
    send: (key, value) => {
      sent.push(`${key}=${value}`);
      return new Promise<void>((resolve, reject) => open.push({ resolve, reject }));
    },
  });
  lane.watch((_key, value, state) => {
    if (state !== "sending") answered.push(`${value}:${state}`);
  });
  const unloads = new Event("pagehide");
  for (const step of testCase.steps.split(";").map((text) => text.trim())) {
    const [verb, first = "", second = "", third] = step.split(" ");
    if (verb === "save") {
      lane.save(first, second).then(
        () => (results[second] = "stored"),
        (error: unknown) => (results[second] = String(error)),
      );
    } else if (verb === "push") lane.push(first, second);
    else if (verb === "schedule") lane.schedule(first, second, third === undefined ? undefined : Number(third));
    else if (verb === "remember") lane.remember(first, second);
    else if (verb === "release") lane.release(first);
    else if (verb === "cancel") results.cancelled = String(lane.cancel(first));
    else if (verb === "forget") lane.forget(first);
    else if (verb === "rename") lane.rename(first, second);
    else if (verb === "flush") void lane.flush(first || undefined).then((stored) => flushes.push(stored));
    else if (verb === "ok") open.shift()!.resolve();
    else if (verb === "fail") open.shift()!.reject("database is locked");
    else if (verb === "older") open.shift()!.reject(answers.superseded);
    else if (verb === "unload") window.dispatchEvent(unloads);
    else if (verb === "wait") await vi.advanceTimersByTimeAsync(Number(first));
    else throw new Error(`unknown step "${step}"`);
    await vi.advanceTimersByTimeAsync(0);
  }
  return { sent: sent.join(" "), results, flushes, answers: answered.join(" "), failures };
}

describe("save lane", () => {
  it.each(cases.map((testCase) => [testCase.name, testCase] as const))("%s", async (_name, testCase) => {
    const outcome = await run(testCase);
    expect(outcome.sent, testCase.steps).toBe(testCase.sent);
    if (testCase.results) expect(outcome.results, testCase.steps).toEqual(testCase.results);
    if (testCase.flushes) expect(outcome.flushes, testCase.steps).toEqual(testCase.flushes);
    if (testCase.answers !== undefined) expect(outcome.answers, testCase.steps).toBe(testCase.answers);
    if (testCase.failures !== undefined) expect(outcome.failures, testCase.steps).toBe(testCase.failures);
  });
});
