import { afterAll, beforeAll, describe, expect, it, vi } from "vitest";
import { warmCanvas } from "./warmCanvas";

const saved = globalThis.ResizeObserver;
beforeAll(() => {
  globalThis.ResizeObserver ??= class {
    observe() {}
    unobserve() {}
    disconnect() {}
  } as unknown as typeof ResizeObserver;
});
afterAll(() => {
  globalThis.ResizeObserver = saved;
});

describe("warmCanvas", () => {
  it("leaves nothing in the page, and its cards draw without an error", () => {
    const errors = vi.spyOn(console, "error").mockImplementation(() => undefined);
    const before = document.body.innerHTML;
    warmCanvas();
    expect(document.body.innerHTML).toBe(before);
    expect(document.querySelector(".react-flow")).toBeNull();
    expect(errors).not.toHaveBeenCalled();
    errors.mockRestore();
  });
});
