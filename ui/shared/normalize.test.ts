import { afterEach, describe, expect, it, vi } from "vitest";
import {
  finiteNumber,
  flag,
  hasOwnField,
  numberFromText,
  oneOf,
  ownField,
  parseJson,
  readStoredText,
  record,
  storeText,
  stringList,
  text,
  type NumberRange,
} from "./normalize";

describe("finiteNumber", () => {
  it.each<[unknown, NumberRange, number | null]>([
    [12, {}, 12],
    [-3.5, {}, -3.5],
    [0, { min: 0 }, 0],
    [Number.NaN, {}, null],
    [Number.POSITIVE_INFINITY, {}, null],
    [Number.NEGATIVE_INFINITY, { max: 10 }, null],
    ["12", {}, null],
    [null, {}, null],
    [undefined, {}, null],
    [true, {}, null],
    [{ valueOf: () => 3 }, {}, null],
    [-1, { min: 0 }, null],
    [1e12, { max: 1e6 }, null],
    [1e6, { max: 1e6 }, 1e6],
    [2.5, { integer: true }, null],
    [2 ** 53, { integer: true }, null],
    [42, { integer: true, min: 0 }, 42],
  ])("%j within %j gives %j", (value, range, expected) => {
    expect(finiteNumber(value, null, range)).toBe(expected);
  });
});

describe("numberFromText", () => {
  it.each<[unknown, number | null]>([
    ["8", 8],
    ["8px", 8],
    [" 1.5", 1.5],
    ["px", null],
    ["", null],
    ["Infinity", null],
    ["NaN", null],
    [7, 7],
    [Number.NaN, null],
    [null, null],
    [["8"], null],
  ])("%j gives %j", (value, expected) => {
    expect(numberFromText(value, null)).toBe(expected);
  });

  it("applies the range to the parsed number", () => {
    expect(numberFromText("500", -1, { max: 100 })).toBe(-1);
  });
});

describe("scalar readers", () => {
  it.each<[string, unknown, unknown]>([
    ["text of a string", text("a", "d"), "a"],
    ["text of an empty string", text("", "d"), ""],
    ["text of a number", text(5, "d"), "d"],
    ["text of null", text(null, null), null],
    ["flag of true", flag(true, null), true],
    ["flag of false", flag(false, true), false],
    ["flag of 1", flag(1, false), false],
    ['flag of "true"', flag("true", null), null],
    ["oneOf a listed name", oneOf("top", ["top", "bottom"], "center"), "top"],
    ["oneOf an unlisted name", oneOf("middle", ["top", "bottom"], "center"), "center"],
    ["oneOf a prototype name", oneOf("toString", ["top"], "center"), "center"],
    ["oneOf a number", oneOf(1, ["top"], "center"), "center"],
  ])("%s", (_label, actual, expected) => {
    expect(actual).toBe(expected);
  });
});

describe("structured readers", () => {
  it.each<[unknown, string[]]>([
    [
      ["a", "b"],
      ["a", "b"],
    ],
    [
      ["a", 1, null, "c", { x: 1 }],
      ["a", "c"],
    ],
    ["a,b", []],
    [{ 0: "a", length: 1 }, []],
    [null, []],
  ])("stringList(%j) is %j", (value, expected) => {
    expect(stringList(value)).toEqual(expected);
  });

  it.each<[unknown, boolean]>([
    [{}, true],
    [{ a: 1 }, true],
    [[], false],
    [null, false],
    ["{}", false],
    [3, false],
  ])("record(%j) is an object: %j", (value, isObject) => {
    expect(record(value) !== null).toBe(isObject);
  });

  it("reads only own fields", () => {
    const parsed = parseJson('{"html": "<p>x</p>", "__proto__": {"polluted": true}}');
    expect(ownField(parsed, "html")).toBe("<p>x</p>");
    expect(ownField(parsed, "constructor")).toBeUndefined();
    expect(ownField(parsed, "toString")).toBeUndefined();
    expect(ownField(parsed, "polluted")).toBeUndefined();
    expect(hasOwnField(parsed, "html")).toBe(true);
    expect(hasOwnField(parsed, "constructor")).toBe(false);
    expect(hasOwnField(["html"], "0")).toBe(false);
    expect(({} as Record<string, unknown>).polluted).toBeUndefined();
  });

  it.each<[unknown, unknown]>([
    ['{"a": 1}', { a: 1 }],
    ["[1, 2]", [1, 2]],
    ['"text"', "text"],
    ["{broken", undefined],
    ["", undefined],
    [null, undefined],
    [42, undefined],
  ])("parseJson(%j) is %j", (value, expected) => {
    expect(parseJson(value)).toEqual(expected);
  });
});

describe("local storage", () => {
  afterEach(() => {
    vi.restoreAllMocks();
    window.localStorage.clear();
  });

  it("stores and reads back a text; an absent key reads as null", () => {
    expect(storeText("quorvel:test", "kept")).toBe(true);
    expect(readStoredText("quorvel:test")).toBe("kept");
    expect(readStoredText("quorvel:absent")).toBeNull();
  });

  it("answers null and false when storage refuses", () => {
    vi.spyOn(Storage.prototype, "getItem").mockImplementation(() => {
      throw new Error("SecurityError");
    });
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new Error("QuotaExceededError");
    });
    expect(readStoredText("quorvel:test")).toBeNull();
    expect(storeText("quorvel:test", "lost")).toBe(false);
  });
});
