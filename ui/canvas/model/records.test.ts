import { describe, expect, it } from "vitest";
import {
  addLinkedScene,
  addNoteRecord,
  mergeLivePositions,
  withListedPlaces,
  moveChapterToBook,
  moveSceneToChapter,
  removeBookRecords,
  replaceNoteId,
  replaceSceneId,
  toggleSceneCharacter,
} from "./records";
import { sideHandles } from "./positions";
import { connection, manuscript, note, perspective, position, scene } from "./testData";

const box = { x: 1, y: 2, width: 240, height: 200 };

describe("record transformations", () => {
  it("adds a linked scene with its card, line and copied links, then swaps in the stored id", () => {
    const data = manuscript({ b1: { c1: ["a"] } });
    data.scene_characters.push({ scene_id: "a", character_id: "ch" });
    data.scene_places.push({ scene_id: "a", place_id: "pl" });
    const before = JSON.stringify(data);
    const added = addLinkedScene(data, scene("temp-1", "c1", 1), box, sideHandles("a", "temp-1", "bottom"), "a");
    expect(JSON.stringify(data)).toBe(before);
    expect(added.connections).toEqual([
      expect.objectContaining({
        id: "temp-conn-temp-1",
        from_id: "a",
        to_id: "temp-1",
        source_handle: "bottom",
        target_handle: "top",
        label: null,
      }),
    ]);
    const stored = replaceSceneId(added, "temp-1", "real");
    expect(stored.scenes.map((item) => item.id)).toEqual(["a", "real"]);
    expect(stored.positions.map((item) => item.entity_id)).toEqual(["real"]);
    expect(stored.connections[0].to_id).toBe("real");
    expect(stored.scene_characters.map((link) => link.scene_id)).toEqual(["a", "real"]);
    expect(stored.scene_places.map((link) => link.scene_id)).toEqual(["a", "real"]);
  });

  it("merges live places into stored rows without adding any", () => {
    const data = manuscript({});
    data.positions.push(position("note", "n", 0, 0));
    const merged = mergeLivePositions(data, [
      { entity_type: "note", entity_id: "n", x: 5, y: 6, width: 7, height: 8, collapsed: false },
      { entity_type: "note", entity_id: "other", x: 5, y: 6, width: 7, height: 8, collapsed: false },
    ]);
    expect(merged.positions).toEqual([{ ...position("note", "n", 5, 6), width: 7, height: 8 }]);
    expect(mergeLivePositions(merged, [{ ...merged.positions[0], collapsed: false }])).toBe(merged);
  });

  it("a stored list gives every listed card a row, keeping the others", () => {
    const data = manuscript({});
    data.positions.push(position("note", "n", 0, 0), position("character", "off", 1, 1));
    const entry = (kind: string, id: string, x: number) =>
      ({ entity_type: kind, entity_id: id, x, y: 6, width: 7, height: 8, collapsed: false }) as const;
    const held = withListedPlaces(data, [entry("note", "n", 5), entry("scene", "auto", 9)]);
    expect(held.positions.map(({ entity_type, entity_id, x, y }) => `${entity_type}:${entity_id}@${x},${y}`)).toEqual([
      "note:n@5,6",
      "character:off@1,1",
      "scene:auto@9,6",
    ]);
    expect(withListedPlaces(held, [entry("scene", "auto", 9)])).toBe(held);
  });

  it("adds and replaces a note with its position", () => {
    const added = addNoteRecord(manuscript({}), note("temp-n"), box);
    const stored = replaceNoteId(added, "temp-n", "n1");
    expect([stored.notes[0].id, stored.positions[0].entity_id, stored.positions[0].entity_type]).toEqual([
      "n1",
      "n1",
      "note",
    ]);
  });

  it("removes a book with its chapters, scenes, links, lines, places and perspectives", () => {
    const data = manuscript({ b1: { c1: ["a"], c2: ["b"] }, b2: { c3: ["c"] } });
    data.scene_characters.push({ scene_id: "a", character_id: "x" }, { scene_id: "c", character_id: "x" });
    data.connections.push(connection("k1", "scene", "c", "scene", "b"), connection("k2", "scene", "c", "note", "n"));
    data.positions.push(
      position("book", "b1", 0, 0),
      position("chapter", "c2", 0, 0),
      position("scene", "b", 0, 0),
      position("scene", "c", 0, 0),
    );
    data.perspectives.push(perspective("p", "a", "b2", "c3"));
    data.perspective_places.push({ perspective_id: "p", place_id: "z" });
    const removed = removeBookRecords(data, "b1");
    expect(removed.books.map((item) => item.id)).toEqual(["b2"]);
    expect(removed.chapters.map((item) => item.id)).toEqual(["c3"]);
    expect(removed.scenes.map((item) => item.id)).toEqual(["c"]);
    expect(removed.scene_characters).toEqual([{ scene_id: "c", character_id: "x" }]);
    expect(removed.connections.map((item) => item.id)).toEqual(["k2"]);
    expect(removed.positions.map((item) => `${item.entity_type}:${item.entity_id}`)).toEqual(["scene:c"]);
    expect([removed.perspectives, removed.perspective_places]).toEqual([[], []]);
  });

  it("toggles links: add appends even a duplicate, remove drops every match", () => {
    const data = manuscript({});
    const twice = toggleSceneCharacter(toggleSceneCharacter(data, "s", "c", true), "s", "c", true);
    expect(twice.scene_characters).toHaveLength(2);
    expect(toggleSceneCharacter(twice, "s", "c", false).scene_characters).toEqual([]);
  });

  it("moves scenes and chapters with their titles", () => {
    const data = manuscript({ b1: { c1: ["a"] }, b2: { c2: [] } });
    const moved = moveSceneToChapter(data, "a", "c2");
    expect(moved.scenes[0]).toMatchObject({
      chapter_id: "c2",
      book_id: "b2",
      chapter_title: "Chapter c2",
      book_title: "Book b2",
    });
    const chapterMoved = moveChapterToBook(data, "c1", "b2");
    expect(chapterMoved.chapters[0]).toMatchObject({ book_id: "b2", book_title: "Book b2" });
    expect(chapterMoved.scenes[0]).toMatchObject({ book_id: "b2", book_title: "Book b2" });
  });
});
