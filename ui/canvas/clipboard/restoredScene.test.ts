import { describe, expect, it } from "vitest";
import { restoredOrder } from "./restoredScene";

const order = (text: string) =>
  text.split(" ").map((pair) => {
    const [id, sequence] = pair.split("=");
    return { scene_id: id!, sequence: Number(sequence) };
  });
const shown = (list: ReturnType<typeof restoredOrder>) =>
  [...list]
    .sort((a, b) => a.sequence - b.sequence)
    .map((item) => `${item.scene_id}=${item.sequence}`)
    .join(" ");

describe("an undone deletion gives the chapter its old order", () => {
  // [name, stored order before, deleted id, order once the copy is stored as "new", expected]
  it.each([
    ["the middle scene back between its neighbours", "a=0 b=1 c=2", "b", "a=0 c=2 new=3", "a=0 new=1 c=2"],
    ["the first scene back first", "a=0 b=1 c=2", "a", "b=1 c=2 new=3", "new=0 b=1 c=2"],
    ["gaps in the old numbers kept", "a=0 b=4 c=9", "b", "a=0 c=9 new=10", "a=0 new=4 c=9"],
    // A scene made after the delete took the old last number: it follows the old ones.
    ["a scene added since goes after", "a=0 b=1 c=2", "c", "a=0 b=1 d=2 new=3", "a=0 b=1 new=2 d=3"],
  ])("%s", (_name, before, deletedId, now, expected) => {
    expect(shown(restoredOrder(order(before), deletedId, "new", order(now)))).toBe(expected);
  });
});
