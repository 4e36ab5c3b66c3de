import { afterEach, describe, expect, it, vi } from "vitest";
import { RASTERIZE_TIMEOUT_MS, rasterizeSvg, readPictureBytes, sizedSvg, urlToDataUri } from "./images";

afterEach(() => {
  vi.unstubAllGlobals();
  vi.useRealTimers();
});

describe("urlToDataUri", () => {
  const ASSET = "asset://localhost/%2Fdata%2Fuploads%2Fp%2Fa.png";

  it.each([
    ["a data address", "data:image/png;base64,AAAA"],
    ["a web address", "https://remote.example/x.png"],
    ["a file address", "file:///etc/passwd"],
    ["a relative address", "../x.png"],
  ])("returns %s unchanged without fetching it", async (_label, address) => {
    const fetchSpy = vi.fn();
    vi.stubGlobal("fetch", fetchSpy);
    await expect(urlToDataUri(address)).resolves.toBe(address);
    expect(fetchSpy).not.toHaveBeenCalled();
  });

  it.each([
    ["with its content type", { "content-type": "image/jpeg" }, "data:image/jpeg;base64,AQL/"],
    ["as PNG when the answer has no type", {}, "data:image/png;base64,AQL/"],
  ])("inlines an uploaded picture %s", async (_label, headers, expected) => {
    vi.stubGlobal(
      "fetch",
      vi.fn(async () => new Response(new Uint8Array([1, 2, 255]), { headers })),
    );
    await expect(urlToDataUri(ASSET)).resolves.toBe(expected);
  });

  it.each([
    ["an unsuccessful answer", async () => new Response("missing", { status: 404 })],
    ["a failed fetch", async () => Promise.reject(new TypeError("network"))],
  ])("keeps the address after %s", async (_label, answer) => {
    vi.stubGlobal("fetch", vi.fn(answer));
    await expect(urlToDataUri(ASSET)).resolves.toBe(ASSET);
  });
});

describe("readPictureBytes", () => {
  const ASSET = "asset://localhost/%2Fdata%2Fuploads%2Fp%2Fa.png";
  const bytesOf = async (address: string) => {
    const bytes = await readPictureBytes(address);
    return bytes && Array.from(bytes);
  };

  it.each([
    ["a base64 data address", "data:image/png;base64,AQL/", [1, 2, 255]],
    ["one with parameters", "data:image/gif;name=a.gif;base64,R0lG", [0x47, 0x49, 0x46]],
    ["one not in base64", "data:image/png,AQL/", null],
    ["one that is no base64", "data:image/png;base64,A!B=", null],
    ["a web address", "https://remote.example/x.png", null],
    ["a file address", "file:///etc/passwd", null],
    ["a relative address", "../x.png", null],
  ])("reads %s without fetching it", async (_label, address, expected) => {
    const fetchSpy = vi.fn();
    vi.stubGlobal("fetch", fetchSpy);
    await expect(bytesOf(address)).resolves.toEqual(expected);
    expect(fetchSpy).not.toHaveBeenCalled();
  });

  it.each([
    ["an uploaded picture", async () => new Response(new Uint8Array([7, 8, 9])), [7, 8, 9]],
    ["an unsuccessful answer", async () => new Response("missing", { status: 404 }), null],
    ["a failed fetch", async () => Promise.reject(new TypeError("network")), null],
  ])("answers %s", async (_label, answer, expected) => {
    const fetchSpy = vi.fn(answer);
    vi.stubGlobal("fetch", fetchSpy);
    await expect(bytesOf(ASSET)).resolves.toEqual(expected);
    expect(fetchSpy).toHaveBeenCalledWith(ASSET);
  });
});

describe("rasterizeSvg", () => {
  it.each([
    [
      "sets the width, adds a height and paints currentColor",
      '<svg xmlns="x" width="100%" viewBox="0 0 1 1"><path stroke="currentColor" fill="currentColor"/></svg>',
      '<svg height="45" xmlns="x" width="300" viewBox="0 0 1 1"><path stroke="#3a3a3a" fill="#3a3a3a"/></svg>',
    ],
    ["keeps a height of its own", '<svg width="100%" height="9"></svg>', '<svg width="300" height="9"></svg>'],
  ])("%s", (_label, svg, sized) => {
    expect(sizedSvg(svg, 300, 45)).toBe(sized);
  });

  it("gives up on a drawing that never loads, releasing its address", async () => {
    vi.useFakeTimers();
    const revoke = vi.fn();
    vi.stubGlobal("URL", Object.assign(URL, { createObjectURL: () => "blob:drawing", revokeObjectURL: revoke }));
    const result = rasterizeSvg('<svg width="100%"></svg>');
    await vi.advanceTimersByTimeAsync(RASTERIZE_TIMEOUT_MS);
    await expect(result).resolves.toBe("");
    expect(revoke).toHaveBeenCalledWith("blob:drawing");
  });
});
