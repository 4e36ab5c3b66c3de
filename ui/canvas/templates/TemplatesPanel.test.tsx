import { act, fireEvent, render, screen } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import type { StoryTemplate } from "./storyTemplates";
import { TEMPLATES_INTRO, TemplatesPanel } from "./TemplatesPanel";

function deferred() {
  let resolve!: () => void;
  const promise = new Promise<void>((done) => (resolve = done));
  return { promise, resolve };
}

const counters = (id: string) =>
  Array.from(document.querySelectorAll(`[data-template='${id}'] [data-counter]`)).map((counter) => counter.textContent);
const buttons = () => Array.from(document.querySelectorAll("button"));

describe("TemplatesPanel", { timeout: 30_000 }, () => {
  it("shows the intro and one card per template with its counters", () => {
    const bare: StoryTemplate = {
      id: "bare",
      name: "Bare",
      description: "No story.",
      frames: [{ offsetX: 0, offsetY: 0, width: 10, height: 10, title: "F", color: "teal", notes: [] }],
      characters: [],
      places: [],
    };
    render(<TemplatesPanel onApplyTemplate={() => {}} />);
    expect(screen.getByText(TEMPLATES_INTRO)).toBeTruthy();
    expect(Array.from(document.querySelectorAll("[data-template] h4")).map((title) => title.textContent)).toEqual([
      "3-Act Structure",
      "Save the Cat",
      "Hero's Journey",
      "Story Circle",
    ]);
    expect([counters("three-act"), counters("save-the-cat"), counters("story-circle")]).toEqual([
      ["3 ch", "14 scenes", "3 chars", "3 places", "3 frames", "12 notes"],
      ["4 ch", "16 scenes", "3 chars", "3 places", "4 frames", "15 notes"],
      ["2 ch", "6 scenes", "3 chars", "3 places", "1 frames", "8 notes"],
    ]);
    render(<TemplatesPanel onApplyTemplate={() => {}} templates={[bare]} />);
    expect(counters("bare")).toEqual(["1 frames", "0 notes"]);
  });

  it("applies one template at a time and frees the buttons when the call returns, even after a failure", async () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    const pending = deferred();
    const onApplyTemplate = vi.fn().mockReturnValueOnce(pending.promise).mockRejectedValueOnce("boom");
    render(<TemplatesPanel onApplyTemplate={onApplyTemplate} />);
    fireEvent.click(buttons()[2]);
    fireEvent.click(buttons()[0]);
    expect(onApplyTemplate.mock.calls.map(([template]) => template.id)).toEqual(["heros-journey"]);
    expect(buttons().map((button) => [button.textContent, button.disabled])).toEqual([
      ["Apply", true],
      ["Apply", true],
      ["Applying...", true],
      ["Apply", true],
    ]);
    await act(async () => pending.resolve());
    expect(buttons().every((button) => button.textContent === "Apply" && !button.disabled)).toBe(true);
    await act(async () => fireEvent.click(buttons()[3]));
    expect([onApplyTemplate.mock.calls[1][0].id, buttons()[3].disabled]).toEqual(["story-circle", false]);
  });
});
