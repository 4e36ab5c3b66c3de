import { act, fireEvent, render, screen } from "@testing-library/react";
import { ReactFlow, ReactFlowProvider, useStoreApi, type Node } from "@xyflow/react";
import type { ReactNode } from "react";
import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { CanvasActionsContext, NO_CANVAS_ACTIONS, type CanvasActions } from "../context/CanvasActionsContext";
import { buildCanvasNodes } from "../model/nodes";
import { character, manuscript, place } from "../model/testData";
import { CANVAS_NODE_TYPES } from "../nodeTypes";
import { LINGER_MS, VIEWPORT_MOVING } from "./useCardReach";

// These render the real flow component, which takes seconds on a loaded two-core machine.
beforeAll(() => {
  (globalThis as unknown as { ResizeObserver: unknown }).ResizeObserver = class {
    observe() {}
    unobserve() {}
    disconnect() {}
  };
});

function renderScene(
  options: {
    characters?: number;
    places?: number;
    width?: number;
    summary?: string | null;
    actions?: Partial<CanvasActions>;
    extra?: ReactNode;
  } = {},
) {
  const data = manuscript({ b1: { c1: ["s1"] } });
  data.scenes[0] = {
    ...data.scenes[0],
    status: "",
    mood: "Dark and stormy",
    time_of_day: "Late afternoon",
    word_count: 1234,
    ai_summary: options.summary ?? null,
  };
  for (let index = 0; index < (options.characters ?? 0); index += 1) {
    data.characters.push(character(`ch${index}`, `Name${index}`));
    data.scene_characters.push({ scene_id: "s1", character_id: `ch${index}` });
  }
  for (let index = 0; index < (options.places ?? 0); index += 1) data.places.push(place(`pl${index}`));
  const [node] = buildCanvasNodes(data);
  const flowNode = {
    ...node,
    width: options.width,
    height: 200,
    style: { width: options.width ?? 240, height: 200 },
  } as unknown as Node;
  return render(
    <CanvasActionsContext.Provider value={{ ...NO_CANVAS_ACTIONS, ...options.actions }}>
      <ReactFlowProvider>
        {options.extra}
        <div style={{ width: 1000, height: 800 }}>
          <ReactFlow nodes={[flowNode]} nodeTypes={CANVAS_NODE_TYPES} />
        </div>
      </ReactFlowProvider>
    </CanvasActionsContext.Provider>,
  );
}

describe("SceneCard", { timeout: 30_000 }, () => {
  it("scales its text with its width: 480 wide shows the title at 24", () => {
    renderScene({ width: 480 });
    expect(screen.getByTitle("Double-click to edit title").style.fontSize).toBe("24px");
  });

  it("shows four avatars and +2 for six characters; hides the row without any", () => {
    const { container, unmount } = renderScene({ characters: 6 });
    expect(container.querySelectorAll("[title^='Name']")).toHaveLength(4);
    expect(screen.getByText("+2")).toBeTruthy();
    unmount();
    renderScene();
    expect(screen.queryByTitle("Double-click to assign characters")).toBeNull();
  });

  it("shows draft for an empty status, the mood colour, the sun, and the grouped word count", () => {
    const { container } = renderScene({ places: 1 });
    expect(screen.getByText("DRAFT")).toBeTruthy();
    expect(screen.getByText("1,234w")).toBeTruthy();
    expect(container.querySelector("[data-icon='sun']")).not.toBeNull();
    expect(screen.getByText("Double-click to add summary…")).toBeTruthy();
  });

  it("a blank title calls nothing; Escape ends without a call; a new title is trimmed", () => {
    const onTitleEdit = vi.fn();
    renderScene({ actions: { onTitleEdit } });
    const edit = (text: string, key: string) => {
      fireEvent.doubleClick(screen.getByTitle("Double-click to edit title"));
      const field = screen.getByLabelText("Scene title");
      fireEvent.change(field, { target: { value: text } });
      fireEvent.keyDown(field, { key });
      fireEvent.blur(field);
    };
    edit("   ", "Enter");
    edit("Other", "Escape");
    expect(onTitleEdit).not.toHaveBeenCalled();
    edit("  Low Tide ", "Enter");
    expect(onTitleEdit).toHaveBeenCalledExactlyOnceWith("s1", "Low Tide");
  });

  it("the status list calls nothing for the current value", () => {
    const onStatusEdit = vi.fn();
    const option = (name: string) =>
      [...document.querySelectorAll("[role='option']")].find((item) => item.textContent === name) as HTMLElement;
    renderScene({ actions: { onStatusEdit } });
    fireEvent.doubleClick(screen.getByTitle("Double-click to change status"));
    fireEvent.click(option("draft"));
    expect(onStatusEdit).not.toHaveBeenCalled();
    fireEvent.doubleClick(screen.getByTitle("Double-click to change status"));
    fireEvent.click(option("final"));
    expect(onStatusEdit).toHaveBeenCalledWith("s1", "final");
  });

  it("shows a stored summary through the display sanitiser", () => {
    const { container } = renderScene({
      summary: JSON.stringify({
        html: '<p>Fog<img src=x onerror="window.__bad=1"></p>',
        fontSize: null,
        vAlign: "top",
      }),
    });
    expect(screen.getByText("Fog")).toBeTruthy();
    expect(container.querySelector("[data-scene-summary] img")).toBeNull();
  });
});

describe("SceneCard start buttons", { timeout: 30_000 }, () => {
  const plain = window.matchMedia;
  afterEach(() => {
    window.matchMedia = plain;
    vi.useRealTimers();
  });

  // Steps: pointer and focus events on the card's flow node, "focus" to focus it, "wait" past the
  // fade, "moving" and "stopped" for the view's pan around it.
  it.each([
    { name: "none before the pointer or focus comes", media: "hover", steps: [], shown: 0 },
    { name: "four once the pointer enters the card", media: "hover", steps: ["pointerenter"], shown: 4 },
    { name: "four once keyboard focus lands on the card", media: "hover", steps: ["focus"], shown: 4 },
    {
      name: "four while they fade after the pointer leaves",
      media: "hover",
      steps: ["pointerenter", "pointerleave"],
      shown: 4,
    },
    {
      name: "none once the pointer has left and the fade is over",
      media: "hover",
      steps: ["pointerenter", "pointerleave", "wait"],
      shown: 0,
    },
    {
      name: "four when the pointer comes back before the fade is over",
      media: "hover",
      steps: ["pointerenter", "pointerleave", "pointerenter", "wait"],
      shown: 4,
    },
    {
      name: "four while focus stays after the pointer leaves",
      media: "hover",
      steps: ["pointerenter", "focus", "pointerleave", "wait"],
      shown: 4,
    },
    { name: "none once focus leaves without the pointer", media: "hover", steps: ["focus", "blur", "wait"], shown: 0 },
    {
      name: "none when the view pans the card under the pointer",
      media: "hover",
      steps: ["moving", "pointerenter", "pointermove"],
      shown: 0,
    },
    {
      name: "four at the pointer's first move once the pan is over",
      media: "hover",
      steps: ["moving", "pointerenter", "stopped", "pointermove"],
      shown: 4,
    },
    {
      name: "four at the release over the card that ends the pan",
      media: "hover",
      steps: ["moving", "pointerenter", "stopped", "pointerup"],
      shown: 4,
    },
    { name: "four when keyboard focus comes during a pan", media: "hover", steps: ["moving", "focus"], shown: 4 },
    { name: "four from the start on a device without hover", media: "none", steps: [], shown: 4 },
    {
      name: "four for good on a device without hover",
      media: "none",
      steps: ["pointerenter", "pointerleave", "wait"],
      shown: 4,
    },
    { name: "none before the pointer comes where media queries are unknown", media: "unknown", steps: [], shown: 0 },
  ])("$name", ({ media, steps, shown }) => {
    window.matchMedia = (media === "unknown"
      ? undefined
      : (query: string) => ({
          matches: media === "none" && query === "(hover: none)",
        })) as unknown as typeof window.matchMedia;
    const { container } = renderScene();
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    const node = container.querySelector(".react-flow__node") as HTMLElement;
    for (const step of steps) {
      act(() => {
        if (step === "wait") vi.advanceTimersByTime(LINGER_MS + 1);
        else if (step === "focus") node.focus();
        else if (step === "blur") node.blur();
        else if (step === "moving") container.setAttribute(VIEWPORT_MOVING, "");
        else if (step === "stopped") container.removeAttribute(VIEWPORT_MOVING);
        else node.dispatchEvent(new Event(step));
      });
    }
    const buttons = [...container.querySelectorAll("[data-start-button]")];
    expect(buttons.map((button) => button.getAttribute("data-start-button"))).toEqual(
      ["right", "left", "bottom", "top"].slice(0, shown),
    );
    // Each shown button takes the rules that bring it out on hover or on a touch screen.
    for (const button of buttons) expect(button.className).toContain("group-hover:opacity-100");
  });
});

describe("SceneCard connection points", { timeout: 30_000 }, () => {
  const saved = {
    width: Object.getOwnPropertyDescriptor(HTMLElement.prototype, "offsetWidth"),
    height: Object.getOwnPropertyDescriptor(HTMLElement.prototype, "offsetHeight"),
  };
  afterEach(() => {
    if (saved.width) Object.defineProperty(HTMLElement.prototype, "offsetWidth", saved.width);
    if (saved.height) Object.defineProperty(HTMLElement.prototype, "offsetHeight", saved.height);
  });

  // The node keeps its stored 240 x 200; the drawn card is `cardHeight` high inside it.
  function drawnAt(cardHeight: number) {
    Object.defineProperty(HTMLElement.prototype, "offsetWidth", {
      configurable: true,
      get: () => 240,
    });
    Object.defineProperty(HTMLElement.prototype, "offsetHeight", {
      configurable: true,
      get(this: HTMLElement) {
        if (this.matches("[data-card='scene']")) return cardHeight;
        return this.classList.contains("react-flow__node") ? 200 : 0;
      },
    });
  }

  it.each([
    { name: "a card grown past its node has its points read again", cardHeight: 260, reads: [["scene:s1"]] },
    { name: "a card that fills its node is left to the flow's own reading", cardHeight: 200, reads: [] },
  ])("$name", async ({ cardHeight, reads }) => {
    drawnAt(cardHeight);
    const asked: string[][] = [];
    function Spy() {
      const store = useStoreApi();
      store.setState({
        updateNodeInternals: (updates: Map<string, unknown>) => void asked.push([...updates.keys()]),
      });
      return null;
    }
    renderScene({ extra: <Spy /> });
    await act(() => new Promise((resolve) => requestAnimationFrame(() => resolve(undefined))));
    expect(asked).toEqual(reads);
  });
});
