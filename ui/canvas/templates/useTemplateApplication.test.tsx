import { act, fireEvent, render } from "@testing-library/react";
import { beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { bridgeCalls, resetBridge, respondWith, type BridgeCall } from "../../test/recordingBridge";
import { emptyData, note, position } from "../model/testData";
import { StoryCanvas, type CanvasSidebarHooks } from "../StoryCanvas";
import { inProject } from "../canvasTestKit";
import { STORY_TEMPLATES } from "./storyTemplates";

vi.mock("../../api/bridge", async () => (await import("../../test/recordingBridge")).bridgeModule);

beforeAll(() => {
  (globalThis as unknown as { ResizeObserver: unknown }).ResizeObserver = class {
    observe() {}
    unobserve() {}
    disconnect() {}
  };
});
beforeEach(() => {
  resetBridge();
  localStorage.clear();
});

const storyCircle = STORY_TEMPLATES.find((template) => template.id === "story-circle")!;
const sent = (cmd: string) =>
  bridgeCalls.filter((call) => call.cmd === cmd).map((call) => call.sent as Record<string, unknown>);

function answering(fail?: string) {
  let next = 0;
  const fetched = { ...emptyData(), notes: [note("fetched")] };
  respondWith((call: BridgeCall) => {
    if (call.cmd === fail) throw "disk full";
    if (call.cmd === "fetch_canvas_data") return fetched;
    if (call.cmd.startsWith("create_")) return { id: `${call.cmd.slice(7)}-${++next}` };
    return null;
  });
  return fetched;
}

function mount() {
  const data = emptyData();
  data.notes.push(note("n1"));
  data.positions.push(position("note", "n1", 10, 10, 180, 180));
  let hooks: CanvasSidebarHooks | null = null;
  render(
    <StoryCanvas
      projectId="p1"
      renderSidebar={(given) => {
        hooks = given;
        return null;
      }}
    />,
    { wrapper: inProject(data) },
  );
  return () => hooks!;
}

describe("the view's onApplyTemplate", { timeout: 30_000 }, () => {
  it("sends the commands as the native side expects them and saves the layout once, with the cards already there", async () => {
    answering();
    const hooks = mount();
    await act(() => hooks().onApplyTemplate(storyCircle));
    expect(sent("create_scene")[0]).toEqual({
      chapterId: expect.any(String),
      title: "Comfortable Routines",
      content: null,
      mood: "complacent",
      timeOfDay: "morning",
      status: null,
      povCharacterId: null,
      imageUrl: null,
    });
    expect(sent("update_scene").map((fields) => Object.keys(fields).sort().join())).toEqual(
      Array(6).fill("aiSummary,id,povCharacterId"),
    );
    const saves = sent("save_canvas_positions");
    expect(saves).toHaveLength(1);
    const ids = (saves[0].positions as { entity_type: string; entity_id: string }[]).map(
      (entry) => `${entry.entity_type}:${entry.entity_id}`,
    );
    expect([ids[0], ids.length]).toEqual(["note:n1", 1 + 1 + 8 + 6]);
    expect(sent("save_canvas_connections")[0].connections).toHaveLength(5);
    expect(sent("fetch_canvas_data")).toHaveLength(1);
    expect(hooks().data.notes.map((item) => item.id)).toEqual(["fetched"]);
  });

  it('shows "Failed to apply template" when a command keeps failing, without reloading', async () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    try {
      answering("create_place");
      const hooks = mount();
      let done = false;
      act(
        () =>
          void hooks()
            .onApplyTemplate(storyCircle)
            .then(() => (done = true)),
      );
      await act(async () => void (await vi.advanceTimersByTimeAsync(7500)));
      expect([
        done,
        document.querySelector("[role='status']")?.textContent,
        sent("create_place").length,
        sent("fetch_canvas_data").length,
      ]).toEqual([
        true,
        "Failed to apply template",
        // Five tries of the first place; the other two stop at the first one's final failure.
        5 + 4 + 4,
        0,
      ]);
    } finally {
      vi.useRealTimers();
    }
  });

  it("refuses a second application while one runs, and takes the next once it has ended", async () => {
    answering();
    const hooks = mount();
    await act(() => Promise.all([hooks().onApplyTemplate(storyCircle), hooks().onApplyTemplate(storyCircle)]));
    expect(sent("create_frame")).toHaveLength(1);
    await act(() => hooks().onApplyTemplate(storyCircle));
    expect(sent("create_frame")).toHaveLength(2);
  });

  it("drops the surface's waiting layout report, which holds none of the template's cards", async () => {
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    try {
      answering();
      const hooks = mount();
      // Selecting a card starts the surface's 2,000 ms report.
      fireEvent.click(document.querySelector("[data-note-id='n1']")!.closest(".react-flow__node")!);
      await act(async () => void (await vi.advanceTimersByTimeAsync(0)));
      await act(
        async () => void (await Promise.all([hooks().onApplyTemplate(storyCircle), vi.advanceTimersByTimeAsync(100)])),
      );
      await act(async () => void (await vi.advanceTimersByTimeAsync(3000)));
      expect(sent("save_canvas_positions")).toHaveLength(1);
    } finally {
      vi.useRealTimers();
    }
  });
});
