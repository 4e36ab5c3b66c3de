import { describe, expect, it } from "vitest";
import type { Book, Chapter, Scene } from "../api/records";
import { initialSceneId } from "./chooseScene";

const book = (id: string, sequence: number) => ({ id, sequence }) as Book;
const chapter = (id: string, book_id: string, sequence: number) => ({ id, book_id, sequence }) as Chapter;
const scene = (id: string, chapter_id: string, sequence: number) => ({ id, chapter_id, sequence }) as Scene;

const data = {
  books: [book("b2", 1), book("b1", 0)],
  chapters: [chapter("c-empty", "b1", 0), chapter("c2", "b1", 2), chapter("c1", "b1", 1), chapter("c3", "b2", 0)],
  scenes: [scene("s-late", "c3", 0), scene("s2", "c1", 5), scene("s1", "c1", 3), scene("s3", "c2", 0)],
};

describe("initialSceneId", () => {
  it.each([
    ["the remembered scene", "s3", "s3"],
    ["the first scene when nothing is remembered", null, "s1"],
    ["the first scene when the remembered one was deleted", "gone", "s1"],
  ])("opens %s", (_label, remembered, expected) => {
    expect(initialSceneId(data, remembered)).toBe(expected);
  });

  it("falls back to the first listed scene when no listed chapter holds one", () => {
    expect(initialSceneId({ books: [], chapters: [], scenes: [scene("orphan", "c9", 0)] }, null)).toBe("orphan");
  });

  it("opens nothing in a project without scenes", () => {
    expect(initialSceneId({ books: [book("b", 0)], chapters: [], scenes: [] }, null)).toBeNull();
  });
});
