import { act, fireEvent, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { bridgeCalls, resetBridge, respondWith, type BridgeCall } from "../test/recordingBridge";
import { flushBeforeClose } from "../api/pageSaves";
import { whenTargetIdle } from "./textSaves";
import {
  character,
  modeContext,
  renderWriteTab,
  scene,
  storeResponder,
  workspace,
  type Workspace,
} from "./writeTestKit";

vi.mock("../api/bridge", async () => (await import("../test/recordingBridge")).bridgeModule);

async function settle(ms = 0) {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });
}

type Field = "Status" | "POV" | "Mood" | "Time";

const TYPED = new Set<Field>(["Mood", "Time"]);
const WIRE: Record<Field, string> = { Status: "status", POV: "povCharacterId", Mood: "mood", Time: "timeOfDay" };
const STORED: Record<Field, "status" | "pov_character_id" | "mood" | "time_of_day"> = {
  Status: "status",
  POV: "pov_character_id",
  Mood: "mood",
  Time: "time_of_day",
};
const VALUE: Record<Field, string> = { Status: "revision", POV: "ch1", Mood: "tense", Time: "dawn" };
const BEFORE: Record<Field, string> = { Status: "draft", POV: "", Mood: "calm", Time: "noon" };

interface Held {
  call: BridgeCall;
  release: (fail: boolean) => void;
}

/** A store whose property saves wait until the test answers them, in any order; other commands answer at once. */
function delayedStore() {
  const store: Workspace = workspace({
    scenes: [scene("s1", "c1", { title: "Arrival", content: "<p>She came.</p>", mood: "calm", time_of_day: "noon" })],
    characters: [character("ch1", "Ada")],
  });
  const answer = storeResponder(store);
  const held: Held[] = [];
  respondWith((call) => {
    const sent = call.sent ?? {};
    if (call.cmd !== "update_scene" || "content" in sent) return answer(call);
    return new Promise((resolve, reject) => {
      held.push({
        call,
        release: (fail) => {
          if (fail) reject("database is locked");
          else resolve(answer(call));
        },
      });
    });
  });
  return { store, held };
}

const control = (field: Field) => screen.getByLabelText(field) as HTMLInputElement | HTMLSelectElement;

/** Types the text key by key, or picks the choice. */
function enter(field: Field, text: string) {
  if (!TYPED.has(field)) {
    fireEvent.change(control(field), { target: { value: text } });
    return;
  }
  for (let length = 1; length <= text.length; length += 1)
    fireEvent.change(control(field), { target: { value: text.slice(0, length) } });
}

async function openProperties() {
  const { store, held } = delayedStore();
  renderWriteTab(modeContext(store));
  await settle();
  fireEvent.click(screen.getByText("Properties"));
  return { store, held };
}

/** The held save of the field, answered and taken off the list. */
async function answer(held: Held[], field: Field, fail = false) {
  const index = held.findIndex((each) => WIRE[field] in (each.call.sent ?? {}));
  expect(index, `a save of ${field} is on its way`).toBeGreaterThanOrEqual(0);
  const [save] = held.splice(index, 1);
  save.release(fail);
  await settle();
}

beforeEach(() => {
  vi.useFakeTimers();
  resetBridge();
  window.localStorage.clear();
});

afterEach(async () => {
  respondWith(() => null);
  await settle(20000);
  await whenTargetIdle({ sceneId: "s1", perspectiveId: null });
  vi.useRealTimers();
});

describe("property fields with answers that come late and out of order", () => {
  const PAIRS: [Field, Field][] = [
    ["Status", "Mood"],
    ["Mood", "Status"],
    ["POV", "Time"],
    ["Mood", "Time"],
    ["Time", "Mood"],
    ["Status", "POV"],
  ];
  it.each(
    PAIRS.flatMap(([first, second]) => [
      { first, second, fail: false },
      { first, second, fail: true },
    ]),
  )(
    "$first, then $second while the first save is on its way (it fails: $fail)",
    async ({ first, second, fail }) => {
      const { store, held } = await openProperties();
      enter(first, VALUE[first]);
      if (TYPED.has(first)) await settle(500);
      const half = TYPED.has(second) ? VALUE[second].slice(0, 2) : VALUE[second];
      enter(second, half);
      await answer(held, first, fail);
      expect(control(second).value, `${second} after ${first}'s answer`).toBe(half);
      if (TYPED.has(second)) {
        for (let length = 3; length <= VALUE[second].length; length += 1) {
          fireEvent.change(control(second), { target: { value: VALUE[second].slice(0, length) } });
        }
        await settle(500);
      }
      await answer(held, second);
      expect(control(second).value).toBe(VALUE[second]);
      // A failed save brings back what is stored.
      expect(control(first).value).toBe(fail ? BEFORE[first] : VALUE[first]);
      const stored = store.scenes[0];
      expect(stored[STORED[second]]).toBe(VALUE[second]);
      expect(stored[STORED[first]] ?? "").toBe(fail ? BEFORE[first] : VALUE[first]);
      expect(held).toEqual([]);
    },
    20000,
  );

  it("sends a field's newer text only after its earlier save answered, and keeps showing it", async () => {
    const { store, held } = await openProperties();
    enter("Mood", "ten");
    await settle(500);
    fireEvent.change(control("Mood"), { target: { value: "tense" } });
    await settle(500);
    expect(held.map((each) => each.call.sent)).toEqual([{ id: "s1", mood: "ten" }]);
    await answer(held, "Mood");
    expect(control("Mood").value).toBe("tense");
    expect(held.map((each) => each.call.sent)).toEqual([{ id: "s1", mood: "tense" }]);
    await answer(held, "Mood");
    expect(store.scenes[0].mood).toBe("tense");
    expect(bridgeCalls.filter((call) => call.cmd === "update_scene")).toHaveLength(2);
  });

  it("shows a chosen status in the heading at once, before its save answers", async () => {
    const { held } = await openProperties();
    enter("Status", "final");
    expect(document.querySelector("h3 span")?.className).toContain("bg-green-500");
    await answer(held, "Status");
    expect(document.querySelector("h3 span")?.className).toContain("bg-green-500");
  });
});

describe("property fields when the window closes", () => {
  it.each<[Field, string]>([
    ["Mood", "ten"],
    ["Time", "du"],
  ])("sends %s still waiting for its pause and reports it stored", async (field, text) => {
    const { store, held } = await openProperties();
    enter(field, text);
    await settle(100);
    expect(held).toEqual([]);
    let closed: boolean | null = null;
    void flushBeforeClose().then((stored) => (closed = stored));
    await settle();
    expect(held.map((each) => each.call.sent)).toEqual([{ id: "s1", [WIRE[field]]: text }]);
    expect(closed).toBeNull();
    await answer(held, field);
    expect(closed).toBe(true);
    expect(store.scenes[0][STORED[field]]).toBe(text);
  });

  it("reports false when the waiting field's save fails", async () => {
    const { held } = await openProperties();
    enter("Mood", "grim");
    let closed: boolean | null = null;
    void flushBeforeClose().then((stored) => (closed = stored));
    await settle();
    await answer(held, "Mood", true);
    expect(closed).toBe(false);
  });
});
