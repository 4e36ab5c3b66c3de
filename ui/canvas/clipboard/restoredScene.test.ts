import { beforeEach, describe, expect, it, vi } from "vitest";
import type { FullCanvasData } from "../../api/records";
import { bridgeCalls, resetBridge, respondWith, type BridgeCall } from "../../test/recordingBridge";
import { manuscript, perspective } from "../model/testData";
import { readPerspectiveTexts, restoredOrder, restoreSceneFacts, sceneRestoreFacts } from "./restoredScene";

vi.mock("../../api/bridge", async () => (await import("../../test/recordingBridge")).bridgeModule);

beforeEach(() => resetBridge());

const order = (text: string) =>
  text.split(" ").map((pair) => {
    const [id, sequence] = pair.split("=");
    return { scene_id: id!, sequence: Number(sequence) };
  });
const shown = (list: ReturnType<typeof restoredOrder>) =>
  [...list]
    .sort((a, b) => a.sequence - b.sequence)
    .map((item) => `${item.scene_id}=${item.sequence}`)
    .join(" ");

describe("an undone deletion gives the chapter its old order", () => {
  // [name, stored order before, deleted id, order once the copy is stored as "new", expected]
  it.each([
    ["the middle scene back between its neighbours", "a=0 b=1 c=2", "b", "a=0 c=2 new=3", "a=0 new=1 c=2"],
    ["the first scene back first", "a=0 b=1 c=2", "a", "b=1 c=2 new=3", "new=0 b=1 c=2"],
    ["gaps in the old numbers kept", "a=0 b=4 c=9", "b", "a=0 c=9 new=10", "a=0 new=4 c=9"],
    // A scene made after the delete took the old last number: it follows the old ones.
    ["a scene added since goes after", "a=0 b=1 c=2", "c", "a=0 b=1 d=2 new=3", "a=0 b=1 new=2 d=3"],
  ])("%s", (_name, before, deletedId, now, expected) => {
    expect(shown(restoredOrder(order(before), deletedId, "new", order(now)))).toBe(expected);
  });
});

describe("an undone deletion puts the scene's perspectives back", () => {
  it("with their text written at creation, so no save counts it as words written today", async () => {
    let data: FullCanvasData = manuscript({ b1: { c1: ["s1"] }, b2: { c2: [] } });
    data.perspectives.push(
      perspective("v1", "s1", "b2", "c2", { title: "Hers", ai_summary: "sum", word_count: 3 }),
      perspective("v2", "s1", "b2", "c2", { title: "Unread" }),
    );
    data.perspective_characters.push({ perspective_id: "v1", character_id: "k1" });
    respondWith((call: BridgeCall) => {
      const sent = call.sent as Record<string, unknown>;
      if (call.cmd === "get_perspective" && sent.perspectiveId === "v1") return { content: "<p>She <em>ran</em>.</p>" };
      if (call.cmd === "get_perspective") throw "no rows returned by a query that expected to return at least one row";
      if (call.cmd === "create_perspective") return perspective(`new-${String(sent.title)}`, "s2", "b2", "c2");
      if (call.cmd === "update_perspective") return perspective(String(sent.id), "s2", "b2", "c2");
      return null;
    });
    vi.spyOn(console, "warn").mockImplementation(() => {});
    const facts = sceneRestoreFacts(data, "s1")!;
    await readPerspectiveTexts(facts);
    data = { ...data, scenes: data.scenes.map((item) => ({ ...item, id: "s2" })) };
    await restoreSceneFacts(
      facts,
      "s1",
      "s2",
      () => data,
      (change) => (data = change(data)),
    );

    const sent = (cmd: string) => bridgeCalls.filter((call) => call.cmd === cmd).map((call) => call.sent);
    expect(sent("create_perspective")).toEqual([
      expect.objectContaining({ sceneId: "s2", title: "Hers", content: "<p>She <em>ran</em>.</p>" }),
      expect.not.objectContaining({ content: expect.anything() }),
    ]);
    // The updates carry the summary only: an update with text would record it in today's session.
    expect(sent("update_perspective")).toEqual([
      { id: "new-Hers", aiSummary: "sum" },
      { id: "new-Unread", aiSummary: null },
    ]);
    expect(sent("assign_character_to_perspective")).toEqual([{ perspectiveId: "new-Hers", characterId: "k1" }]);
    expect(data.perspectives.map((item) => item.id)).toEqual(["v1", "v2", "new-Hers", "new-Unread"]);
  });
});
