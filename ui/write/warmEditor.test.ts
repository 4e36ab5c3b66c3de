import { afterEach, describe, expect, it } from "vitest";
import { Editor } from "@tiptap/core";
import { ReviewMark } from "./editor/ReviewMark";
import { editorWordCount, sceneExtensions } from "./editor/sceneExtensions";
import { warmSceneEditor } from "./warmEditor";

describe("warmSceneEditor", () => {
  afterEach(() => document.body.replaceChildren());

  it("leaves nothing in the page, and an editor made afterwards reads and counts its own text", () => {
    const before = document.documentElement.outerHTML.replace(/<style[^]*?<\/style>/g, "");
    warmSceneEditor();
    expect(document.documentElement.outerHTML.replace(/<style[^]*?<\/style>/g, "")).toBe(before);
    expect(document.querySelector(".ProseMirror")).toBeNull();

    const element = document.createElement("div");
    document.body.append(element);
    const editor = new Editor({
      element,
      extensions: [...sceneExtensions(), ReviewMark],
      content: "<p>Three little words</p>",
    });
    expect(editorWordCount(editor)).toBe(3);
    expect(element.querySelector(".ProseMirror")?.textContent).toBe("Three little words");
    editor.destroy();
  });
});
