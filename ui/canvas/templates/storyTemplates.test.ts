import { describe, expect, it } from "vitest";
import { FRAME_COLORS, NOTE_COLORS, ownEntry } from "../palettes";
import { NOTE_HEIGHT, STORY_TEMPLATES, type StoryTemplate } from "./storyTemplates";
import { SCENE_CARD, sceneBandOffset } from "./templateLayout";

interface Box {
  label: string;
  x: number;
  y: number;
  width: number;
  height: number;
}

const inside = (inner: Box, outer: Box, margin = 0) =>
  inner.x >= outer.x + margin &&
  inner.y >= outer.y + margin &&
  inner.x + inner.width <= outer.x + outer.width - margin &&
  inner.y + inner.height <= outer.y + outer.height - margin;

const overlap = (a: Box, b: Box) =>
  a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;

function counts(template: StoryTemplate) {
  const chapters = template.book?.chapters ?? [];
  return [
    template.frames.length,
    template.frames.reduce((sum, frame) => sum + frame.notes.length, 0),
    template.characters.length,
    template.places.length,
    chapters.length,
    chapters.reduce((sum, chapter) => sum + chapter.scenes.length, 0),
  ];
}

// frames, notes, characters, places, chapters, scenes
const FIGURES: [string, string, number[]][] = [
  ["three-act", "3-Act Structure", [3, 12, 3, 3, 3, 14]],
  ["save-the-cat", "Save the Cat", [4, 15, 3, 3, 4, 16]],
  ["heros-journey", "Hero's Journey", [3, 12, 3, 3, 3, 14]],
  ["story-circle", "Story Circle", [1, 8, 3, 3, 2, 6]],
];

describe("STORY_TEMPLATES", () => {
  it("holds the four templates in order with their figures", () => {
    expect(STORY_TEMPLATES.map((template) => [template.id, template.name, counts(template)])).toEqual(FIGURES);
  });

  describe.each(STORY_TEMPLATES.map((template) => [template.id, template] as const))("%s", (_id, template) => {
    const scenes = (template.book?.chapters ?? []).flatMap((chapter) =>
      chapter.scenes.map((scene) => ({ chapter, scene })),
    );

    it("tells every scene in a passage of 101 to 176 characters", () => {
      const outside = scenes.filter(({ scene }) => scene.content.length < 101 || scene.content.length > 176);
      expect(outside.map(({ scene }) => `${scene.title}: ${scene.content.length}`)).toEqual([]);
    });

    it("names a record with every reference, the protagonist first", () => {
      const bad = scenes.filter(
        ({ chapter, scene }) =>
          scene.characterRefs[0] !== 0 ||
          scene.characterRefs.some((ref) => !template.characters[ref]) ||
          (scene.placeRefs ?? []).some((ref) => !template.places[ref]) ||
          !template.frames[chapter.frameIndex],
      );
      expect(bad.map(({ scene }) => scene.title)).toEqual([]);
    });

    it("uses only keys of the colour tables", () => {
      const frames = template.frames
        .filter((frame) => !ownEntry(FRAME_COLORS, frame.color))
        .map((frame) => frame.title);
      const notes = template.frames
        .flatMap((frame) => frame.notes)
        .filter((note) => !ownEntry(NOTE_COLORS, note.color))
        .map((note) => note.title);
      expect([...frames, ...notes]).toEqual([]);
    });

    it("puts every note and scene card inside its frame, scene cards 40 above its bottom and clear of each other", () => {
      const problems: string[] = [];
      template.frames.forEach((frame, index) => {
        const frameBox = { label: frame.title, x: 0, y: 0, width: frame.width, height: frame.height };
        for (const note of frame.notes) {
          if (note.width !== 160) problems.push(`${note.title} is ${note.width} wide`);
          if (
            !inside(
              { label: note.title, x: note.offsetX, y: note.offsetY, width: note.width, height: NOTE_HEIGHT },
              frameBox,
            )
          ) {
            problems.push(`note ${note.title} outside ${frame.title}`);
          }
        }
        const band = sceneBandOffset(frame);
        const cards = scenes
          .filter(({ chapter }) => chapter.frameIndex === index)
          .map(({ scene }) => ({ label: scene.title, x: scene.offsetX, y: band + scene.offsetY, ...SCENE_CARD }));
        for (const card of cards) {
          if (!inside(card, frameBox, 20) || card.y + card.height > frame.height - 40)
            problems.push(`scene ${card.label} outside ${frame.title}`);
        }
        cards.forEach((card, at) => {
          for (const other of cards.slice(at + 1))
            if (overlap(card, other)) problems.push(`${card.label} overlaps ${other.label}`);
        });
      });
      expect(problems).toEqual([]);
    });

    it('titles the book "Untitled Novel" and gives every character a role and three traits', () => {
      expect(template.book?.title).toBe("Untitled Novel");
      expect(template.characters.map((character) => [character.role !== "", character.traits.length])).toEqual([
        [true, 3],
        [true, 3],
        [true, 3],
      ]);
    });
  });

  it("begins the story-circle scene band 800 below its frame's top, 460 in the side-by-side frames", () => {
    expect(STORY_TEMPLATES.map((template) => template.frames.map(sceneBandOffset))).toEqual([
      [460, 460, 460],
      [460, 460, 460, 460],
      [460, 460, 460],
      [800],
    ]);
  });
});
