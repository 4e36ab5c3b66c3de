import { fireEvent, render } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { CanvasWelcomeTour } from "./CanvasWelcomeTour";

/** The button showing this text or carrying this label (role queries are slow in jsdom). */
function button(name: string): HTMLElement {
  const found = Array.from(document.querySelectorAll("button")).find(
    (each) => each.textContent === name || each.getAttribute("aria-label") === name,
  );
  if (!found) throw new Error(`no button ${name}`);
  return found;
}

const THIN = "\u2009";
const STEPS: [string, string][] = [
  [
    "Welcome to Your Canvas",
    `This is your visual storyboard. Everything about your book${THIN}—${THIN}scenes, characters, places${THIN}—${THIN}lives here, laid out so you can see the big picture at a glance.`,
  ],
  [
    "Your Story Structure",
    `Your book is organized into Chapters, and each chapter is made up of Scenes${THIN}—${THIN}the building blocks of your story. You\u2019ll also create Characters and Places that connect to the scenes they appear in.`,
  ],
  [
    "Start Building",
    "Open the toolbar on the left and use the story tree to create your first Chapter, then add a Scene inside it. You can also drag characters and places from the sidebar onto the canvas.",
  ],
  [
    "Navigate & Organize",
    "Right-click and drag to pan around. Scroll to zoom. Click any card to select it and drag to reposition. Draw a selection box on empty space to grab multiple items at once.",
  ],
  [
    "Write & Edit",
    "Double-click any scene to open it and start writing. You\u2019ll have a full editor with AI-powered tools to help you draft, rewrite, and polish your prose.",
  ],
  [
    "You're All Set",
    "Look for the Getting Started checklist in the bottom-right corner — it\u2019ll guide you through your first steps and track your progress as you build out your story.",
  ],
];

function shown() {
  const dialog = document.querySelector("[role='dialog']") as HTMLElement;
  const buttons = Array.from(dialog.querySelectorAll("button")).filter((button) => !button.getAttribute("aria-label"));
  return {
    title: dialog.querySelector("h2")?.textContent,
    description: dialog.querySelector("h2 + p")?.textContent,
    left: buttons[0]?.textContent,
    right: buttons[1]?.textContent,
    counter: dialog.lastElementChild?.textContent,
  };
}

describe("CanvasWelcomeTour", { timeout: 30_000 }, () => {
  it("walks through the six steps with their texts, footer and counter", () => {
    const onComplete = vi.fn();
    render(<CanvasWelcomeTour onComplete={onComplete} />);
    const seen = [];
    for (let step = 0; step < STEPS.length; step++) {
      seen.push(shown());
      if (step < STEPS.length - 1) fireEvent.click(button("Next"));
    }
    expect(seen).toEqual(
      STEPS.map(([title, description], index) => ({
        title,
        description,
        left: index === 0 ? "Skip tutorial" : "Back",
        right: index === STEPS.length - 1 ? "Get Started" : "Next",
        counter: `${index + 1} of 6`,
      })),
    );
    expect(onComplete).not.toHaveBeenCalled();
    fireEvent.click(button("Get Started"));
    expect(onComplete).toHaveBeenCalledTimes(1);
  });

  it("jumps with a dot and goes back one step", () => {
    render(<CanvasWelcomeTour onComplete={() => {}} />);
    expect(
      Array.from(document.querySelectorAll("button[aria-label^='Go to step']")).map((dot) =>
        dot.getAttribute("aria-label"),
      ),
    ).toEqual([1, 2, 3, 4, 5, 6].map((n) => `Go to step ${n}`));
    fireEvent.click(button("Go to step 3"));
    expect(shown()).toMatchObject({ title: "Start Building", left: "Back", counter: "3 of 6" });
    fireEvent.click(button("Back"));
    expect(shown()).toMatchObject({ title: "Your Story Structure", counter: "2 of 6" });
  });

  it.each([
    ["Skip tutorial", 1, () => fireEvent.click(button("Skip tutorial"))],
    ["a backdrop click", 1, () => fireEvent.click(document.querySelector("[data-welcome-tour]")!)],
    ["a click on the card", 0, () => fireEvent.click(document.querySelector("[role='dialog']") as HTMLElement)],
  ] as const)("%s completes it %i time(s)", (_what, times, press) => {
    const onComplete = vi.fn();
    render(<CanvasWelcomeTour onComplete={onComplete} />);
    press();
    expect(onComplete).toHaveBeenCalledTimes(times);
  });
});
