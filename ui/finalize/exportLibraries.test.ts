import { describe, expect, it } from "vitest";
import { unwrapEpubBuilder, unwrapPackageTemplate } from "./exportLibraries";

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

describe("unwrapPackageTemplate", () => {
  const optionsDefaults = (version: number) => ({ contentOPF: `<package version="${version}"/>` });

  it.each([
    ["the namespace itself", { optionsDefaults }],
    ["a namespace with a default", { default: { optionsDefaults } }],
  ])("finds the EPUB 3 template in %s", (_label, loaded) => {
    expect(unwrapPackageTemplate(loaded)).toBe('<package version="3"/>');
  });

  it.each([[null], [{}], [{ optionsDefaults: () => ({}) }]])("gives no template for %j", (loaded) => {
    expect(unwrapPackageTemplate(loaded)).toBe("");
  });
});
