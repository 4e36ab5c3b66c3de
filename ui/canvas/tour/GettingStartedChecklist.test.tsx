import { fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { FullCanvasData } from "../../api/records";
import { character, emptyData, manuscript, place } from "../model/testData";
import { doneItems, progressPercent } from "./checklistItems";
import { CHECKLIST_DISMISSED_KEY, GettingStartedChecklist } from "./GettingStartedChecklist";

/** The button showing this text or carrying this label (role queries are slow in jsdom). */
function button(name: string): HTMLElement {
  const found = Array.from(document.querySelectorAll("button")).find(
    (each) => each.textContent === name || each.getAttribute("aria-label") === name,
  );
  if (!found) throw new Error(`no button ${name}`);
  return found;
}

beforeEach(() => localStorage.clear());
afterEach(() => vi.restoreAllMocks());

/** A chapter with one scene per word count, one character and one place. */
function project(words: number[], extra: Partial<{ summary: string | null; linked: boolean }> = {}): FullCanvasData {
  const data = manuscript({ b1: { c1: words.map((_, index) => `s${index}`) } });
  data.scenes = data.scenes.map((scene, index) => ({
    ...scene,
    word_count: words[index],
    ai_summary: index === 0 ? (extra.summary ?? null) : null,
  }));
  data.characters.push(character("ch1"));
  data.places.push(place("pl1"));
  if (extra.linked) data.scene_characters.push({ scene_id: "s0", character_id: "ch1" });
  return data;
}

const RICH_EMPTY = JSON.stringify({ html: "<p></p>", fontSize: null, vAlign: "center" });
const RICH_TEXT = JSON.stringify({ html: "<p><strong>A</strong> beat</p>", fontSize: null, vAlign: "center" });

describe("checklist items", () => {
  it.each<[string, FullCanvasData, string[]]>([
    ["an empty project", emptyData(), []],
    ["chapter, scene, character and place", project([10]), ["chapter", "scene", "character", "place"]],
    ["300 and 200 words", project([300, 200]), ["chapter", "scene", "character", "place", "words"]],
    ["499 words in all", project([299, 200]), ["chapter", "scene", "character", "place"]],
    ["a missing word count", project([Number.NaN, 500]), ["chapter", "scene", "character", "place", "words"]],
    ["a summary of spaces", project([1], { summary: "   " }), ["chapter", "scene", "character", "place"]],
    ["an empty rich summary", project([1], { summary: RICH_EMPTY }), ["chapter", "scene", "character", "place"]],
    [
      "a rich summary with text",
      project([1], { summary: RICH_TEXT }),
      ["chapter", "scene", "summary", "character", "place"],
    ],
    [
      "a plain summary",
      project([1], { summary: "She leaves." }),
      ["chapter", "scene", "summary", "character", "place"],
    ],
    [
      "a character linked to a scene",
      project([1], { linked: true }),
      ["chapter", "scene", "character", "place", "connect"],
    ],
  ])("%s", (_what, data, done) => {
    expect(doneItems(data)).toEqual(done);
  });

  it.each([
    [0, 0],
    [4, 57],
    [6, 86],
    [7, 100],
  ])("%i of 7 fills %i %%", (done, percent) => {
    expect(progressPercent(done)).toBe(percent);
  });
});

function panel() {
  const section = document.querySelector("section[aria-label='Getting Started']");
  if (!section) return null;
  return {
    count: section.querySelector("header span")?.textContent,
    bar: (section.querySelector("[role='progressbar']") as HTMLElement).style.width,
    done: Array.from(section.querySelectorAll("li[data-done='true']")).map((item) => item.getAttribute("data-item")),
    bonusTag: section.querySelector("li[data-item='connect']")?.textContent?.endsWith("bonus"),
  };
}

const celebration = () => screen.queryByText("You're off to a great start!");

describe("GettingStartedChecklist", { timeout: 30_000 }, () => {
  it("shows 4/7 and a bar at 57 % for a chapter, a scene, a character and a place", () => {
    render(<GettingStartedChecklist data={project([10])} />);
    expect(panel()).toEqual({
      count: "4/7",
      bar: "57%",
      done: ["chapter", "scene", "character", "place"],
      bonusTag: true,
    });
    expect(screen.getByText("Use the toolbar on the left to get started.")).toBeTruthy();
  });

  it("celebrates at the seventh item, not at six without the bonus, and stays on it", () => {
    const six = project([600], { summary: "Beat" });
    const { rerender } = render(<GettingStartedChecklist data={six} />);
    expect([panel()?.count, celebration()]).toEqual(["6/7", null]);
    rerender(<GettingStartedChecklist data={project([600], { summary: "Beat", linked: true })} />);
    expect(celebration()).toBeTruthy();
    expect(screen.getByText("You've completed all the getting started steps. Happy writing!")).toBeTruthy();
    rerender(<GettingStartedChecklist data={six} />);
    expect([panel(), celebration() !== null]).toEqual([null, true]);
    fireEvent.click(button("Dismiss"));
    expect([celebration(), localStorage.getItem(CHECKLIST_DISMISSED_KEY)]).toEqual([null, "true"]);
  });

  it("collapses to a pill and opens again", () => {
    render(<GettingStartedChecklist data={project([10])} />);
    fireEvent.click(button("Collapse"));
    expect(panel()).toBeNull();
    const pill = Array.from(document.querySelectorAll("button")).find((each) =>
      each.textContent?.includes("Getting Started"),
    ) as HTMLElement;
    expect(pill.textContent).toBe("4/7Getting Started");
    fireEvent.click(pill);
    expect(panel()?.count).toBe("4/7");
  });

  it.each<[string, string | null, boolean]>([
    ["nothing stored", null, true],
    ['"yes"', "yes", true],
    ['"true"', "true", false],
  ])("with %s under the dismissal key it is shown: %s", (_what, stored, visible) => {
    if (stored !== null) localStorage.setItem(CHECKLIST_DISMISSED_KEY, stored);
    render(<GettingStartedChecklist data={emptyData()} />);
    expect(panel() !== null).toBe(visible);
  });

  it("dismisses from the panel's cross and keeps it hidden on the next mount", () => {
    const first = render(<GettingStartedChecklist data={emptyData()} />);
    fireEvent.click(button("Dismiss"));
    expect(panel()).toBeNull();
    first.unmount();
    render(<GettingStartedChecklist data={emptyData()} />);
    expect(panel()).toBeNull();
  });

  it("treats storage that cannot be read as nothing stored, and a refused write still hides it", () => {
    vi.spyOn(Storage.prototype, "getItem").mockImplementation(() => {
      throw new Error("denied");
    });
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new Error("full");
    });
    render(<GettingStartedChecklist data={emptyData()} />);
    expect(panel()?.count).toBe("0/7");
    fireEvent.click(button("Dismiss"));
    expect(panel()).toBeNull();
  });
});
