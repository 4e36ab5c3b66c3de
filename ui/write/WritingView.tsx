// The writing view of one scene: the editor with its toolbar, focus mode, the bottom bar, the switch
// between the scene's own text and its perspectives, and the autosave of whichever is shown.
// A keystroke touches no React state here: the latest document waits in a ref and is written out as
// HTML only when a save or a flush needs it; the counts follow after a short pause.
import type { Editor, Extensions } from "@tiptap/core";
import { useCallback, useEffect, useRef, useState } from "react";
import type { Perspective, PerspectiveDetail, Scene, SceneDetail } from "../api/records";
import { BottomBar } from "./BottomBar";
import type { SceneDocument } from "./editor/sceneDocument";
import { editorWordCount } from "./editor/sceneExtensions";
import { FormattingToolbar } from "./FormattingToolbar";
import { SceneEditor } from "./SceneEditor";
import { prepareSceneHtml } from "./sceneHtml";
import { countHtmlWords } from "./wordRule";
import { useAutosave } from "./useAutosave";
import { useWritingShortcuts } from "./useWritingShortcuts";
import { SHORTCUT_KEYS } from "../shared/shortcutKeys";

export type WritingMode = "editing" | "writing";

/** A revision the sidebar restored, for the view to take as an ordinary edit. */
export interface RestoreRequest {
  id: number;
  /** The scene and the text (its own, or a perspective's) the revision was restored into. */
  sceneId: string;
  perspectiveId: string | null;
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
  /** The words written since the view opened: the current count minus the session's baseline. */
  onSessionWordsChange?: (words: number) => void;
  /** The word count of the scene's own text once an edit of it is stored. */
  onSceneWordsSaved?: (words: number) => void;
  additionalExtensions?: Extensions;
  onEditorRef?: (editor: Editor | null) => void;
  stripContentBeforeSave?: (html: string) => string;
  restoreRequest?: RestoreRequest | null;
}

/** A text as stored, or a document the editor reported, written out when needed. */
type ShownText = string | SceneDocument;

interface WorkingCopy {
  title: string;
  text: ShownText;
}

const SCENE_OWN = "";
const WORD_COUNT_PAUSE_MS = 300;
const keep = (html: string) => html;

function htmlOf(text: ShownText): string {
  return typeof text === "string" ? text : text.html();
}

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
  onSessionWordsChange,
  onSceneWordsSaved,
  additionalExtensions,
  onEditorRef,
  stripContentBeforeSave = keep,
  restoreRequest,
}: WritingViewProps) {
  const [mode, setMode] = useState<WritingMode>("editing");
  const [title, setTitle] = useState(scene.title ?? "");
  // The editor is made from the scene's text once; later texts are put into it directly.
  const [initialText] = useState(scene.content ?? "");
  // Whose text is on screen: the scene's own ("") or a perspective's id. While it differs from the
  // active perspective, that perspective's text has not arrived and edits are held.
  const [shownKey, setShownKey] = useState(SCENE_OWN);
  const [editor, setEditor] = useState<Editor | null>(null);
  const [words, setWords] = useState(() => countHtmlWords(scene.content));
  const [baseline, setBaseline] = useState<number | null>(null);

  const titleRef = useRef(title);
  const textRef = useRef<ShownText>(initialText);
  const shownKeyRef = useRef(shownKey);
  const editorRef = useRef<Editor | null>(null);
  const baselineRef = useRef<number | null>(null);
  const recountRef = useRef<() => void>(() => {});
  const copies = useRef(new Map<string, WorkingCopy>([[SCENE_OWN, { title, text: initialText }]]));
  const activeKey = activePerspectiveId ?? SCENE_OWN;
  const activeKeyRef = useRef(activeKey);
  activeKeyRef.current = activeKey;
  const holding = shownKey !== activeKey;

  const autosave = useAutosave({
    projectId,
    bookId,
    chapterId: scene.chapter_id,
    sceneId: scene.id,
    perspectiveId: activePerspectiveId,
  });
  const callbacks = useRef({
    onSessionWordsChange,
    onModeChange,
    stripContentBeforeSave,
    debouncedSave: autosave.debouncedSave,
  });
  callbacks.current = {
    onSessionWordsChange,
    onModeChange,
    stripContentBeforeSave,
    debouncedSave: autosave.debouncedSave,
  };

  /** The text to save for what is shown: review marks and the like taken out, when it is written out. */
  const toSave = useCallback((text: ShownText) => {
    const strip = callbacks.current.stripContentBeforeSave;
    return typeof text === "string" ? strip(text) : () => strip(text.html());
  }, []);

  const show = useCallback((key: string, copy: WorkingCopy) => {
    titleRef.current = copy.title;
    textRef.current = copy.text;
    shownKeyRef.current = key;
    setTitle(copy.title);
    setShownKey(key);
    // Another text is shown: its session starts from its own words, as a scene's does.
    baselineRef.current = null;
    setBaseline(null);
    const current = editorRef.current;
    if (current && !current.isDestroyed && (typeof copy.text === "string" || copy.text.doc !== current.state.doc)) {
      current.commands.setContent(prepareSceneHtml(htmlOf(copy.text)), { emitUpdate: false });
    }
    recountRef.current();
  }, []);

  useEffect(() => {
    callbacks.current.onModeChange?.(mode);
  }, [mode]);

  const sessionWords = baseline === null ? 0 : words - baseline;
  useEffect(() => {
    callbacks.current.onSessionWordsChange?.(sessionWords);
  }, [sessionWords]);

  // The chapter's figure follows the stored text: after a save of the scene's own text (not before
  // any, when the count is the editor's reading of the stored one) its count goes up.
  const saveSeen = useRef(false);
  const onWordsSaved = useRef(onSceneWordsSaved);
  onWordsSaved.current = onSceneWordsSaved;
  useEffect(() => {
    if (autosave.status === "saving") saveSeen.current = true;
    else if (autosave.status === "saved" && saveSeen.current && shownKey === SCENE_OWN) onWordsSaved.current?.(words);
  }, [autosave.status, words, shownKey]);

  // Counting walks the whole text, so while the author types it waits for a short pause. The session's
  // baseline is the count of the text as it arrived (the editor is made with it, and `show` recounts
  // right after putting another text in), whatever that count is: in an empty scene it is 0, so the
  // first word typed or a whole paste counts.
  useEffect(() => {
    if (!editor) return;
    let timer: ReturnType<typeof setTimeout> | null = null;
    const recount = () => {
      timer = null;
      if (editor.isDestroyed) return;
      const count = editorWordCount(editor);
      if (baselineRef.current === null) {
        baselineRef.current = count;
        setBaseline(count);
      }
      setWords(count);
    };
    recount();
    recountRef.current = () => {
      if (timer !== null) clearTimeout(timer);
      recount();
    };
    const onTransaction = ({ transaction }: { transaction: { docChanged: boolean } }) => {
      if (!transaction.docChanged) return;
      if (timer !== null) clearTimeout(timer);
      timer = setTimeout(recount, WORD_COUNT_PAUSE_MS);
    };
    editor.on("transaction", onTransaction);
    return () => {
      if (timer !== null) clearTimeout(timer);
      recountRef.current = () => {};
      editor.off("transaction", onTransaction);
    };
  }, [editor]);

  useEffect(() => {
    if (editor && !editor.isDestroyed) editor.setEditable(!holding, false);
  }, [editor, holding]);

  const handleEditorRef = useCallback(
    (next: Editor | null) => {
      editorRef.current = next;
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
    autosave.debouncedSave(next, toSave(textRef.current));
  };

  // Stable, so the editor is not drawn again for anything this view does.
  const handleUpdate = useCallback(
    (document: ShownText) => {
      if (shownKeyRef.current !== activeKeyRef.current) return;
      textRef.current = document;
      copies.current.set(shownKeyRef.current, { title: titleRef.current, text: document });
      callbacks.current.debouncedSave(titleRef.current, toSave(document));
    },
    [toSave],
  );

  const choosePerspective = async (next: string | null) => {
    if (next === activePerspectiveId) return;
    if (autosave.status === "unsaved") {
      await autosave.forceSave(titleRef.current, toSave(textRef.current));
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
    if (!restoreRequest || restoreRequest.sceneId !== scene.id) return;
    const target = restoreRequest.perspectiveId ?? SCENE_OWN;
    if (target !== shownKeyRef.current) {
      // The author moved to another text while the restore was on its way: that text stays as it is,
      // and the restored one, already stored, is what its own entry shows when chosen.
      const copy = { title: restoreRequest.title, text: restoreRequest.content };
      copies.current.set(target, copy);
      if (target === activeKeyRef.current) show(target, copy);
      return;
    }
    titleRef.current = restoreRequest.title;
    setTitle(restoreRequest.title);
    remember({ title: restoreRequest.title, text: textRef.current });
    if (editor && !editor.isDestroyed) {
      editor.commands.setContent(prepareSceneHtml(restoreRequest.content), { emitUpdate: true });
    } else {
      handleUpdate(restoreRequest.content);
    }
    // eslint-disable-next-line react-hooks/exhaustive-deps -- acts on each new request once; the handlers it uses are read as they are then.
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
          title={
            mode === "editing"
              ? `Focus mode (${SHORTCUT_KEYS.toggleFocus})`
              : `Exit focus mode (${SHORTCUT_KEYS.toggleFocus})`
          }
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
            content={initialText}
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
        sessionWords={Math.max(0, sessionWords)}
      />
    </div>
  );
}
