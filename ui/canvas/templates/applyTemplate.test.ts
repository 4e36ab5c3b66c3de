import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { CanvasConnection, ConnectionInput, FullCanvasData } from "../../api/records";
import type { SavedPosition } from "../model/positions";
import { connection, emptyData } from "../model/testData";
import { APPLY_FAILURE_TEXT, applyTemplate, type TemplateCommands, type TemplateView } from "./applyTemplate";
import { mapWithLimit } from "./mapWithLimit";
import { STORY_TEMPLATES, type StoryTemplate } from "./storyTemplates";
import { withRetry } from "./withRetry";

const template = (id: string) => STORY_TEMPLATES.find((each) => each.id === id) as StoryTemplate;

interface Call {
  name: string;
  args: unknown[];
  at: number;
}

/**
 * A command module that answers after `delayMs` (fake time), numbering the ids it hands out and
 * recording each call; `fail(name, args)` may make a call reject.
 */
function fakeCommands(
  options: { delayMs?: number | ((name: string) => number); fail?: (name: string, args: unknown[]) => boolean } = {},
) {
  const calls: Call[] = [];
  const inFlight = new Map<string, number>();
  const mostInFlight = new Map<string, number>();
  let total = 0;
  let mostTotal = 0;
  const counter = new Map<string, number>();
  const fresh = (kind: string) => {
    const next = (counter.get(kind) ?? 0) + 1;
    counter.set(kind, next);
    return `${kind}-${next}`;
  };
  const fetched = { ...emptyData(), notes: [] } as FullCanvasData;
  const command =
    <A extends unknown[]>(name: string, answer: (...args: A) => unknown) =>
    (...args: A): Promise<never> => {
      calls.push({ name, args, at: Date.now() });
      inFlight.set(name, (inFlight.get(name) ?? 0) + 1);
      mostInFlight.set(name, Math.max(mostInFlight.get(name) ?? 0, inFlight.get(name)!));
      total++;
      mostTotal = Math.max(mostTotal, total);
      const delay = typeof options.delayMs === "function" ? options.delayMs(name) : (options.delayMs ?? 10);
      return new Promise((resolve, reject) =>
        setTimeout(() => {
          inFlight.set(name, inFlight.get(name)! - 1);
          total--;
          if (options.fail?.(name, args)) reject(`${name} failed`);
          else resolve(answer(...args) as never);
        }, delay),
      );
    };
  const commands: TemplateCommands = {
    createFrame: command("createFrame", () => ({ frame: { id: fresh("frame") } })),
    createNote: command("createNote", () => ({ note: { id: fresh("note") } })),
    createCharacter: command("createCharacter", () => ({ character: { id: fresh("character") } })),
    createPlace: command("createPlace", () => ({ place: { id: fresh("place") } })),
    createBook: command("createBook", () => ({ book: { id: fresh("book") } })),
    createChapter: command("createChapter", () => ({ chapter: { id: fresh("chapter") } })),
    createScene: command("createScene", () => ({ scene: { id: fresh("scene") } })),
    updateScene: command("updateScene", () => null),
    assignCharacterToScene: command("assignCharacterToScene", () => null),
    assignPlaceToScene: command("assignPlaceToScene", () => null),
    fetchCanvasData: command("fetchCanvasData", () => fetched),
  };
  return {
    commands,
    calls,
    fetched,
    named: (name: string) => calls.filter((call) => call.name === name),
    mostInFlight: (name: string) => mostInFlight.get(name) ?? 0,
    mostTotal: () => mostTotal,
  };
}

function fakeView(live: SavedPosition[] = [], stored: CanvasConnection[] = []) {
  const state = {
    live,
    stored,
    positionLists: [] as SavedPosition[][],
    connectionLists: [] as ConnectionInput[][],
    replaced: [] as FullCanvasData[],
    banners: [] as string[],
    saveAnswers: [] as boolean[],
  };
  const view: TemplateView = {
    projectId: "p1",
    livePositions: () => state.live,
    connections: () => state.stored,
    savePositions: async (list) => {
      state.positionLists.push(list);
      return state.saveAnswers.shift() ?? true;
    },
    saveConnections: async (list) => {
      state.connectionLists.push(list);
      return true;
    },
    replaceData: (data) => state.replaced.push(data),
    showBanner: (text) => state.banners.push(text),
  };
  return { view, state };
}

function card(entityType: string, entityId: string, x: number, y: number, width = 240, height = 200): SavedPosition {
  return { entity_type: entityType, entity_id: entityId, x, y, width, height, collapsed: false };
}

const box = (list: SavedPosition[], id: string) => {
  const found = list.find((entry) => `${entry.entity_type}:${entry.entity_id}` === id);
  return found && [found.x, found.y, found.width, found.height];
};

async function run(promise: Promise<void>) {
  await vi.runAllTimersAsync();
  await promise;
}

beforeEach(() => {
  vi.useFakeTimers({ now: 0 });
  vi.spyOn(console, "error").mockImplementation(() => {});
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe("applyTemplate", () => {
  it("puts three-act's frames, first note and first scene where they belong on an empty canvas", async () => {
    const fake = fakeCommands();
    const { view, state } = fakeView();
    await run(applyTemplate(template("three-act"), fake.commands, view));
    const [saved] = state.positionLists;
    expect(
      ["frame:frame-1", "frame:frame-2", "frame:frame-3", "note:note-1", "scene:scene-1"].map((id) => box(saved, id)),
    ).toEqual([
      [50, 50, 700, 1200],
      [790, 50, 700, 1200],
      [1530, 50, 700, 1200],
      [70, 90, 160, 180],
      [80, 510, 240, 200],
    ]);
    expect(saved.every((entry) => entry.collapsed === false)).toBe(true);
    expect(saved.filter((entry) => entry.entity_type === "scene")).toHaveLength(14);
    expect(fake.named("createNote")[0].args).toEqual([
      "p1",
      {
        title: "Hook",
        content: "Grab the reader's attention with an opening scene that raises questions.",
        color: "sky",
      },
    ]);
    expect(state.replaced).toEqual([fake.fetched]);
    expect(state.banners).toEqual([]);
  });

  it.each<[string, SavedPosition[], number]>([
    ["no card", [], 50],
    ["a card whose right edge is at 1,000", [card("note", "n1", 800, 300, 200, 180)], 1120],
    ["a card with no stored width at 760", [card("character", "c1", 760, 0, 0, 0)], 1120],
    ["cards only left of 0", [card("note", "n1", -400, 0, 180, 180)], 50],
  ])("with %s the origin is at x %i, y 50", async (_what, live, x) => {
    const fake = fakeCommands();
    const { view, state } = fakeView(live);
    await run(applyTemplate(template("story-circle"), fake.commands, view));
    expect(box(state.positionLists[0], "frame:frame-1")?.slice(0, 2)).toEqual([x, 50]);
  });

  it("begins the story-circle scene band 800 below its frame for both chapters", async () => {
    const fake = fakeCommands();
    const { view, state } = fakeView();
    await run(applyTemplate(template("story-circle"), fake.commands, view));
    const scenes = state.positionLists[0]
      .filter((entry) => entry.entity_type === "scene")
      .map((entry) => [entry.x, entry.y]);
    expect(scenes).toEqual([
      [90, 850],
      [550, 960],
      [100, 1090],
      [540, 1220],
      [90, 1340],
      [550, 1460],
    ]);
  });

  it("chains three-act's scenes with 13 lines after the stored ones, leftward lines on the side handles", async () => {
    const fake = fakeCommands();
    const stored = [
      connection("k1", "character", "c9", "scene", "s9", { label: "", source_handle: "", target_handle: "top" }),
    ];
    const { view, state } = fakeView([], stored);
    await run(applyTemplate(template("three-act"), fake.commands, view));
    const [list] = state.connectionLists;
    expect(list[0]).toEqual({
      from_type: "character",
      from_id: "c9",
      to_type: "scene",
      to_id: "s9",
      connection_type: stored[0].connection_type,
      label: null,
      source_handle: null,
      target_handle: "top",
    });
    const chain = list.slice(1);
    expect(chain).toHaveLength(13);
    expect(
      chain.every(
        (line) => line.connection_type === "scene_to_scene" && line.from_type === "scene" && line.to_type === "scene",
      ),
    ).toBe(true);
    const handles = chain.map(
      (line) => `${line.from_id}>${line.to_id} ${line.source_handle ?? "-"} ${line.target_handle ?? "-"}`,
    );
    // Scenes 1-5 in act one, 6-10 in act two: 1>2 runs right, 2>3 left, 5>6 into the next frame.
    expect(handles.slice(0, 6)).toEqual([
      "scene-1>scene-2 - -",
      "scene-2>scene-3 left-source right-target",
      "scene-3>scene-4 - -",
      "scene-4>scene-5 left-source right-target",
      "scene-5>scene-6 - -",
      "scene-6>scene-7 - -",
    ]);
  });

  it("creates a chapter's scenes one after another in order, then links and summarises them", async () => {
    const fake = fakeCommands({ delayMs: 50 });
    const { view } = fakeView();
    await run(applyTemplate(template("three-act"), fake.commands, view));
    expect(fake.mostInFlight("createScene")).toBe(1);
    const titles = fake.named("createScene").map((call) => [call.args[0], (call.args[1] as { title: string }).title]);
    const inTemplate = template("three-act").book!.chapters.flatMap((chapter, index) =>
      chapter.scenes.map((scene) => [`chapter-${index + 1}`, scene.title]),
    );
    expect(titles).toEqual(inTemplate);
    expect(fake.named("createScene")[0].args[1]).toEqual({
      title: "Morning in Willowbrook",
      mood: "peaceful",
      time_of_day: "morning",
    });
    const updates = fake.named("updateScene").map((call) => call.args[1] as Record<string, unknown>);
    expect(updates).toHaveLength(14);
    expect(
      updates.every(
        (fields) =>
          Object.keys(fields).sort().join() === "ai_summary,pov_character_id" &&
          fields.pov_character_id === "character-1",
      ),
    ).toBe(true);
    // "The Final Choice" names all three characters and no place; "Victor's Offer" Eleanor, Victor and the grove.
    const links = (sceneId: string) => [
      fake
        .named("assignCharacterToScene")
        .filter((call) => call.args[0] === sceneId)
        .map((call) => call.args[1]),
      fake
        .named("assignPlaceToScene")
        .filter((call) => call.args[0] === sceneId)
        .map((call) => call.args[1]),
    ];
    expect([links("scene-13"), links("scene-7")]).toEqual([
      [["character-1", "character-2", "character-3"], []],
      [["character-1", "character-2"], ["place-3"]],
    ]);
  });

  it("keeps at most six creations in flight and waits for each step before the next", async () => {
    const fake = fakeCommands({ delayMs: 100 });
    const { view } = fakeView();
    await run(applyTemplate(template("save-the-cat"), fake.commands, view));
    expect(fake.mostInFlight("createNote")).toBe(6);
    const firstCharacter = fake.named("createCharacter")[0].at;
    expect(fake.named("createNote").every((call) => call.at + 100 <= firstCharacter)).toBe(true);
  });

  it("retries a failing call and goes on when it succeeds", async () => {
    let frameFailures = 2;
    const fake = fakeCommands({ fail: (name) => name === "createFrame" && frameFailures-- > 0, delayMs: 0 });
    const { view, state } = fakeView();
    state.saveAnswers = [false];
    await run(applyTemplate(template("story-circle"), fake.commands, view));
    expect(fake.named("createFrame").map((call) => call.at)).toEqual([0, 500, 1500]);
    expect([state.positionLists.length, state.banners, state.replaced.length]).toEqual([2, [], 1]);
  });

  it("stops at a final failure: nothing later is started, no layout saved, the banner shown", async () => {
    const fake = fakeCommands({
      fail: (name, args) => name === "createNote" && (args[1] as { title: string }).title === "Midpoint",
    });
    const { view, state } = fakeView();
    await run(applyTemplate(template("three-act"), fake.commands, view));
    expect(
      fake.named("createNote").filter((call) => (call.args[1] as { title: string }).title === "Midpoint"),
    ).toHaveLength(5);
    expect(fake.calls.filter((call) => !["createFrame", "createNote"].includes(call.name))).toEqual([]);
    expect([state.positionLists, state.connectionLists, state.replaced, state.banners]).toEqual([
      [],
      [],
      [],
      [APPLY_FAILURE_TEXT],
    ]);
    expect(console.error).toHaveBeenCalledWith("Failed to apply template:", "createNote failed");
  });

  it("saves the cards as they stand at the end, template cards taking their template places", async () => {
    const fake = fakeCommands();
    const live = [card("note", "n1", 0, 0, 180, 180)];
    const { view, state } = fakeView(live);
    const applying = applyTemplate(template("story-circle"), fake.commands, view);
    await vi.advanceTimersByTimeAsync(25);
    // Meanwhile the author moves the note, and a reload has placed one of the new frames elsewhere.
    state.live = [card("note", "n1", 400, 400, 180, 180), card("frame", "frame-1", 9, 9, 600, 400)];
    await run(applying);
    const [saved] = state.positionLists;
    expect([
      box(saved, "note:n1"),
      box(saved, "frame:frame-1"),
      saved.filter((entry) => entry.entity_id === "frame-1").length,
    ]).toEqual([[400, 400, 180, 180], [300, 50, 780, 1650], 1]);
  });

  it("chains after the connections the view holds when the layout has been saved", async () => {
    const fake = fakeCommands();
    const { view, state } = fakeView();
    const applying = applyTemplate(template("story-circle"), fake.commands, view);
    await vi.advanceTimersByTimeAsync(25);
    state.stored = [connection("k2", "scene", "s1", "scene", "s2")];
    await run(applying);
    expect(state.connectionLists[0].map((line) => `${line.from_id}>${line.to_id}`)).toEqual([
      "s1>s2",
      "scene-1>scene-2",
      "scene-2>scene-3",
      "scene-3>scene-4",
      "scene-4>scene-5",
      "scene-5>scene-6",
    ]);
  });

  it("reports a failed reload with the banner", async () => {
    const fake = fakeCommands({ fail: (name) => name === "fetchCanvasData" });
    const { view, state } = fakeView();
    await run(applyTemplate(template("story-circle"), fake.commands, view));
    expect([fake.named("fetchCanvasData").length, state.replaced, state.banners]).toEqual([
      1,
      [],
      [APPLY_FAILURE_TEXT],
    ]);
  });
});

describe("withRetry", () => {
  it.each<[number, number[], boolean]>([
    [0, [0], true],
    [1, [0, 500], true],
    [4, [0, 500, 1500, 3500, 7500], true],
    [5, [0, 500, 1500, 3500, 7500], false],
  ])("after %i failures it has tried at %j and succeeded: %s", async (failures, times, succeeds) => {
    const attempts: number[] = [];
    let left = failures;
    const result = withRetry(async () => {
      attempts.push(Date.now());
      if (left-- > 0) throw new Error(`attempt ${attempts.length}`);
      return "done";
    }).then(
      (value) => value === "done",
      (error: Error) => (error.message === "attempt 5" ? false : error),
    );
    await vi.runAllTimersAsync();
    expect([await result, attempts]).toEqual([succeeds, times]);
  });
});

describe("mapWithLimit", () => {
  it("answers in list order whatever the order of completion, never more than the limit at once", async () => {
    let running = 0;
    let most = 0;
    const answers = mapWithLimit([50, 10, 40, 20, 30, 5, 60, 1, 25], 3, async (delay, index) => {
      running++;
      most = Math.max(most, running);
      await new Promise((resolve) => setTimeout(resolve, delay));
      running--;
      return index;
    });
    await vi.runAllTimersAsync();
    expect([await answers, most]).toEqual([[0, 1, 2, 3, 4, 5, 6, 7, 8], 3]);
  });

  it("takes no item and starts no retry after the first final failure, and fails once the calls on their way end", async () => {
    const started: [number, number][] = [];
    let settledAt = -1;
    // Item 0 always fails (finally at 7,500 ms); item 2 fails once; the others take 3,000 ms.
    const map = mapWithLimit(
      Array.from({ length: 30 }, (_, index) => index),
      6,
      async (item) => {
        started.push([item, Date.now()]);
        if (item === 0) throw new Error("refused");
        await new Promise((resolve) => setTimeout(resolve, 3000));
        if (item === 13 && started.filter(([each]) => each === 13).length === 1) throw new Error("once");
        return item;
      },
    ).then(
      () => "resolved",
      (error: Error) => {
        settledAt = Date.now();
        return error.message;
      },
    );
    await vi.runAllTimersAsync();
    expect(await map).toBe("refused");
    // Items 1-5 end at 3,000, 6-10 at 6,000; 11-15 are on their way at 7,500 and end at 9,000.
    expect(Math.max(...started.map(([item]) => item))).toBe(15);
    expect(started.filter(([, at]) => at > 7500)).toEqual([]);
    expect(settledAt).toBe(9000);
  });
});
