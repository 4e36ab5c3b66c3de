import { describe, expect, it } from "vitest";
import { BOOK_COLORS, buildColorMap, chapterShade } from "./colors";
import { book, chapter, emptyData, manuscript, perspective } from "./testData";

describe("chapterShade", () => {
  it.each([
    ["#3A7CA5", 3, ["#2f6587", "#3d82ad", "#589bc4"]],
    ["#3A7CA5", 2, ["#2f6587", "#589bc4"]],
    ["#C17F3E", 3, ["#a26b34", "#c38446", "#d09e6c"]],
    ["#3A7CA5", 1, ["#3A7CA5"]],
  ] as const)("%s over %i chapters", (color, count, expected) => {
    expect(Array.from({ length: count }, (_, index) => chapterShade(color, index, count))).toEqual(expected);
  });

  it("keeps lightness inside 15 to 85", () => {
    expect(chapterShade("#000000", 0, 2)).toBe("#262626");
    expect(chapterShade("#ffffff", 1, 2)).toBe("#d9d9d9");
  });
});

describe("buildColorMap", () => {
  it("gives books the palette in sequence order, wrapping after eight", () => {
    const layout: Record<string, Record<string, string[]>> = {};
    for (let index = 0; index < 9; index += 1) layout[`b${index}`] = { [`c${index}`]: [`s${index}`] };
    const map = buildColorMap(manuscript(layout));
    expect(map.get("s0")?.bookColor).toBe(BOOK_COLORS[0]);
    expect(map.get("s1")?.bookColor).toBe(BOOK_COLORS[1]);
    expect(map.get("s8")?.bookColor).toBe("#3A7CA5");
    expect(map.get("s0")?.chapterColor).toBe("#3A7CA5");
  });

  it("orders books by sequence, not by list order, and shades chapters in their book", () => {
    const data = manuscript({ b1: { c1: ["s1"], c2: ["s2"], c3: ["s3"] }, b2: { c4: ["s4"] } });
    data.books[0].sequence = 5;
    const map = buildColorMap(data);
    expect(map.get("s4")?.bookColor).toBe("#3A7CA5");
    expect(map.get("s1")?.bookColor).toBe("#C17F3E");
    expect([map.get("s1")?.chapterColor, map.get("s3")?.chapterColor]).toEqual(["#a26b34", "#d09e6c"]);
  });

  it("takes titles from the record, then the book, then a fallback; perspectives use their own entry", () => {
    const data = emptyData();
    data.books.push(book("b1", 0, ""));
    data.chapters.push(chapter("c1", "b1", 0, ""));
    data.scenes.push({ ...manuscript({ x: { y: ["s1"] } }).scenes[0], chapter_id: "c1", book_title: null });
    data.perspectives.push(perspective("p1", "s1", "b1", "c1", { book_title: "", chapter_title: "Told by Ann" }));
    const map = buildColorMap(data);
    expect(map.get("s1")).toMatchObject({ bookTitle: "Untitled Book", chapterTitle: "Untitled Chapter" });
    expect(map.get("perspective:p1")).toMatchObject({
      bookTitle: "Untitled Book",
      chapterTitle: "Told by Ann",
      bookColor: "#3A7CA5",
    });
  });

  it("skips scenes whose chapter is unknown", () => {
    const data = manuscript({ b1: { c1: ["s1"] } });
    data.scenes[0].chapter_id = "gone";
    expect(buildColorMap(data).has("s1")).toBe(false);
  });
});
