// The rich-text editor of a scene's or a perspective's text. It reports the whole document as HTML
// after every change and takes new `content` from its host without echoing the host's copy of its
// own HTML back into the document (which would move the cursor).
import type { Editor, Extensions } from "@tiptap/core";
import { EditorContent, useEditor } from "@tiptap/react";
import { useEffect, useRef } from "react";
import { sceneExtensions } from "./editor/sceneExtensions";
import { prepareSceneHtml } from "./sceneHtml";
import { SelectionToolbar } from "./SelectionToolbar";
import "./sceneEditor.css";

export interface SceneEditorProps {
  content: string;
  writingMode?: boolean;
  onUpdate: (html: string) => void;
  editorRef?: (editor: Editor | null) => void;
  additionalExtensions?: Extensions;
}

const WRITING_PAGE = "mx-auto max-w-[42rem] px-8 py-12 text-[1.125rem] leading-[1.9] text-charcoal";
const EDITING_PAGE = "p-6 text-base leading-relaxed text-charcoal/90";

export function SceneEditor({ content, writingMode = false, onUpdate, editorRef, additionalExtensions }: SceneEditorProps) {
  const onUpdateRef = useRef(onUpdate);
  onUpdateRef.current = onUpdate;
  // The HTML this editor last reported; the host handing it back is only an echo.
  const lastReported = useRef<string | null>(null);

  const editor = useEditor({
    extensions: [...sceneExtensions(), ...(additionalExtensions ?? [])],
    content: prepareSceneHtml(content),
    immediatelyRender: true,
    onUpdate: ({ editor: current }) => {
      const html = current.getHTML();
      lastReported.current = html;
      onUpdateRef.current(html);
    },
  });

  useEffect(() => {
    editorRef?.(editor);
    return () => editorRef?.(null);
    // Told when the editor changes, not for every new callback the host makes.
  }, [editor]);

  useEffect(() => {
    if (!editor || editor.isDestroyed) return;
    if (content === lastReported.current) return;
    lastReported.current = null;
    const next = prepareSceneHtml(content);
    if (next !== editor.getHTML()) editor.commands.setContent(next, { emitUpdate: false });
  }, [content, editor]);

  return (
    <div className="scene-editor flex-1 min-h-0 overflow-y-auto">
      <div className={writingMode ? WRITING_PAGE : EDITING_PAGE}>
        <EditorContent
          editor={editor}
          className="prose prose-sm max-w-none font-serif text-inherit sm:prose-base [&_.ProseMirror]:text-inherit"
        />
      </div>
      {editor && <SelectionToolbar editor={editor} />}
    </div>
  );
}
