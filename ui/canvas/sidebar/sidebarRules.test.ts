import { describe, expect, it } from "vitest";
import { character, manuscript, place } from "../model/testData";
import { filterTree, firstCreateStep, markerFor, reorderedScenes, searchResults } from "./sidebarRules";

function titled(layout: Parameters<typeof manuscript>[0], titles: Record<string, string>) {
  const data = manuscript(layout);
  for (const record of [...data.books, ...data.chapters, ...data.scenes]) {
    if (titles[record.id]) record.title = titles[record.id];
  }
  return data;
}

/** The shown rows as one line: book(+ when forced open)[chapters...] with scenes inside braces. */
function render(rows: ReturnType<typeof filterTree>): string {
  return rows
    .map(
      (row) =>
        `${row.book.id}${row.forced ? "+" : ""}[${row.chapters.map((c) => `${c.chapter.id}${c.forced ? "+" : ""}{${c.scenes.map((s) => s.id).join(",")}}`).join(" ")}]`,
    )
    .join(" ");
}

describe("Story Tree filter", () => {
  const data = titled(
    { b1: { c1: ["s1", "s2"], c2: ["s3"] }, b2: { c3: [] } },
    { s2: "The River Crossing", c3: "Riverside", b2: "Book Two", s3: "Mill" },
  );
  it.each([
    ["", "b1[c1{s1,s2} c2{s3}] b2[c3{}]"],
    ["   ", "b1[c1{s1,s2} c2{s3}] b2[c3{}]"],
    ["river", "b1+[c1+{s2}] b2+[c3{}]"],
    // Trimmed like the Search panel.
    ["  river ", "b1+[c1+{s2}] b2+[c3{}]"],
    ["RIVER", "b1+[c1+{s2}] b2+[c3{}]"],
    ["two", "b2[]"],
    ["zebra", ""],
  ])("%j shows %s", (search, expected) => {
    expect(render(filterTree(data, search))).toBe(expected);
  });

  it("lists books, chapters and scenes by sequence, not data order", () => {
    const shuffled = manuscript({ b1: { c1: ["a", "b", "c"] } });
    shuffled.scenes[0].sequence = 3;
    expect(filterTree(shuffled, "")[0].chapters[0].scenes.map((scene) => scene.id)).toEqual(["b", "c", "a"]);
  });
});

describe("Story Tree reorder", () => {
  const order = ["a", "b", "c"];
  it.each([
    // Drop c on the upper half of a: c, a, b.
    ["c", markerFor(order, "a", true), ["c", "a", "b"]],
    ["a", markerFor(order, "c", false), ["b", "c", "a"]],
    ["a", markerFor(order, "b", false), ["b", "a", "c"]],
    ["b", null, ["a", "c", "b"]],
    // In place: the upper half of itself, the lower half of the one before, the upper half of the next.
    ["b", markerFor(order, "b", true), null],
    ["b", markerFor(order, "a", false), null],
    ["b", markerFor(order, "c", true), null],
    ["c", null, null],
  ])("dragging %s before %j gives %j", (dragged, before, expected) => {
    expect(reorderedScenes(order, dragged, before)).toEqual(expected);
  });
});

describe("Search panel", () => {
  it("finds every kind containing the trimmed text, kind by kind in data order", () => {
    const data = titled({ b1: { c1: ["s1"] } }, { b1: "Storm Book", c1: "After the storm", s1: "Stormy night" });
    data.characters.push(character("k1", "Stormborn", { role: "antagonist" }), character("k2", "Calm"));
    data.places.push(place("p1", "Storm Keep", { atmosphere: "grim" }));
    const results = searchResults(data, "  STORM ");
    expect(results?.map((result) => `${result.kind}:${result.id}:${result.detail ?? "-"}`)).toEqual([
      "book:b1:-",
      "chapter:c1:Storm Book",
      "scene:s1:After the storm",
      "character:k1:antagonist",
      "place:p1:grim",
    ]);
    expect(searchResults(data, "  ")).toBeNull();
    expect(searchResults(data, "nothing")).toEqual([]);
  });
});

describe("Create panel steps", () => {
  it.each([
    [
      "one book and two chapters: chapter",
      { b1: { c1: [], c2: [] } },
      "chapters",
      { step: "inline-create", kind: "chapters", parentId: "b1" },
    ],
    ["one book and two chapters: scene", { b1: { c1: [], c2: [] } }, "scenes", { step: "pick-chapter" }],
    ["two books: chapter", { b1: { c1: [] }, b2: {} }, "chapters", { step: "pick-book" }],
    [
      "one chapter: scene",
      { b1: {}, b2: { c9: [] } },
      "scenes",
      { step: "inline-create", kind: "scenes", parentId: "c9" },
    ],
    ["book", {}, "books", { step: "inline-create", kind: "books" }],
  ] as const)("%s", (_name, layout, kind, expected) => {
    expect(firstCreateStep(kind, manuscript(layout as Parameters<typeof manuscript>[0]))).toEqual(expected);
  });
});
