import { act, renderHook } from "@testing-library/react";
import { beforeEach, describe, expect, it, vi } from "vitest";
import type { FullCanvasData } from "../../api/records";
import { bridgeCalls, resetBridge, respondWith, type BridgeCall } from "../../test/recordingBridge";
import { buildCanvasEdges, toConnectionInputs, type CanvasNode } from "../model";
import { character, connection, manuscript, perspective } from "../model/testData";
import { createPendingIds } from "./pendingIds";
import { useSceneActions, type SceneActionView } from "./useSceneActions";

vi.mock("../../api/bridge", async () => (await import("../../test/recordingBridge")).bridgeModule);

beforeEach(() => resetBridge());

const settle = () => act(async () => new Promise((resolve) => setTimeout(resolve, 0)));
const sent = (cmd: string) => bridgeCalls.filter((call) => call.cmd === cmd).map((call) => call.sent);

function deferred<T>() {
  let resolve!: (value: T) => void;
  const promise = new Promise<T>((done) => (resolve = done));
  return { promise, resolve };
}

function card(id: string, x: number, y: number): CanvasNode {
  return { id, type: "scene", position: { x, y }, data: {}, measured: { width: 240, height: 200 } };
}

function harness(initial: FullCanvasData, nodes: CanvasNode[] = [], shown = new Map<string, string>()) {
  const state = { data: initial, positions: [] as unknown[][], connections: [] as unknown[] };
  const view: SceneActionView = {
    projectId: "p1",
    data: () => state.data,
    setData: (change) => void (state.data = change(state.data)),
    liveNodes: () => nodes,
    liveBox: (_id, box) => box,
    cancelPositionSave: () => {},
    savePositionsNow: (extra = []) => void state.positions.push(extra),
    saveConnectionsNow: () => void state.connections.push(toConnectionInputs(buildCanvasEdges(state.data))),
    connectionsSettled: async () => true,
    fail: vi.fn(),
    refetch: vi.fn(async () => {}),
    shown,
    setShown: (change) => void (shown = change(shown)),
    openInEditor: vi.fn(),
    pending: createPendingIds(),
  };
  const { result } = renderHook(() => useSceneActions(view));
  return { state, view, ops: () => result.current };
}

describe("scene operations", () => {
  it("a card showing a perspective edits and links that perspective, an emptied mood sending null", async () => {
    const data = manuscript({ b1: { c1: ["s1"] }, b2: { c2: [] } });
    data.perspectives.push(perspective("v1", "s1", "b2", "c2", { mood: "calm" }));
    data.characters.push(character("k1"));
    const { ops, state } = harness(data, [], new Map([["s1", "v1"]]));
    act(() => {
      ops().actions.onMoodEdit?.("s1", "");
      ops().actions.onToggleCharacter?.("s1", "k1", true);
    });
    await settle();
    expect(sent("update_perspective")).toEqual([{ id: "v1", mood: null }]);
    expect(sent("assign_character_to_perspective")).toEqual([{ perspectiveId: "v1", characterId: "k1" }]);
    expect(sent("update_scene")).toEqual([]);
    expect(state.data.perspectives[0].mood).toBeNull();
    expect(state.data.scene_characters).toEqual([]);
  });

  it("field edits of one scene go one at a time, the newest value next", async () => {
    const first = deferred<unknown>();
    respondWith((call: BridgeCall) =>
      call.cmd === "update_scene" && sent("update_scene").length === 1 ? first.promise : null,
    );
    const { ops } = harness(manuscript({ b1: { c1: ["s1"] } }));
    act(() => {
      ops().actions.onTitleEdit?.("s1", "One");
      ops().actions.onTitleEdit?.("s1", "Two");
      ops().actions.onTitleEdit?.("s1", "Three");
    });
    expect(sent("update_scene")).toEqual([{ id: "s1", title: "One" }]);
    first.resolve(null);
    await settle();
    expect(sent("update_scene")).toEqual([
      { id: "s1", title: "One" },
      { id: "s1", title: "Three" },
    ]);
  });

  it("controls of a card whose scene is still temporary wait for its stored id", async () => {
    const data = manuscript({ b1: { c1: ["temp-1"] } });
    data.characters.push(character("k1"));
    const { ops, view } = harness(data);
    view.pending.expect("temp-1");
    act(() => {
      ops().actions.onToggleCharacter?.("temp-1", "k1", true);
      ops().actions.onStatusEdit?.("temp-1", "final");
    });
    await settle();
    expect(bridgeCalls).toEqual([]);
    view.pending.settle("temp-1", "s9");
    await settle();
    expect(sent("assign_character_to_scene")).toEqual([{ sceneId: "s9", characterId: "k1" }]);
  });

  it("a duplicate to the left stands at (-152, 100), connected by the left handles, once however often clicked", async () => {
    const created = deferred<unknown>();
    respondWith((call: BridgeCall) => (call.cmd === "create_scene" ? created.promise : null));
    const data = manuscript({ b1: { c1: ["s1", "s2"] } });
    data.characters.push(character("k1"));
    data.scene_characters.push({ scene_id: "s1", character_id: "k1" });
    const { ops, state } = harness(data, [card("scene:s1", 100, 100)]);
    await act(async () => {
      void ops().actions.onDuplicateScene?.("s1", "left", { width: 240, height: 200 });
      void ops().actions.onDuplicateScene?.("s1", "left", { width: 240, height: 200 });
      await Promise.resolve();
    });
    const temporary = state.data.scenes.find((scene) => scene.id.startsWith("temp-"));
    expect(temporary?.sequence).toBe(2);
    expect(state.data.positions.find((row) => row.entity_id === temporary?.id)).toMatchObject({
      x: -152,
      y: 100,
      width: 240,
      height: 200,
    });
    created.resolve({ ...data.scenes[0], id: "s3", sequence: 3 });
    await settle();
    expect(sent("create_scene")).toHaveLength(1);
    expect(state.data.scenes.find((scene) => scene.id === "s3")?.sequence).toBe(3);
    expect(sent("assign_character_to_scene")).toEqual([{ sceneId: "s3", characterId: "k1" }]);
    expect(state.connections.at(-1)).toContainEqual(
      expect.objectContaining({
        from_id: "s1",
        to_id: "s3",
        source_handle: "left-source",
        target_handle: "right-target",
      }),
    );
    expect(state.positions.at(-1)).toEqual([
      { entity_type: "scene", entity_id: "s3", x: -152, y: 100, width: 240, height: 200, collapsed: false },
    ]);
  });

  it("a start-button drag to empty canvas at (500, 400) makes a New Scene centred there, without links", async () => {
    respondWith((call: BridgeCall) =>
      call.cmd === "create_scene"
        ? { ...manuscript({ b1: { c1: ["x"] } }).scenes[0], id: "s5", title: "New Scene" }
        : null,
    );
    const data = manuscript({ b1: { c1: ["s1"] } });
    data.scene_characters.push({ scene_id: "s1", character_id: "k1" });
    const { ops, state } = harness(data, [card("scene:s1", 0, 0)]);
    act(() => ops().onConnectToEmpty("scene:s1", { x: 500, y: 400 }));
    await settle();
    expect(sent("create_scene")).toEqual([
      expect.objectContaining({ chapterId: "c1", title: "New Scene", status: "draft" }),
    ]);
    expect(state.positions.at(-1)).toEqual([
      { entity_type: "scene", entity_id: "s5", x: 380, y: 300, width: 240, height: 200, collapsed: false },
    ]);
    expect(state.connections.at(-1)).toContainEqual(expect.objectContaining({ from_id: "s1", to_id: "s5" }));
    expect(state.data.scene_characters.filter((link) => link.scene_id === "s5")).toEqual([]);
  });

  it("the link button adds no line that exists", async () => {
    const data = manuscript({ b1: { c1: ["s1", "s2"] } });
    data.connections.push(connection("l1", "scene", "s1", "scene", "s2"));
    const { ops, state } = harness(data);
    await act(async () => ops().actions.onConnectScenes?.("s1", "s2", "right"));
    expect(state.data.connections).toHaveLength(1);
    expect(state.connections).toEqual([]);
  });

  it("a reorder to (c, a, b) sends sequences 1, 2, 3; a moved scene goes to the end and takes the stored number", async () => {
    respondWith((call: BridgeCall) =>
      call.cmd === "reparent_scene" ? { scene: { ...manuscript({ b1: { c2: ["a"] } }).scenes[0], sequence: 4 } } : null,
    );
    const { ops, state } = harness(manuscript({ b1: { c1: ["a", "b", "c"], c2: ["d", "e"] } }));
    act(() => ops().onReorderScenes("c1", ["c", "a", "b"]));
    expect(sent("resequence_chapter_scenes")).toEqual([
      {
        chapterId: "c1",
        scenes: [
          { scene_id: "c", sequence: 1 },
          { scene_id: "a", sequence: 2 },
          { scene_id: "b", sequence: 3 },
        ],
      },
    ]);
    act(() => ops().onReparent("scene:a", "scene", "chapter:c2"));
    // The guess: after d (0) and e (1).
    expect(state.data.scenes.find((scene) => scene.id === "a")).toMatchObject({ chapter_id: "c2", sequence: 2 });
    await settle();
    expect(state.data.scenes.find((scene) => scene.id === "a")?.sequence).toBe(4);
  });
});
