// The summary area of a scene card: the stored rich summary, edited in place after a double-click.
// Editing ends on Escape, or 150 ms after the editor lost the focus without getting it back.
import type { Editor } from "@tiptap/core";
import { useEffect, useRef, useState } from "react";
import { isEmptyHtml, serializeRichContent } from "../../shared/richContent";
import { CardTextEditor } from "../richText/CardTextEditor";
import { CardTextToolbar } from "../richText/CardTextToolbar";
import { CardTextView } from "../richText/CardTextView";
import { useCardFit } from "../richText/useCardFit";
import { useCardText } from "../richText/useCardText";

const PLACEMENT = { top: "flex-start", center: "center", bottom: "flex-end" } as const;
const LEAVE_AFTER_BLUR_MS = 150;

export interface SceneSummaryProps {
  sceneId: string;
  stored: string | null;
  scale: number;
  onSend: (value: string) => void;
}

export function SceneSummary({ sceneId, stored, scale, onSend }: SceneSummaryProps) {
  const [editing, setEditing] = useState(false);
  const [editor, setEditor] = useState<Editor | null>(null);
  const blurTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const text = useCardText({
    saveKey: `summary:${sceneId}`,
    stored,
    editing,
    build: (html, fontSize, vAlign) => (isEmptyHtml(html) ? "" : serializeRichContent(html, fontSize, vAlign)),
    send: onSend,
  });
  const { areaRef, fontSize, refit } = useCardFit(text);
  useEffect(
    () => () => {
      if (blurTimer.current) clearTimeout(blurTimer.current);
    },
    [],
  );

  const leave = () => {
    if (blurTimer.current) clearTimeout(blurTimer.current);
    blurTimer.current = null;
    text.flush();
    setEditing(false);
  };

  const empty = isEmptyHtml(text.html);
  return (
    <div
      ref={areaRef}
      data-scene-summary=""
      className={`relative flex min-h-[40px] flex-1 flex-col ${editing ? "nodrag nopan nowheel" : ""}`}
      style={{
        padding: `${8 * scale}px ${12 * scale}px`,
        justifyContent: PLACEMENT[text.vAlign],
        fontSize,
        color: "#4A4540",
        overflowY: text.fontSize === null ? "hidden" : "auto",
      }}
      title={editing ? undefined : "Double-click to edit summary"}
      onDoubleClick={(event) => {
        event.stopPropagation();
        if (!editing) setEditing(true);
      }}
    >
      {editing ? (
        <CardTextEditor
          html={text.html}
          defaultAlignment="left"
          placeholder=""
          onChange={(html) => {
            text.onEditorChange(html);
            requestAnimationFrame(refit);
          }}
          onEditor={setEditor}
          onEscape={() => {
            (document.activeElement as HTMLElement | null)?.blur();
            leave();
          }}
          onFocus={() => {
            if (blurTimer.current) clearTimeout(blurTimer.current);
            blurTimer.current = null;
          }}
          onBlur={() => {
            if (blurTimer.current) clearTimeout(blurTimer.current);
            blurTimer.current = setTimeout(() => {
              blurTimer.current = null;
              if (!editor?.isFocused) leave();
            }, LEAVE_AFTER_BLUR_MS);
          }}
        />
      ) : empty ? (
        <span className="italic text-charcoal/30" style={{ fontSize: 10 * scale }}>
          Double-click to add summary…
        </span>
      ) : (
        <CardTextView html={text.html} />
      )}
      {editing && editor && <CardTextToolbar editor={editor} text={text} refit={refit} defaultColor="#8B7355" />}
    </div>
  );
}
