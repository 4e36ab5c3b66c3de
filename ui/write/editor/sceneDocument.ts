// The document the editor reported after a change: that moment's document, which never changes
// afterwards, written out as HTML only when someone reads it, and then once.
import { getHTMLFromFragment, type Editor } from "@tiptap/core";
import type { Node as DocumentNode } from "@tiptap/pm/model";

export interface SceneDocument {
  readonly doc: DocumentNode;
  html(): string;
}

export function documentOf(editor: Editor): SceneDocument {
  const { doc } = editor.state;
  const { schema } = editor;
  let html: string | null = null;
  return {
    doc,
    html: () => (html ??= getHTMLFromFragment(doc.content, schema)),
  };
}
