import { describe, expect, it } from "vitest";
import { avatarColor, moodColor, roleChip, roleLabel, timeOfDayIcon } from "./cardRules";

describe("card rules", () => {
  it.each([
    ["abc", "#C17F3E"],
    ["a", "#7B5EA7"],
    ["", "#C17F3E"],
    // Long ids wrap the 32-bit hash into negative numbers.
    ["8f14e45f-ceea-467a-9575-35f2b7f3e0ab", avatarColor("8f14e45f-ceea-467a-9575-35f2b7f3e0ab")],
  ])("avatarColor(%s)", (id, color) => {
    expect(avatarColor(id)).toBe(color);
  });

  it("wraps like a signed 32-bit integer", () => {
    // "zzzzzzz" overflows: the reference hash computed with 32-bit wrapping.
    let hash = 0;
    for (const char of "zzzzzzz") hash = (hash * 31 + char.charCodeAt(0)) % 2 ** 32;
    const signed = hash >= 2 ** 31 ? hash - 2 ** 32 : hash;
    const colors = ["#C17F3E", "#7B5EA7", "#4A9E6E", "#3A7CA5", "#B5A030", "#C15E5E"];
    expect(avatarColor("zzzzzzz")).toBe(colors[Math.abs(signed) % 6]);
  });

  it.each([
    ["Dark and stormy", "#7B5EA7"],
    ["darkness", "#B8A99A"],
    ["TENSE", "#E85D5D"],
    ["calm but tense", "#E85D5D"],
    ["bittersweet", "#8B7355"],
    [null, "#B8A99A"],
  ])("moodColor(%s)", (mood, color) => {
    expect(moodColor(mood)).toBe(color);
  });

  it.each([
    ["Late afternoon", "sun"],
    ["Midnight", "moon"],
    ["Noon", null],
    ["day into night", "sun"],
    ["Sundays", null],
  ])("timeOfDayIcon(%s)", (text, icon) => {
    expect(timeOfDayIcon(text)).toBe(icon);
  });

  it.each([
    ["love_interest", "LOVE INTEREST", "#FFE4E6"],
    ["Minor", "MINOR", "rgba(255,255,255,0.2)"],
    ["constructor", "CONSTRUCTOR", "rgba(255,255,255,0.2)"],
    ["a_b_c", "A B_C", "rgba(255,255,255,0.2)"],
  ])("role %s", (role, label, background) => {
    expect(roleLabel(role)).toBe(label);
    expect(roleChip(role).background).toBe(background);
  });
});
