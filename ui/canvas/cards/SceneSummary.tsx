// The summary area of a scene card: the stored rich summary, edited in place after a double-click.
// Editing ends on Escape, or 150 ms after the editor lost the focus without getting it back.
import type { Editor } from "@tiptap/core";
import { useCallback, useEffect, useLayoutEffect, useRef, useState } from "react";
import { isEmptyHtml, serializeRichContent } from "../richContent";
import { CardTextEditor } from "../richText/CardTextEditor";
import { CardTextView } from "../richText/CardTextView";
import { MIN_FONT_SIZE } from "../richText/fitFontSize";
import { cancelFit, observeResize, requestElementFit } from "../richText/fitQueue";
import { RichTextToolbar } from "../richText/RichTextToolbar";
import { useCardText } from "../richText/useCardText";
import { ZoomAware } from "../richText/ZoomAware";

const PLACEMENT = { top: "flex-start", center: "center", bottom: "flex-end" } as const;
const LEAVE_AFTER_BLUR_MS = 150;

export interface SceneSummaryProps {
  stored: string | null;
  scale: number;
  onSend: (value: string) => void;
}

export function SceneSummary({ stored, scale, onSend }: SceneSummaryProps) {
  const [editing, setEditing] = useState(false);
  const [editor, setEditor] = useState<Editor | null>(null);
  const [fitted, setFitted] = useState(MIN_FONT_SIZE);
  const areaRef = useRef<HTMLDivElement>(null);
  const blurTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const text = useCardText({
    stored,
    editing,
    build: (html, fontSize, vAlign) => (isEmptyHtml(html) ? "" : serializeRichContent(html, fontSize, vAlign)),
    send: onSend,
  });
  const fontSizeRef = useRef(text.fontSize);
  fontSizeRef.current = text.fontSize;

  // Fitted together with every other card of the canvas, right after this render.
  const refit = useCallback(() => {
    const area = areaRef.current;
    if (!area || fontSizeRef.current !== null) return;
    requestElementFit(area, () => fontSizeRef.current, setFitted);
  }, []);

  useLayoutEffect(() => refit(), [text.html, text.fontSize, refit]);
  useEffect(() => {
    const area = areaRef.current;
    if (!area) return;
    const stop = observeResize(area, refit);
    return () => {
      stop();
      cancelFit(area);
    };
  }, [refit]);
  useEffect(() => () => {
    if (blurTimer.current) clearTimeout(blurTimer.current);
  }, []);

  const leave = () => {
    if (blurTimer.current) clearTimeout(blurTimer.current);
    blurTimer.current = null;
    text.flush();
    setEditing(false);
  };

  const empty = isEmptyHtml(text.html);
  const fontSize = text.fontSize ?? fitted;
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
      {editing && editor && (
        <ZoomAware>
          {(zoom) => (
        <RichTextToolbar
          editor={editor}
          fontSize={text.fontSize}
          onFontSize={(size) => {
            text.chooseFontSize(size);
            if (size === null) requestAnimationFrame(refit);
          }}
          vAlign={text.vAlign}
          onVAlign={text.chooseVAlign}
          defaultColor="#8B7355"
          zoom={zoom}
        />
          )}
        </ZoomAware>
      )}
    </div>
  );
}
