// The writing view of one scene: the editor with its toolbar, focus mode, the bottom bar, the switch
// between the scene's own text and its perspectives, and the autosave of whichever is shown.
import type { Editor, Extensions } from "@tiptap/core";
import { useCallback, useEffect, useRef, useState } from "react";
import type { Perspective, PerspectiveDetail, Scene, SceneDetail } from "../api/records";
import { BottomBar } from "./BottomBar";
import { editorWordCount } from "./editor/sceneExtensions";
import { FormattingToolbar } from "./FormattingToolbar";
import { SceneEditor } from "./SceneEditor";
import { prepareSceneHtml } from "./sceneHtml";
import { countHtmlWords } from "./textCounts";
import { useAutosave } from "./useAutosave";
import { useWritingShortcuts } from "./useWritingShortcuts";

export type WritingMode = "editing" | "writing";

/** A revision the sidebar restored, for the view to take as an ordinary edit. */
export interface RestoreRequest {
  id: number;
  title: string;
  content: string;
}

export interface WritingViewProps {
  projectId: string;
  bookId: string | null;
  scene: SceneDetail;
  chapterScenes: Scene[];
  onNavigateScene: (sceneId: string) => void;
  perspectives: Perspective[];
  activePerspectiveId: string | null;
  setActivePerspectiveId: (perspectiveId: string | null) => void;
  activePerspective: PerspectiveDetail | null;
  perspectiveLoading: boolean;
  perspectiveFailed?: boolean;
  onModeChange?: (mode: WritingMode) => void;
  onContentChange?: (html: string) => void;
  additionalExtensions?: Extensions;
  onEditorRef?: (editor: Editor | null) => void;
  stripContentBeforeSave?: (html: string) => string;
  restoreRequest?: RestoreRequest | null;
}

interface WorkingCopy {
  title: string;
  text: string;
}

const SCENE_OWN = "";
const CONTENT_REPORT_MS = 1000;
const WORD_COUNT_PAUSE_MS = 300;
const keep = (html: string) => html;

export function WritingView({
  projectId,
  bookId,
  scene,
  chapterScenes,
  onNavigateScene,
  perspectives,
  activePerspectiveId,
  setActivePerspectiveId,
  activePerspective,
  perspectiveLoading,
  perspectiveFailed = false,
  onModeChange,
  onContentChange,
  additionalExtensions,
  onEditorRef,
  stripContentBeforeSave = keep,
  restoreRequest,
}: WritingViewProps) {
  const [mode, setMode] = useState<WritingMode>("editing");
  const [title, setTitle] = useState(scene.title ?? "");
  const [text, setText] = useState(scene.content ?? "");
  // Whose text is on screen: the scene's own ("") or a perspective's id. While it differs from the
  // active perspective, that perspective's text has not arrived and edits are held.
  const [shownKey, setShownKey] = useState(SCENE_OWN);
  const [editor, setEditor] = useState<Editor | null>(null);
  const [words, setWords] = useState(() => countHtmlWords(scene.content));
  const [baseline, setBaseline] = useState<number | null>(null);

  const titleRef = useRef(title);
  const textRef = useRef(text);
  const shownKeyRef = useRef(shownKey);
  const copies = useRef(new Map<string, WorkingCopy>([[SCENE_OWN, { title, text }]]));
  const contentTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const callbacks = useRef({ onContentChange, onModeChange, stripContentBeforeSave });
  callbacks.current = { onContentChange, onModeChange, stripContentBeforeSave };

  const activeKey = activePerspectiveId ?? SCENE_OWN;
  const holding = shownKey !== activeKey;
  const autosave = useAutosave({
    projectId,
    bookId,
    chapterId: scene.chapter_id,
    sceneId: scene.id,
    perspectiveId: activePerspectiveId,
  });

  const show = useCallback((key: string, copy: WorkingCopy) => {
    titleRef.current = copy.title;
    textRef.current = copy.text;
    shownKeyRef.current = key;
    setTitle(copy.title);
    setText(copy.text);
    setShownKey(key);
  }, []);

  useEffect(() => {
    callbacks.current.onContentChange?.(scene.content ?? "");
    return () => {
      if (contentTimer.current !== null) clearTimeout(contentTimer.current);
    };
    // The initial text is reported once, at mount; later texts go through the edit timer.
  }, []);

  useEffect(() => {
    callbacks.current.onModeChange?.(mode);
  }, [mode]);

  // Counting walks the whole text, so while the author types it waits for a short pause.
  useEffect(() => {
    if (!editor) return;
    let timer: ReturnType<typeof setTimeout> | null = null;
    const recount = () => {
      timer = null;
      if (!editor.isDestroyed) setWords(editorWordCount(editor));
    };
    recount();
    const onTransaction = ({ transaction }: { transaction: { docChanged: boolean } }) => {
      if (!transaction.docChanged) return;
      if (timer !== null) clearTimeout(timer);
      timer = setTimeout(recount, WORD_COUNT_PAUSE_MS);
    };
    editor.on("transaction", onTransaction);
    return () => {
      if (timer !== null) clearTimeout(timer);
      editor.off("transaction", onTransaction);
    };
  }, [editor]);

  useEffect(() => {
    if (baseline === null && words > 0) setBaseline(words);
  }, [words, baseline]);

  useEffect(() => {
    if (editor && !editor.isDestroyed) editor.setEditable(!holding, false);
  }, [editor, holding]);

  const handleEditorRef = useCallback(
    (next: Editor | null) => {
      setEditor(next);
      onEditorRef?.(next);
    },
    [onEditorRef],
  );

  const remember = (copy: WorkingCopy) => copies.current.set(shownKeyRef.current, copy);

  const handleTitleChange = (next: string) => {
    if (holding) return;
    titleRef.current = next;
    setTitle(next);
    remember({ title: next, text: textRef.current });
    autosave.debouncedSave(next, callbacks.current.stripContentBeforeSave(textRef.current));
  };

  const handleUpdate = (html: string) => {
    if (shownKeyRef.current !== (activePerspectiveId ?? SCENE_OWN)) return;
    textRef.current = html;
    setText(html);
    remember({ title: titleRef.current, text: html });
    autosave.debouncedSave(titleRef.current, callbacks.current.stripContentBeforeSave(html));
    if (contentTimer.current !== null) clearTimeout(contentTimer.current);
    contentTimer.current = setTimeout(() => callbacks.current.onContentChange?.(html), CONTENT_REPORT_MS);
  };

  const choosePerspective = async (next: string | null) => {
    if (next === activePerspectiveId) return;
    if (autosave.status === "unsaved") {
      await autosave.forceSave(titleRef.current, callbacks.current.stripContentBeforeSave(textRef.current));
    }
    remember({ title: titleRef.current, text: textRef.current });
    const copy = copies.current.get(next ?? SCENE_OWN);
    if (copy) show(next ?? SCENE_OWN, copy);
    setActivePerspectiveId(next);
  };

  // A perspective's text arrives: it becomes its working copy unless the author already has one.
  useEffect(() => {
    if (!activePerspectiveId || activePerspective?.id !== activePerspectiveId) return;
    if (copies.current.has(activePerspectiveId)) return;
    const copy = {
      title: activePerspective.title || scene.title || "",
      text: activePerspective.content || "",
    };
    copies.current.set(activePerspectiveId, copy);
    show(activePerspectiveId, copy);
  }, [activePerspective, activePerspectiveId, scene.title, show]);

  // The sidebar restored a revision: its title and text come in as an edit, so they are saved again.
  useEffect(() => {
    if (!restoreRequest) return;
    titleRef.current = restoreRequest.title;
    setTitle(restoreRequest.title);
    remember({ title: restoreRequest.title, text: textRef.current });
    if (editor && !editor.isDestroyed) {
      editor.commands.setContent(prepareSceneHtml(restoreRequest.content), { emitUpdate: true });
    } else {
      handleUpdate(restoreRequest.content);
    }
    // Acts on each new request once; the handlers it uses are read as they are at that moment.
  }, [restoreRequest?.id]);

  const toggleMode = useCallback(() => setMode((current) => (current === "editing" ? "writing" : "editing")), []);
  useWritingShortcuts({ sceneId: scene.id, chapterScenes, onNavigateScene, onToggleFocus: toggleMode });

  const holdingNotice = holding
    ? perspectiveFailed && !perspectiveLoading
      ? "This perspective could not be loaded. Choose Original or try another perspective."
      : "Loading perspective…"
    : null;

  return (
    <div className="flex min-h-0 flex-1 flex-col">
      {mode === "editing" && <FormattingToolbar editor={editor} />}
      <div className="relative flex min-h-0 flex-1 flex-col">
        <button
          type="button"
          onClick={toggleMode}
          title={mode === "editing" ? "Focus mode (⌘\\)" : "Exit focus mode (⌘\\)"}
          className="absolute right-4 top-3 z-10 rounded-md border border-blush bg-warm-white/90 px-2.5 py-1 text-xs text-warm-gray shadow-sm hover:text-charcoal"
        >
          {mode === "editing" ? "Focus" : "Exit Focus"}
        </button>
        {holdingNotice && (
          <div role="status" className="border-b border-blush bg-cream/60 px-4 py-1.5 text-xs text-warm-gray">
            {holdingNotice}
          </div>
        )}
        <div className={holding ? "flex min-h-0 flex-1 flex-col opacity-50" : "flex min-h-0 flex-1 flex-col"}>
          <SceneEditor
            content={text}
            writingMode={mode === "writing"}
            onUpdate={handleUpdate}
            editorRef={handleEditorRef}
            additionalExtensions={additionalExtensions}
          />
        </div>
      </div>
      <BottomBar
        sceneId={scene.id}
        chapterScenes={chapterScenes}
        onNavigateScene={onNavigateScene}
        title={title}
        titleDisabled={holding}
        onTitleChange={handleTitleChange}
        perspectives={perspectives}
        activePerspectiveId={activePerspectiveId}
        perspectiveLoading={perspectiveLoading}
        onChoosePerspective={(next) => void choosePerspective(next)}
        status={autosave.status}
        words={words}
        sessionWords={baseline === null ? 0 : Math.max(0, words - baseline)}
      />
    </div>
  );
}
