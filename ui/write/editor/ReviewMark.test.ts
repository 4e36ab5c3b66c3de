import { afterEach, describe, expect, it, vi } from "vitest";
import type { Editor } from "@tiptap/core";
import { canonicalHtml, makeMinimalEditor, roundTrip } from "./editorTestKit";
import { REVIEW_MARK_CLICK_EVENT, ReviewMark, reviewMarkStyle } from "./ReviewMark";

const ISSUE = reviewMarkStyle("issue");
const SUGGESTION = reviewMarkStyle("suggestion");

function span(id: string, category: string, tier: string, style: string, inner: string): string {
  return `<span data-review-id="${id}" data-review-category="${category}" data-review-tier="${tier}" class="review-annotation" style="${style}">${inner}</span>`;
}

describe("reviewMark HTML", () => {
  it.each([
    [
      "an issue",
      '<p><span data-review-id="r1" data-review-tier="issue" data-review-category="style">bad</span></p>',
      `<p>${span("r1", "style", "issue", ISSUE, "bad")}</p>`,
    ],
    [
      "no tier or category: the defaults",
      '<p><span data-review-id="r2">x</span></p>',
      `<p>${span("r2", "grammar", "suggestion", SUGGESTION, "x")}</p>`,
    ],
    [
      "an unknown tier: suggestion colours",
      '<p><span data-review-id="r3" data-review-tier="odd">y</span></p>',
      `<p>${span("r3", "grammar", "odd", SUGGESTION, "y")}</p>`,
    ],
    ["a span without an id stays plain text", "<p><span>z</span></p>", "<p>z</p>"],
  ])("reads %s", (_label, input, expected) => {
    expect(roundTrip(input, [ReviewMark])).toBe(canonicalHtml(expected));
  });

  it("colours issues red and everything else blue", () => {
    expect(ISSUE).toBe(
      "background-color: rgba(239, 68, 68, 0.12); border-bottom: 2px solid rgba(239, 68, 68, 0.5); cursor: pointer; transition: background-color 0.15s;",
    );
    expect(reviewMarkStyle(undefined)).toBe(SUGGESTION);
    expect(SUGGESTION).toContain("rgba(59, 130, 246, 0.12)");
  });
});

describe("review mark commands and clicks", () => {
  let editor: Editor;
  afterEach(() => editor.destroy());

  it("keeps two overlapping annotations and removes all in one step", () => {
    editor = makeMinimalEditor("<p>abcdef</p>", [ReviewMark]);
    editor.commands.setTextSelection({ from: 1, to: 5 });
    editor.commands.setReviewMark({ reviewId: "a" });
    editor.commands.setTextSelection({ from: 3, to: 7 });
    editor.commands.setReviewMark({ reviewId: "b", tier: "issue" });
    const ids = [...editor.view.dom.querySelectorAll("[data-review-id]")].map((el) =>
      el.getAttribute("data-review-id"),
    );
    expect(new Set(ids)).toEqual(new Set(["a", "b"]));
    expect(editor.commands.unsetAllReviewMarks()).toBe(true);
    expect(editor.getHTML()).toBe("<p>abcdef</p>");
    expect(editor.commands.unsetAllReviewMarks()).toBe(true);
  });

  it("does not grow when typing at its end", () => {
    editor = makeMinimalEditor("<p>ab</p>", [ReviewMark]);
    editor.commands.setTextSelection({ from: 1, to: 3 });
    editor.commands.setReviewMark({ reviewId: "a" });
    editor.commands.setTextSelection(3);
    editor.commands.insertContent("c");
    expect(canonicalHtml(editor.getHTML())).toBe(
      canonicalHtml(`<p>${span("a", "grammar", "suggestion", SUGGESTION, "ab")}c</p>`),
    );
  });

  it("a click inside sends its id and leaves the cursor; a click elsewhere is not taken", () => {
    editor = makeMinimalEditor(`<p>plain ${span("r9", "grammar", "issue", ISSUE, "marked")}</p>`, [ReviewMark]);
    editor.commands.setTextSelection(2);
    const heard = vi.fn();
    window.addEventListener(REVIEW_MARK_CLICK_EVENT, heard);
    // From the text inside, so the id is found on the nearest ancestor.
    const inside = editor.view.dom.querySelector("[data-review-id]")!.firstChild!;
    const press = new MouseEvent("mousedown", { bubbles: true, cancelable: true });
    inside.dispatchEvent(press);
    inside.dispatchEvent(new MouseEvent("click", { bubbles: true, cancelable: true }));
    window.removeEventListener(REVIEW_MARK_CLICK_EVENT, heard);
    expect(press.defaultPrevented).toBe(true);
    expect(heard).toHaveBeenCalledTimes(1);
    expect((heard.mock.calls[0][0] as CustomEvent).detail).toEqual({ reviewId: "r9" });
    expect(editor.state.selection.from).toBe(2);

    const paragraph = editor.view.dom.querySelector("p")!;
    const elsewhere = { target: paragraph, preventDefault: vi.fn() } as unknown as PointerEvent;
    const taken = editor.view.someProp("handleDOMEvents", (handlers) => handlers.click?.(editor.view, elsewhere));
    expect(taken).toBeFalsy();
    expect(elsewhere.preventDefault).not.toHaveBeenCalled();
  });
});
