// The rich-text editor of a scene's or a perspective's text. After every change it hands its host the
// changed document, whose HTML is written out only when someone reads it: a keystroke in a long
// scene costs the edit, not a serialisation of the whole text. New `content` from the host replaces
// the document, except when it is only the host's copy of the editor's own HTML (which would move the
// cursor).
import type { Editor, Extensions } from "@tiptap/core";
import { EditorContent, useEditor } from "@tiptap/react";
import { memo, useEffect, useRef, useState } from "react";
import { documentOf, type SceneDocument } from "./editor/sceneDocument";
import { sceneExtensions } from "./editor/sceneExtensions";
import { prepareSceneHtml } from "./sceneHtml";
import { SelectionToolbar } from "./SelectionToolbar";
import "./sceneEditor.css";

export interface SceneEditorProps {
  /** The text to show: read when the editor is created and whenever it changes afterwards. */
  content: string;
  writingMode?: boolean;
  /** Called after every change of the document. */
  onUpdate: (document: SceneDocument) => void;
  editorRef?: (editor: Editor | null) => void;
  /** Appended after the editor's own set; read once, when the editor is created. */
  additionalExtensions?: Extensions;
}

// The view's Focus button floats at the top right over this area: the text keeps clear of its column.
const WRITING_PAGE = "mx-auto max-w-[42rem] px-8 py-12 text-[1.125rem] leading-[1.9] text-charcoal";
const EDITING_PAGE = "py-6 pl-6 pr-28 text-[1rem] leading-[1.625] text-charcoal/90";
const WRITING_FRAME = "px-28";

export const SceneEditor = memo(function SceneEditor({
  content,
  writingMode = false,
  onUpdate,
  editorRef,
  additionalExtensions,
}: SceneEditorProps) {
  const onUpdateRef = useRef(onUpdate);
  onUpdateRef.current = onUpdate;
  // The document this editor last reported; the host handing back its HTML is only an echo.
  const lastReported = useRef<SceneDocument | null>(null);
  // The text and the extensions the editor is created with; later renders must not hand it new ones.
  const [initial] = useState(() => ({
    content: prepareSceneHtml(content),
    extensions: [...sceneExtensions(), ...(additionalExtensions ?? [])],
  }));
  const shownContent = useRef(content);

  const editor = useEditor({
    extensions: initial.extensions,
    content: initial.content,
    immediatelyRender: true,
    onUpdate: ({ editor: current }) => {
      const changed = documentOf(current);
      lastReported.current = changed;
      onUpdateRef.current(changed);
    },
  });

  useEffect(() => {
    editorRef?.(editor);
    return () => editorRef?.(null);
    // eslint-disable-next-line react-hooks/exhaustive-deps -- told when the editor changes, not for every new callback the host makes.
  }, [editor]);

  useEffect(() => {
    if (content === shownContent.current) return;
    shownContent.current = content;
    if (!editor || editor.isDestroyed) return;
    const reported = lastReported.current;
    lastReported.current = null;
    // Comparing against the editor's own last change first spares writing out a long text.
    if (reported && reported.doc === editor.state.doc && reported.html() === content) return;
    const next = prepareSceneHtml(content);
    if (next !== editor.getHTML()) editor.commands.setContent(next, { emitUpdate: false });
  }, [content, editor]);

  return (
    <div className="scene-editor flex-1 min-h-0 overflow-y-auto">
      <div className={writingMode ? WRITING_FRAME : undefined}>
        <div className={writingMode ? WRITING_PAGE : EDITING_PAGE}>
          <EditorContent
            editor={editor}
            className="scene-text prose prose-sm max-w-none font-serif text-inherit sm:prose-base [&_.ProseMirror]:text-inherit"
          />
        </div>
      </div>
      {editor && <SelectionToolbar editor={editor} />}
    </div>
  );
});
