import { describe, expect, it } from "vitest";
import { manuscript, perspective } from "../model/testData";
import { deletionQuestion, menuEntries } from "./menuRules";

const labels = (entries: ReturnType<typeof menuEntries>) =>
  entries.map((entry) => (entry.type === "separator" ? "—" : entry.label));
const both = { split: true, merge: true };

describe("context menu items", () => {
  const data = manuscript({ b1: { c1: ["s1", "s2"] }, b2: {} });
  data.scenes[0] = { ...data.scenes[0], word_count: 6, content: "One two three.\n\nFour five six." };
  data.scenes[1] = { ...data.scenes[1], title: "Dusk" };

  it.each([
    [
      "a scene with two pieces and a next scene",
      "scene:s1",
      "scene",
      both,
      [
        "Edit Scene...",
        "Open in Editor",
        "—",
        "Move to Chapter",
        "Assign Character",
        "Assign Place",
        "Add Perspective",
        "—",
        "Split Scene...",
        'Merge with "Dusk"',
        "—",
        "Delete Scene",
      ],
    ],
    [
      "the last scene of its chapter, with no words",
      "scene:s2",
      "scene",
      both,
      [
        "Edit Scene...",
        "Open in Editor",
        "—",
        "Move to Chapter",
        "Assign Character",
        "Assign Place",
        "Add Perspective",
        "—",
        "Delete Scene",
      ],
    ],
    [
      "a scene when neither split nor merge is offered",
      "scene:s1",
      "scene",
      { split: false, merge: false },
      [
        "Edit Scene...",
        "Open in Editor",
        "—",
        "Move to Chapter",
        "Assign Character",
        "Assign Place",
        "Add Perspective",
        "—",
        "Delete Scene",
      ],
    ],
    [
      "a chapter",
      "chapter:c1",
      "chapter",
      both,
      ["Edit Chapter...", "Add Scene", "—", "Move to Book", "—", "Delete Chapter"],
    ],
    ["a book", "book:b1", "book", both, ["Edit Book...", "Add Chapter", "—", "Delete Book"]],
    ["a character", "character:k1", "character", both, ["Edit Character...", "—", "Remove from Canvas"]],
    ["a place", "place:p1", "place", both, ["Edit Place...", "—", "Remove from Canvas"]],
  ] as const)("%s", (_name, nodeId, nodeType, offered, expected) => {
    expect(labels(menuEntries({ nodeId, nodeType }, data, offered))).toEqual(expected);
  });

  it.each([
    ["editor HTML without blank lines", "<p>One two.</p><p>Three four.</p>"],
    ["one piece around blank space", "Only piece.\n\n   \n\n"],
  ])("offers no split for %s", (_name, content) => {
    const one = manuscript({ b1: { c1: ["s1"] } });
    one.scenes[0] = { ...one.scenes[0], word_count: 4, content };
    expect(labels(menuEntries({ nodeId: "scene:s1", nodeType: "scene" }, one, both))).not.toContain("Split Scene...");
  });

  it("offers no perspective when no book has a chapter", () => {
    const bare = manuscript({ b1: {} });
    bare.scenes.push({ ...manuscript({ x: { y: ["s9"] } }).scenes[0] });
    expect(labels(menuEntries({ nodeId: "scene:s9", nodeType: "scene" }, bare, both))).not.toContain("Add Perspective");
  });
});

describe("deleting asks first only where something of substance goes", () => {
  const data = manuscript({ b1: { c1: ["s1", "s2"], c2: [] }, b2: {} });
  data.scenes[0] = { ...data.scenes[0], title: "Dawn", word_count: 12, content: "<p>twelve words</p>" };
  data.perspectives.push(perspective("v1", "s2", "b2", "c2"));
  it.each([
    ["book:b1", /book “Book b1” with 2 chapters and 2 scenes/],
    ["chapter:c1", /chapter “Chapter c1” with 2 scenes/],
    ["scene:s1", /scene “Dawn” with 12 words of text/],
    ["scene:s2", /scene “Scene s2” with 1 perspective/],
    ["book:b2", null],
    ["chapter:c2", null],
  ])("%s", (nodeId, expected) => {
    const question = deletionQuestion(data, [nodeId]);
    if (expected === null) expect(question).toBeNull();
    else expect(question?.message).toMatch(expected);
  });

  it("an empty scene goes at once", () => {
    const bare = manuscript({ b1: { c1: ["s1"] } });
    expect(deletionQuestion(bare, ["scene:s1", "note:n1"])).toBeNull();
  });
});
