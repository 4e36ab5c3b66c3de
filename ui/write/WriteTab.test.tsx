import { act, cleanup, fireEvent, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { bridgeCalls, resetBridge, respondWith, type BridgeCall } from "../test/recordingBridge";
import { typeText } from "./editor/editorTestKit";
import { whenTargetIdle } from "./textSaves";
import type { Scene } from "../api/records";
import {
  answerFrom,
  book,
  chapter,
  editorIn,
  modeContext,
  perspective,
  renderWriteTab,
  revision,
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

const calls = (cmd: string) => bridgeCalls.filter((call) => call.cmd === cmd).map((call) => call.sent);

function threeScenes(): Workspace {
  return workspace({
    scenes: [
      scene("s1", "c1", { title: "Arrival", content: "<p>She came by night.</p>", sequence: 0, word_count: 4 }),
      scene("s2", "c1", { title: "Market", content: "<p>Noise everywhere.</p>", sequence: 1, word_count: 2 }),
      scene("s3", "c1", { title: "Departure", sequence: 2 }),
    ],
  });
}

async function openTab(store: Workspace, fields: Parameters<typeof modeContext>[1] = {}) {
  answerFrom(store);
  const context = modeContext(store, fields);
  const view = renderWriteTab(context);
  await settle();
  return { ...view, context };
}

async function typeAtEnd(container: HTMLElement, text: string) {
  const editor = editorIn(container);
  await act(async () => {
    editor.commands.focus("end");
    typeText(editor, text);
  });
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

describe("choosing the scene", () => {
  it("opens the scene the canvas asks for, clears the request and remembers it", async () => {
    const store = threeScenes();
    const { context } = await openTab(store, { pendingSceneId: "s2" });
    expect(context.setPendingSceneId).toHaveBeenCalledWith(null);
    expect(screen.getByDisplayValue("Market")).toBeTruthy();
    expect(window.localStorage.getItem("quorvel:lastScene:p1")).toBe("s2");
  });

  it("opens a scene asked for while the tab is already open", async () => {
    const store = threeScenes();
    const { context, rerender } = await openTab(store);
    rerender({ ...context, pendingSceneId: "s3" });
    await settle();
    expect(screen.getByDisplayValue("Departure")).toBeTruthy();
  });

  it("opens the remembered scene, else the first one", async () => {
    window.localStorage.setItem("quorvel:lastScene:p1", "s3");
    const first = await openTab(threeScenes());
    expect(screen.getByDisplayValue("Departure")).toBeTruthy();
    first.unmount();
    window.localStorage.setItem("quorvel:lastScene:p1", "deleted");
    await openTab(threeScenes());
    expect(screen.getByDisplayValue("Arrival")).toBeTruthy();
  });

  it("shows the empty state of a project without scenes, whose button goes to the plan", async () => {
    const { context } = await openTab(workspace());
    expect(screen.getByText("No scenes yet")).toBeTruthy();
    fireEvent.click(screen.getByText("Go to Plan"));
    expect(context.setActiveMode).toHaveBeenCalledWith("plan");
  });

  it("reports a scene that is not in the project, with a way back to the plan", async () => {
    const store = threeScenes();
    const { context } = await openTab(store, { pendingSceneId: "gone" });
    expect(screen.getByText("Scene not found")).toBeTruthy();
    fireEvent.click(screen.getByText("Back to Plan"));
    expect(context.setActiveMode).toHaveBeenCalledWith("plan");
  });

  it("places the scene by its own read, and asks the project's scenes only for a book the page does not hold", async () => {
    const store = threeScenes();
    const { context, rerender } = await openTab(store);
    expect(calls("get_scene")).toEqual([{ sceneId: "s1" }]);
    expect(calls("list_project_scenes")).toEqual([]);
    // A scene of another project: its book is not the page's, nor is it among the project's scenes.
    store.books = [...store.books, book("b9", "Elsewhere")];
    store.chapters = [...store.chapters, chapter("c9", "b9", "Far")];
    store.scenes = [...store.scenes, scene("s9", "c9", { title: "Stray" })];
    const answer = storeResponder(store);
    respondWith((call) =>
      call.cmd === "list_project_scenes"
        ? (answer(call) as Scene[]).filter((record) => record.id !== "s9")
        : answer(call),
    );
    rerender({ ...context, pendingSceneId: "s9" });
    await settle();
    expect(screen.getByText("Scene not found")).toBeTruthy();
    expect(calls("list_project_scenes")).toEqual([{ projectId: "p1" }]);
  });

  it("asks the chapter's scenes with the scene, and takes the scene's stored chapter where the page's is older", async () => {
    const store = threeScenes();
    await openTab(store);
    const asked = bridgeCalls.map((call) => call.cmd);
    expect(asked.indexOf("list_scenes")).toBeLessThan(asked.indexOf("get_scene"));
    expect(screen.getByText("1/3")).toBeTruthy();
    cleanup();

    // Moved to another chapter since the page read the project.
    const moved = threeScenes();
    moved.chapters = [...moved.chapters, chapter("c2", "b1", "Chapter Two", 1)];
    moved.scenes = [...moved.scenes, scene("s4", "c2", { title: "Harbour", sequence: 5 })];
    const context = modeContext(moved);
    moved.scenes = moved.scenes.map((record) => (record.id === "s1" ? { ...record, chapter_id: "c2" } : record));
    resetBridge();
    answerFrom(moved);
    renderWriteTab(context);
    await settle();
    expect(calls("list_scenes")).toEqual([{ chapterId: "c1" }, { chapterId: "c2" }]);
    expect(screen.getByText("1/2")).toBeTruthy();
  });

  it("shows the stock failure text when a command fails", async () => {
    const store = threeScenes();
    store.failing.set("get_scene", "database is locked");
    await openTab(store);
    expect(screen.getByText("Failed to load")).toBeTruthy();
  });
});

describe("writing and saving", () => {
  it("saves the typed paragraph 2,500 ms after the last keystroke", async () => {
    const { container } = await openTab(threeScenes());
    await typeAtEnd(container, " Rain.");
    expect(screen.getByText("Unsaved")).toBeTruthy();
    await settle(2499);
    expect(calls("update_scene")).toEqual([]);
    await settle(1);
    expect(calls("update_scene")).toEqual([{ id: "s1", title: "Arrival", content: "<p>She came by night. Rain.</p>" }]);
    expect(screen.getByText("Saved")).toBeTruthy();
  });

  it.each([
    ["an empty scene, from nothing: the first word typed counts", "s3", "one two three four five", "+5"],
    ["a scene with text, from its words at opening", "s1", " Rain falls.", "+2"],
  ])("counts the session in %s, one figure in both places", async (_label, sceneId, typed, figure) => {
    const { container } = await openTab(threeScenes(), { pendingSceneId: sceneId });
    await typeAtEnd(container, typed);
    await settle(300);
    expect(screen.getByText(`${figure} session`)).toBeTruthy();
    expect(screen.getByText(`${figure} words this session`)).toBeTruthy();
  });

  it("counts the whole of a paste into an empty scene", async () => {
    const { container } = await openTab(threeScenes(), { pendingSceneId: "s3" });
    const pasted = `<p>${Array.from({ length: 4340 }, (_, index) => `w${index}`).join(" ")}</p>`;
    await act(async () => {
      const editor = editorIn(container);
      editor.commands.focus("end");
      // The test DOM has no clipboard events; the editor's paste path reads only the HTML.
      editor.view.pasteHTML(pasted, new Event("paste") as ClipboardEvent);
    });
    await settle(300);
    expect(screen.getByText("+4,340 session")).toBeTruthy();
    expect(screen.getByText("+4,340 words this session")).toBeTruthy();
  });

  it("types, counts and saves without drawing the editor again or handing it new options", async () => {
    const { container } = await openTab(threeScenes());
    const editor = editorIn(container);
    const setOptions = vi.spyOn(editor, "setOptions");
    await typeAtEnd(container, " Rain falls.");
    await settle(2500);
    expect(calls("update_scene")).toEqual([
      { id: "s1", title: "Arrival", content: "<p>She came by night. Rain falls.</p>" },
    ]);
    expect(screen.getByText("6 words")).toBeTruthy();
    expect(setOptions).not.toHaveBeenCalled();
  });

  it("stores the typed text when another scene is picked a second later", async () => {
    const store = threeScenes();
    const { container } = await openTab(store);
    await typeAtEnd(container, "!");
    await settle(1000);
    fireEvent.keyDown(window, { key: "}", ctrlKey: true, shiftKey: true });
    await settle();
    expect(calls("update_scene")).toEqual([{ id: "s1", title: "Arrival", content: "<p>She came by night.!</p>" }]);
    expect(screen.getByDisplayValue("Market")).toBeTruthy();
    await settle(5000);
    expect(calls("update_scene")).toHaveLength(1);
  });

  it("reads a scene reopened at once only after its closing save has landed", async () => {
    const store = threeScenes();
    const { container } = await openTab(store);
    // Saves answer only when released, as a slow disk would.
    const held: (() => void)[] = [];
    const fromStore = storeResponder(store);
    respondWith((call: BridgeCall) => {
      if (call.cmd !== "update_scene") return fromStore(call);
      return new Promise((resolve) => held.push(() => resolve(fromStore(call))));
    });
    await typeAtEnd(container, " More.");
    fireEvent.keyDown(window, { key: "}", ctrlKey: true, shiftKey: true });
    await settle();
    fireEvent.keyDown(window, { key: "{", ctrlKey: true, shiftKey: true });
    await settle();
    const readsBefore = calls("get_scene").length;
    held.forEach((release) => release());
    await settle();
    expect(calls("get_scene").length).toBe(readsBefore + 1);
    expect(editorIn(container).getHTML()).toBe("<p>She came by night. More.</p>");
  });

  it("restores a picked revision into the editor and saves it again after the pause", async () => {
    const store = threeScenes();
    store.revisions.push(revision());
    const { container } = await openTab(store);
    fireEvent.click(screen.getByText("Revisions"));
    await settle();
    fireEvent.click(screen.getByText("First draft"));
    await settle();
    expect(calls("restore_revision")).toEqual([{ sceneId: "s1", revisionId: "r1" }]);
    expect(editorIn(container).getHTML()).toBe("<p>Earlier words.</p>");
    expect(screen.getByDisplayValue("Arrival (old)")).toBeTruthy();
    expect(screen.getByText("Before restore")).toBeTruthy();
    await settle(2500);
    expect(calls("update_scene")).toEqual([{ id: "s1", title: "Arrival (old)", content: "<p>Earlier words.</p>" }]);
  });

  it.each([
    ["the scene's own text", null, "Arrival (old)", "Chapter One · 4w · Scene 1 of 3", "3 scenes · 4w"],
    [
      "a perspective, leaving the scene's figures alone",
      "pe1",
      "Arrival",
      "Chapter One · 6w · Scene 1 of 3",
      "3 scenes · 6w",
    ],
  ])(
    "shows a restore of %s at once in the picker, the heading and the chapter line",
    async (_label, perspectiveId, heading, chapterLine, pickerChapter) => {
      const store = threeScenes();
      store.perspectives.push(
        perspective("pe1", "s1", { title: "His eyes", content: "<p>He saw.</p>", word_count: 2 }),
      );
      store.revisions.push(revision({ perspective_id: perspectiveId }));
      const { container } = await openTab(store);
      if (perspectiveId) {
        fireEvent.click(within(screen.getByRole("group", { name: "Perspectives" })).getByText("Book Two"));
        await settle();
      }
      expect(screen.getByText("Chapter One · 6w · Scene 1 of 3")).toBeTruthy();
      fireEvent.click(screen.getByText("Revisions"));
      await settle();
      fireEvent.click(screen.getByText("First draft"));
      await settle();
      expect(screen.getByDisplayValue("Arrival (old)")).toBeTruthy();
      expect(container.querySelector("aside h3")?.textContent).toBe(heading);
      expect(screen.getByText(chapterLine)).toBeTruthy();
      fireEvent.click(
        screen.getByRole("button", { expanded: false, name: (name) => name.startsWith(`${heading}Chapter One`) }),
      );
      expect(screen.getByText(pickerChapter)).toBeTruthy();
    },
  );

  it.each([
    ["another scene", "Market", "<p>Noise everywhere.</p>"],
    ["a perspective of the scene", "His eyes", "<p>He saw.</p>"],
  ])("leaves %s alone when a restore is answered after the author moved to it", async (_label, title, text) => {
    const store = threeScenes();
    store.perspectives.push(perspective("pe1", "s1", { title: "His eyes", content: "<p>He saw.</p>" }));
    store.revisions.push(revision());
    const { container } = await openTab(store);
    const held: (() => void)[] = [];
    const fromStore = storeResponder(store);
    respondWith((call: BridgeCall) =>
      call.cmd === "restore_revision"
        ? new Promise((resolve) => held.push(() => resolve(fromStore(call))))
        : fromStore(call),
    );
    fireEvent.click(screen.getByText("Revisions"));
    await settle();
    fireEvent.click(screen.getByText("First draft"));
    await settle();
    if (title === "Market") fireEvent.keyDown(window, { key: "}", ctrlKey: true, shiftKey: true });
    else fireEvent.click(within(screen.getByRole("group", { name: "Perspectives" })).getByText("Book Two"));
    await settle();
    held.forEach((release) => release());
    await settle(5000);
    expect(editorIn(container).getHTML()).toBe(text);
    expect(screen.getByDisplayValue(title)).toBeTruthy();
    expect([...calls("update_scene"), ...calls("update_perspective")]).toEqual([]);
    if (title === "His eyes") {
      // The scene's own entry shows the restored text, as stored.
      fireEvent.click(screen.getByText("Original"));
      await settle();
      expect(editorIn(container).getHTML()).toBe("<p>Earlier words.</p>");
      expect(screen.getByDisplayValue("Arrival (old)")).toBeTruthy();
    }
  });

  it("saves unsaved words before taking a snapshot", async () => {
    const store = threeScenes();
    const { container } = await openTab(store);
    await typeAtEnd(container, " Late.");
    fireEvent.click(screen.getByText("Revisions"));
    await settle();
    fireEvent.click(screen.getByText("Save Snapshot"));
    fireEvent.keyDown(screen.getByPlaceholderText("Snapshot name (optional)"), { key: "Enter" });
    await settle();
    const order = bridgeCalls
      .map((call) => call.cmd)
      .filter((cmd) => cmd === "update_scene" || cmd === "create_manual_revision");
    expect(order).toEqual(["update_scene", "create_manual_revision"]);
    expect(store.revisions[0].content).toBe("<p>She came by night. Late.</p>");
  });
});

describe("perspectives", () => {
  function withPerspective(): Workspace {
    const store = threeScenes();
    store.perspectives.push(
      perspective("pe1", "s1", { title: "Through his eyes", content: "<p>He saw her come.</p>" }),
    );
    return store;
  }

  it("saves the scene's unsaved text first, then shows the perspective, and back again without reloading", async () => {
    const { container } = await openTab(withPerspective());
    await typeAtEnd(container, " Again.");
    fireEvent.click(within(screen.getByRole("group", { name: "Perspectives" })).getByText("Book Two"));
    await settle();
    const order = bridgeCalls
      .map((call) => call.cmd)
      .filter((cmd) => cmd === "update_scene" || cmd === "get_perspective");
    expect(order).toEqual(["update_scene", "get_perspective"]);
    expect(editorIn(container).getHTML()).toBe("<p>He saw her come.</p>");
    expect(screen.getByDisplayValue("Through his eyes")).toBeTruthy();
    const reads = calls("get_scene").length;
    fireEvent.click(screen.getByText("Original"));
    await settle();
    expect(editorIn(container).getHTML()).toBe("<p>She came by night. Again.</p>");
    expect(calls("get_scene").length).toBe(reads);
  });

  it("starts the session afresh for each text shown, so a shorter perspective shows no loss", async () => {
    const store = threeScenes();
    store.perspectives.push(perspective("pe1", "s1", { title: "Through his eyes", content: "<p>Dark.</p>" }));
    const { container } = await openTab(store);
    await typeAtEnd(container, " Rain falls.");
    await settle(300);
    expect(screen.getByText("+2 words this session")).toBeTruthy();
    fireEvent.click(within(screen.getByRole("group", { name: "Perspectives" })).getByText("Book Two"));
    await settle();
    expect(editorIn(container).getHTML()).toBe("<p>Dark.</p>");
    expect(screen.getByText("0 words this session")).toBeTruthy();
    await typeAtEnd(container, " Then light.");
    await settle(300);
    expect(screen.getByText("+2 words this session")).toBeTruthy();
    expect(screen.getByText("+2 session")).toBeTruthy();
    fireEvent.click(screen.getByText("Original"));
    await settle(300);
    expect(screen.getByText("0 words this session")).toBeTruthy();
  });

  it("takes the session's baseline from an empty perspective once its text has arrived", async () => {
    const store = threeScenes();
    store.perspectives.push(perspective("pe1", "s1", { title: "Through his eyes", content: "" }));
    const { container } = await openTab(store);
    fireEvent.click(within(screen.getByRole("group", { name: "Perspectives" })).getByText("Book Two"));
    await settle();
    expect(screen.getByText("0 words this session")).toBeTruthy();
    await typeAtEnd(container, "Dark night");
    await settle(300);
    expect(screen.getByText("+2 words this session")).toBeTruthy();
    expect(screen.getByText("+2 session")).toBeTruthy();
  });

  it("saves edits of the perspective into the perspective", async () => {
    const { container } = await openTab(withPerspective());
    fireEvent.click(within(screen.getByRole("group", { name: "Perspectives" })).getByText("Book Two"));
    await settle();
    await typeAtEnd(container, " Slowly.");
    await settle(2500);
    expect(calls("update_perspective")).toEqual([
      { id: "pe1", title: "Through his eyes", content: "<p>He saw her come. Slowly.</p>" },
    ]);
    expect(calls("update_scene")).toEqual([]);
  });

  it("holds edits until the perspective's text has arrived, and while it cannot be read", async () => {
    const store = withPerspective();
    store.failing.set("get_perspective", "no rows returned by a query that expected to return at least one row");
    const { container } = await openTab(store);
    fireEvent.click(within(screen.getByRole("group", { name: "Perspectives" })).getByText("Book Two"));
    await settle();
    expect(editorIn(container).isEditable).toBe(false);
    expect((screen.getByLabelText("Scene title") as HTMLInputElement).disabled).toBe(true);
    expect(screen.getByText(/This perspective could not be loaded/)).toBeTruthy();
    fireEvent.click(screen.getByText("Original"));
    await settle();
    expect(editorIn(container).isEditable).toBe(true);
    await settle(5000);
    expect(calls("update_perspective")).toEqual([]);
  });
});

describe("keys and focus mode", () => {
  it("moves between the chapter's scenes and stops at either end", async () => {
    await openTab(threeScenes());
    fireEvent.keyDown(window, { key: "{", ctrlKey: true, shiftKey: true });
    await settle();
    expect(screen.getByDisplayValue("Arrival")).toBeTruthy();
    fireEvent.keyDown(window, { key: "]", metaKey: true, shiftKey: true });
    await settle();
    fireEvent.keyDown(window, { key: "}", ctrlKey: true, shiftKey: true });
    await settle();
    expect(screen.getByDisplayValue("Departure")).toBeTruthy();
    fireEvent.keyDown(window, { key: "}", ctrlKey: true, shiftKey: true });
    await settle();
    expect(screen.getByDisplayValue("Departure")).toBeTruthy();
  });

  it("toggles focus mode, which hides the toolbar and the sidebar, and leaves it for another scene", async () => {
    const { container } = await openTab(threeScenes());
    fireEvent.keyDown(window, { key: "\\", ctrlKey: true });
    await settle();
    expect(screen.getByText("Exit Focus")).toBeTruthy();
    expect(screen.queryByRole("toolbar", { name: "Formatting" })).toBeNull();
    expect(container.querySelector("aside")?.getAttribute("aria-hidden")).toBe("true");
    fireEvent.keyDown(window, { key: "}", ctrlKey: true, shiftKey: true });
    await settle();
    expect(screen.getByText("Focus")).toBeTruthy();
    expect(container.querySelector("aside")?.getAttribute("aria-hidden")).toBe("false");
  });

  it("hides the navigation for a chapter of one scene", async () => {
    await openTab(workspace({ scenes: [scene("s1", "c1", { title: "Alone" })] }));
    expect(screen.queryByLabelText("Next scene")).toBeNull();
  });
});
