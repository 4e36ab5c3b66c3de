import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { CloseChoice } from "../api/closeQuestion";
import { FLUSH_TIMED_OUT_TEXT } from "../api/pageSaves";
import { createSaveLane } from "../api/saveLane";
import { CloseQuestion } from "./CloseQuestion";

const LOCKED = "error returned from database: (code: 5) database is locked";

afterEach(() => vi.useRealTimers());

/** What the window shell does at close: flush, and when that fails ask. */
async function closeWindow(): Promise<{ stored: boolean; choice: Promise<CloseChoice> | null }> {
  let stored = false;
  await act(async () => {
    stored = await window.__quorvelFlushPendingSaves!(3000);
  });
  if (stored) return { stored, choice: null };
  let choice: Promise<CloseChoice> | null = null;
  act(() => {
    choice = window.__quorvelAskBeforeClose!();
  });
  return { stored, choice };
}

describe("the question at close", () => {
  it("says why the text could not be saved and hands each choice to the window", async () => {
    render(<CloseQuestion />);
    let fail = true;
    const lane = createSaveLane<string>({
      send: () => (fail ? Promise.reject(LOCKED) : Promise.resolve()),
    });
    lane.push("scene:s1", "<p>last words</p>");
    await act(async () => undefined);
    expect(screen.queryByRole("dialog")).toBeNull();

    const first = await closeWindow();
    expect(first.stored).toBe(false);
    const dialog = screen.getByRole("dialog");
    expect(dialog.textContent).toContain("The text could not be saved");
    expect(dialog.textContent).toContain(`Reason: ${LOCKED}.`);

    fireEvent.click(screen.getByRole("button", { name: "Try again" }));
    await expect(first.choice).resolves.toBe("retry");
    expect(screen.queryByRole("dialog")).toBeNull();

    const second = await closeWindow();
    fireEvent.click(screen.getByRole("button", { name: "Close anyway" }));
    await expect(second.choice).resolves.toBe("close");
    expect(screen.queryByRole("dialog")).toBeNull();

    fail = false;
    expect((await closeWindow()).stored).toBe(true);
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it("says that the time ran out when no save answered in time", async () => {
    vi.useFakeTimers();
    render(<CloseQuestion />);
    let answer: () => void = () => undefined;
    const lane = createSaveLane<string>({ send: () => new Promise<void>((resolve) => (answer = resolve)) });
    lane.push("scene:s2", "<p>slow</p>");
    let stored: boolean | undefined;
    const flushing = window.__quorvelFlushPendingSaves!(3000).then((value) => (stored = value));
    await act(async () => {
      await vi.advanceTimersByTimeAsync(3000);
      await flushing;
    });
    expect(stored).toBe(false);
    let choice: Promise<CloseChoice> | null = null;
    act(() => {
      choice = window.__quorvelAskBeforeClose!();
    });
    expect(screen.getByRole("dialog").textContent).toContain(`Reason: ${FLUSH_TIMED_OUT_TEXT}.`);
    fireEvent.click(screen.getByRole("button", { name: "Close anyway" }));
    await expect(choice).resolves.toBe("close");
    answer();
  });
});
