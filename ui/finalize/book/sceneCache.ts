// Scenes' blocks kept by their stored text between builds of one book, so a book read again from the
// store, or built under another endnote placement, parses only the scenes whose text changed. A kept
// scene's note markers count from 1 and are shifted to where its notes fall; its callouts hold the
// frames of the callout settings it was read under, so other settings read every scene again.
import type { Block, CalloutFrame, Inline, Note } from "./model";
import { parseSceneBlocks } from "./parse";

interface KeptScene {
  blocks: Block[];
  notes: string[];
}

export interface SceneCache {
  calloutKey: string;
  scenes: Map<string, KeptScene>;
  /** The texts read by the build under way; what it did not read is let go when it ends. */
  read: Map<string, KeptScene>;
}

export function createSceneCache(): SceneCache {
  return { calloutKey: "", scenes: new Map(), read: new Map() };
}

function shiftInlines(inlines: Inline[], by: number): Inline[] {
  if (!inlines.some((inline) => inline.kind === "noteRef")) return inlines;
  return inlines.map((inline) =>
    inline.kind === "noteRef" ? { kind: "noteRef", number: inline.number + by } : inline,
  );
}

function shiftNotes(blocks: Block[], by: number): Block[] {
  return blocks.map((block): Block => {
    switch (block.kind) {
      case "paragraph":
      case "heading":
        return { ...block, inlines: shiftInlines(block.inlines, by) };
      case "quote":
      case "callout":
        return { ...block, blocks: shiftNotes(block.blocks, by) };
      case "list":
        return { ...block, items: block.items.map((item) => shiftNotes(item, by)) };
      default:
        return block;
    }
  });
}

/** Starts a build under `calloutDefaults`: kept scenes read under other callout settings are let go. */
export function beginBuild(cache: SceneCache, calloutDefaults: CalloutFrame): void {
  const key = JSON.stringify(calloutDefaults);
  if (cache.calloutKey !== key) cache.scenes.clear();
  cache.calloutKey = key;
  cache.read = new Map();
}

/** Ends a build: only the scenes it read are kept. */
export function endBuild(cache: SceneCache): void {
  cache.scenes = cache.read;
  cache.read = new Map();
}

/** The blocks of a scene's stored text as `parseSceneBlocks` reads them, its notes added to `notes` and numbered on. */
export function keptSceneBlocks(
  cache: SceneCache,
  content: string | null | undefined,
  calloutDefaults: CalloutFrame,
  notes: Note[],
): Block[] {
  if (!content) return [];
  let kept = cache.read.get(content) ?? cache.scenes.get(content);
  if (!kept) {
    const texts: string[] = [];
    kept = {
      blocks: parseSceneBlocks(content, { calloutDefaults, addNote: (text) => texts.push(text) }),
      notes: texts,
    };
  }
  cache.read.set(content, kept);
  const before = notes.length;
  for (const text of kept.notes) notes.push({ number: notes.length + 1, text });
  return before === 0 || kept.notes.length === 0 ? kept.blocks : shiftNotes(kept.blocks, before);
}
