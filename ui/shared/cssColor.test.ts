import { describe, expect, it } from "vitest";
import { safeCssColor } from "./cssColor";

describe("safeCssColor", () => {
  it.each([
    ["#2D2A26", "#2D2A26"],
    ["#fff", "#fff"],
    ["  transparent ", "transparent"],
    ["rgba(59, 130, 246, 0.12)", "rgba(59, 130, 246, 0.12)"],
    ["hsl(120deg 50% 40% / 0.5)", "hsl(120deg 50% 40% / 0.5)"],
    ["red; position: fixed", null],
    ["url(http://example.invalid/x.png)", null],
    ["rgb(1, 2, 3); background: url(x)", null],
    ["expression(alert(1))", null],
    ["#12345", null],
    ["", null],
    [null, null],
  ])("%j gives %j", (input, expected) => {
    expect(safeCssColor(input)).toBe(expected);
  });
});
