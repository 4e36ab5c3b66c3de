import { describe, expect, it } from "vitest";
import { unwrapEpubBuilder } from "./exportLibraries";

const builder = async () => new Blob();

describe("unwrapEpubBuilder", () => {
  it.each([
    ["the function itself", builder],
    ["a namespace with a default", { default: builder }],
    ["a namespace around a CommonJS default", { default: { default: builder } }],
  ])("finds the builder in %s", (_label, loaded) => {
    expect(unwrapEpubBuilder(loaded)).toBe(builder);
  });

  it.each([[null], [{}], [{ default: 42 }]])("refuses %j with a clear error", (loaded) => {
    expect(() => unwrapEpubBuilder(loaded)).toThrow("The EPUB builder could not be loaded");
  });
});
