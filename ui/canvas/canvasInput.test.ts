import { describe, expect, it } from "vitest";
import {
  readCreateDrop,
  readDisplaySettingsText,
  readEntityDrop,
  readFrameUpdate,
  readNoteUpdate,
} from "./canvasInput";
import { character, manuscript, place } from "./model/testData";
import { chosenKey, FRAME_COLORS, framePalette, NOTE_COLORS, notePalette } from "./palettes";

const notes = new Set(["n1"]);
const frames = new Set(["f1"]);

describe("note and frame event details", () => {
  it.each([
    ["content", { noteId: "n1", content: "<p>x</p>" }, { noteId: "n1", fields: { content: "<p>x</p>" } }],
    ["colour", { noteId: "n1", color: "sky" }, { noteId: "n1", fields: { color: "sky" } }],
    ["unknown colour dropped", { noteId: "n1", color: "blue", content: "" }, { noteId: "n1", fields: { content: "" } }],
    [
      "other fields dropped",
      { noteId: "n1", title: "x", project_id: "p2", content: "a" },
      { noteId: "n1", fields: { content: "a" } },
    ],
    ["nothing left", { noteId: "n1", color: "constructor" }, null],
    ["unknown note", { noteId: "n2", content: "a" }, null],
    ["no id", { content: "a" }, null],
    ["content not text", { noteId: "n1", content: 5 }, null],
    ["not an object", "n1", null],
  ])("note: %s", (_name, detail, expected) => {
    expect(readNoteUpdate(detail, notes)).toEqual(expected);
  });

  it.each([
    ["title", { frameId: "f1", title: "Act I" }, { frameId: "f1", fields: { title: "Act I" } }],
    ["colour", { frameId: "f1", color: "gold" }, { frameId: "f1", fields: { color: "gold" } }],
    ["note colour refused", { frameId: "f1", color: "yellow" }, null],
    ["inherited key refused", { frameId: "f1", color: "__proto__" }, null],
    ["unknown frame", { frameId: "f9", title: "x" }, null],
  ])("frame: %s", (_name, detail, expected) => {
    expect(readFrameUpdate(detail, frames)).toEqual(expected);
  });
});

describe("drag data", () => {
  it.each([
    ["note", { createType: "note", color: "rose" }, { createType: "note", color: "rose" }],
    ["note of unknown colour", { createType: "note", color: "toString" }, { createType: "note", color: "yellow" }],
    ["frame", { createType: "frame", width: 900, height: 600 }, { createType: "frame", width: 900, height: 600 }],
    [
      "frame sizes out of range",
      { createType: "frame", width: 149, height: 5001 },
      { createType: "frame", width: 600, height: 400 },
    ],
    [
      "frame sizes not numbers",
      { createType: "frame", width: "900", height: null },
      { createType: "frame", width: 600, height: 400 },
    ],
    [
      "frame at the bounds",
      { createType: "frame", width: 150, height: 5000 },
      { createType: "frame", width: 150, height: 5000 },
    ],
    ["other type", { createType: "scene" }, null],
  ])("create drop: %s", (_name, payload, expected) => {
    expect(readCreateDrop(JSON.stringify(payload))).toEqual(expected);
  });

  it("refuses create text that is not JSON", () => {
    expect(readCreateDrop("{note")).toBeNull();
  });

  const data = { ...manuscript({}), characters: [character("c1")], places: [place("p1")] };
  it.each([
    ["character", { entityType: "character", entityId: "c1" }, { entityType: "character", entityId: "c1" }],
    ["place", { entityType: "place", entityId: "p1" }, { entityType: "place", entityId: "p1" }],
    ["unknown character", { entityType: "character", entityId: "p1" }, null],
    ["scene row", { entityType: "scene", entityId: "c1" }, null],
    ["id not text", { entityType: "place", entityId: 1 }, null],
  ])("entity drop: %s", (_name, payload, expected) => {
    expect(readEntityDrop(JSON.stringify(payload), data)).toEqual(expected);
  });
});

describe("display settings", () => {
  it.each([
    [null, { fontScale: 1, edgeScale: 1 }],
    ["not json", { fontScale: 1, edgeScale: 1 }],
    [JSON.stringify({ fontScale: 1.5 }), { fontScale: 1.5, edgeScale: 1 }],
    [JSON.stringify({ fontScale: 0.2, edgeScale: 4 }), { fontScale: 1, edgeScale: 4 }],
    [JSON.stringify({ fontScale: "2", edgeScale: null }), { fontScale: 1, edgeScale: 1 }],
    ['{"fontScale":1e999,"edgeScale":0.25}', { fontScale: 1, edgeScale: 0.25 }],
  ])("%s", (text, expected) => {
    expect(readDisplaySettingsText(text)).toEqual(expected);
  });
});

describe("colour lookups", () => {
  it.each([["blue"], ["constructor"], ["__proto__"], [null]])("an unknown key %s draws yellow or teal", (key) => {
    expect(notePalette(key).bg).toBe("#FDF6E3");
    expect(framePalette(key).text).toBe("#2B4C5E");
  });

  it.each([
    ["rose", "note", "rose"],
    ["gold", "frame", "gold"],
    ["gold", "note", null],
    ["constructor", "frame", null],
    ["__proto__", "note", null],
    [null, "note", null],
  ] as const)("the key %s of a %s shows %s as the chosen swatch", (key, kind, expected) => {
    expect(chosenKey(kind === "note" ? NOTE_COLORS : FRAME_COLORS, key)).toBe(expected);
  });
});
