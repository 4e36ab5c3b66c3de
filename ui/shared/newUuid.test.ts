import { afterEach, describe, expect, it, vi } from "vitest";
import { newUuid } from "./newUuid";

const V4 = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;

afterEach(() => vi.unstubAllGlobals());

describe("newUuid", () => {
  it("gives distinct lowercase version-4 ids", () => {
    const ids = Array.from({ length: 200 }, newUuid);
    expect(ids.filter((id) => !V4.test(id))).toEqual([]);
    expect(new Set(ids).size).toBe(200);
  });

  it.each([
    ["only random bytes", { getRandomValues: (bytes: Uint8Array) => bytes.fill(0xff) }],
    ["no crypto at all", undefined],
  ])("follows the version-4 pattern with %s", (_label, crypto) => {
    vi.stubGlobal("crypto", crypto);
    const ids = Array.from({ length: 50 }, newUuid);
    expect(ids.filter((id) => !V4.test(id))).toEqual([]);
  });
});
