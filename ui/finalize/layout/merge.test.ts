import { describe, expect, it } from "vitest";
import { DEFAULT_LAYOUT, mergeLayoutWithDefaults } from "./index";

const defaults = { ...DEFAULT_LAYOUT } as Record<string, unknown>;
const with_ = (members: Record<string, unknown>) => ({ ...defaults, ...members });

describe("mergeLayoutWithDefaults", () => {
  it.each<[string, unknown, Record<string, unknown>]>([
    ["an empty object gives the defaults", {}, defaults],
    ["null gives the defaults", null, defaults],
    ["an array gives the defaults", [1, 2], defaults],
    ["a text gives the defaults", "fontSize", defaults],
    [
      "stored members overlay their defaults",
      { fontSize: 12, fontFamily: "Lora", showDropCap: true },
      with_({ fontSize: 12, fontFamily: "Lora", showDropCap: true }),
    ],
    ["legacy separator asterisks", { sectionSeparator: "asterisks" }, with_({ sectionSeparator: "asterism" })],
    ["legacy separator line", { sectionSeparator: "line" }, with_({ sectionSeparator: "simple-line" })],
    [
      "other separator ids are kept, unknown ones too",
      { sectionSeparator: "sparkles" },
      with_({ sectionSeparator: "sparkles" }),
    ],
    [
      "a stored list replaces the default whole",
      { frontMatterOrder: ["toc", "title-page", "cover"] },
      with_({ frontMatterOrder: ["toc", "title-page", "cover"] }),
    ],
    ["an empty list is kept", { backMatterOrder: [] }, with_({ backMatterOrder: [] })],
    ["empty texts are kept", { fontFamily: "", authorName: "" }, with_({ fontFamily: "", authorName: "" })],
    ["a null cover stays null", { coverImageUrl: null }, with_({ coverImageUrl: null })],
    [
      "our own image references are kept",
      { coverImageUrl: "asset://localhost/%2Fdata%2Fc.png", sectionSeparatorImageUrl: "data:image/png;base64,AAAA" },
      with_({
        coverImageUrl: "asset://localhost/%2Fdata%2Fc.png",
        sectionSeparatorImageUrl: "data:image/png;base64,AAAA",
      }),
    ],
    [
      "other addresses are dropped",
      {
        coverImageUrl: "https://example.invalid/c.png",
        chapterHeaderOrnamentImageUrl: "javascript:alert(1)",
        sectionSeparatorImageUrl: "file:///etc/passwd",
      },
      defaults,
    ],
    ["an image reference of another type", { coverImageUrl: 7, sectionSeparatorImageUrl: {} }, defaults],
    [
      "values outside the designer's limits survive",
      { pageWidth: 30, fontSize: 72, lineHeight: 4, dropCapLines: 9, marginTop: 5 },
      with_({ pageWidth: 30, fontSize: 72, lineHeight: 4, dropCapLines: 9, marginTop: 5 }),
    ],
    [
      "unknown texts survive",
      { textAlign: "center", paperColor: "ivory", chapterStart: "left" },
      with_({ textAlign: "center", paperColor: "ivory", chapterStart: "left" }),
    ],
    [
      "members of another type take their default",
      {
        fontSize: "12",
        showPageNumbers: "yes",
        fontFamily: 3,
        frontMatterOrder: "toc",
        matterOutputFlags: [],
        chapterOverrides: "none",
        textAlign: null,
      },
      defaults,
    ],
    ["a list holding anything but ids", { frontMatterOrder: ["toc", 3] }, defaults],
    [
      "numbers that are not finite",
      { fontSize: Number.NaN, marginTop: Number.POSITIVE_INFINITY, dropCapLines: -Infinity },
      defaults,
    ],
    [
      "negative lengths",
      { marginInner: -0.5, bindingGutter: -1, sectionSeparatorSpacing: -0.1, calloutPadding: -4 },
      defaults,
    ],
    [
      "a zero length that is not a size is kept",
      { marginTop: 0, chapterHeaderSpaceTop: 0 },
      with_({ marginTop: 0, chapterHeaderSpaceTop: 0 }),
    ],
    [
      "page sizes, font sizes and line heights of 0",
      {
        pageWidth: 0,
        pageHeight: 0,
        fontSize: 0,
        lineHeight: 0,
        chapterHeaderFontSize: 0,
        pageNumberFontSize: 0,
        runningHeaderFontSize: 0,
      },
      defaults,
    ],
    [
      "absurd page sizes, font sizes and line heights",
      { pageWidth: 1e9, pageHeight: 101, fontSize: 5000, lineHeight: 21, chapterHeaderFontSize: 1e300 },
      defaults,
    ],
    ["negative sizes", { pageHeight: -9, fontSize: -11 }, defaults],
    [
      "flags keep texts only, overrides objects only",
      {
        matterOutputFlags: { toc: "print-only", cover: "sometimes", dedication: 1 },
        chapterOverrides: { c1: { hidePageNumbers: true }, c2: true, c3: null },
      },
      with_({
        matterOutputFlags: { toc: "print-only", cover: "sometimes" },
        chapterOverrides: { c1: { hidePageNumbers: true } },
      }),
    ],
    [
      "members this version does not know ride along",
      { futureMember: { a: 1 }, note: "x" },
      with_({ futureMember: { a: 1 }, note: "x" }),
    ],
  ])("%s", (_name, stored, expected) => {
    expect(mergeLayoutWithDefaults(stored)).toEqual(expected);
  });

  it("keeps the members in the default order, unknown ones after", () => {
    const merged = mergeLayoutWithDefaults({ zeta: 1, fontSize: 12, pageWidth: 5 });
    expect(Object.keys(merged)).toEqual([...Object.keys(DEFAULT_LAYOUT), "zeta"]);
  });

  it("gives what it merged the same result again", () => {
    const once = mergeLayoutWithDefaults({ sectionSeparator: "line", fontSize: -1, extra: true });
    expect(mergeLayoutWithDefaults(JSON.parse(JSON.stringify(once)))).toEqual(once);
  });

  it("never lets a stored member replace the object's prototype", () => {
    const merged = mergeLayoutWithDefaults(JSON.parse('{"__proto__": {"polluted": true}, "fontSize": 12}'));
    expect(Object.getPrototypeOf(merged)).toBe(Object.prototype);
    expect((merged as Record<string, unknown>).polluted).toBeUndefined();
    expect(({} as Record<string, unknown>).polluted).toBeUndefined();
    const flags = mergeLayoutWithDefaults(JSON.parse('{"matterOutputFlags": {"__proto__": "x"}}')).matterOutputFlags;
    expect(Object.getPrototypeOf(flags)).toBe(Object.prototype);
  });
});
