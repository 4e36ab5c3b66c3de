// A sticky note on the canvas: paper with tape, a folded corner and faint rules, its rich text
// edited in place. Its changes go to the canvas through its action context.
import { Handle, NodeResizer, Position, type NodeProps } from "@xyflow/react";
import type { Editor } from "@tiptap/core";
import { memo, useEffect, useRef, useState } from "react";
import { useCanvasActions } from "../context/CanvasActionsContext";
import type { NotePayload } from "../model/types";
import { chosenKey, NOTE_COLORS, NOTE_COLOR_KEYS, notePalette } from "../palettes";
import { serializeRichContent } from "../../shared/richContent";
import { CardTextEditor } from "../richText/CardTextEditor";
import { CardTextToolbar } from "../richText/CardTextToolbar";
import { CardTextView } from "../richText/CardTextView";
import { useCardFit } from "../richText/useCardFit";
import { useCardText } from "../richText/useCardText";
import { ZoomAware } from "../richText/ZoomAware";

const NOTE_MIN = { width: 140, height: 100 };
const handleStyle = { width: 8, height: 8, background: "#D6D1C8", border: "none" };
const PLACEMENT = { top: "flex-start", center: "center", bottom: "flex-end" } as const;

export const StickyNoteNode = memo(function StickyNoteNode({ data, selected }: NodeProps) {
  const note = (data as NotePayload).entity;
  const palette = notePalette(note.color);
  const current = chosenKey(NOTE_COLORS, note.color);
  const { onUndoCapture, onUpdateNote } = useCanvasActions();
  const [editing, setEditing] = useState(false);
  const [editor, setEditor] = useState<Editor | null>(null);
  const noteId = note.id;

  const text = useCardText({
    saveKey: `note:${noteId}`,
    stored: note.content,
    editing,
    build: (html, fontSize, vAlign) => serializeRichContent(html, fontSize, vAlign),
    send: (content) => onUpdateNote(noteId, { content }),
  });
  const { areaRef, fontSize, refit } = useCardFit(text);

  // Deselection ends editing and sends the text at once. Only the change from selected counts:
  // the click that starts editing may land before the selection does.
  const wasSelected = useRef(Boolean(selected));
  useEffect(() => {
    if (wasSelected.current && !selected && editing) {
      text.flush();
      setEditing(false);
    }
    wasSelected.current = Boolean(selected);
    // eslint-disable-next-line react-hooks/exhaustive-deps -- the card text is a new record each render; its flush reads refs.
  }, [selected, editing]);

  const onChange = (html: string) => {
    text.onEditorChange(html);
    requestAnimationFrame(refit);
  };

  return (
    <div
      className="relative h-full w-full"
      style={{ minWidth: NOTE_MIN.width, minHeight: NOTE_MIN.height }}
      data-note-id={noteId}
    >
      {selected && (
        <NodeResizer
          minWidth={NOTE_MIN.width}
          minHeight={NOTE_MIN.height}
          onResizeStart={onUndoCapture}
          handleStyle={{
            width: 6,
            height: 6,
            background: palette.accent,
            opacity: 0.5,
            borderRadius: 1,
            border: "none",
          }}
          lineStyle={{ border: "none" }}
        />
      )}
      <div
        className="absolute inset-0"
        style={{
          background: palette.bg,
          clipPath: "polygon(0 0, calc(100% - 14px) 0, 100% 14px, 100% 100%, 0 100%)",
          boxShadow: selected
            ? `0 1px 3px rgba(0,0,0,0.08), 0 4px 14px rgba(0,0,0,0.10), 0 0 0 2px ${palette.accent}`
            : "0 1px 3px rgba(0,0,0,0.06), 0 3px 10px rgba(0,0,0,0.07)",
        }}
      >
        <div
          className="pointer-events-none absolute inset-x-0 bottom-0"
          style={{
            top: 32,
            opacity: 0.035,
            backgroundImage: `repeating-linear-gradient(to bottom, transparent 0, transparent 19px, ${palette.accent} 19px, ${palette.accent} 20px)`,
          }}
        />
        <div
          ref={areaRef}
          data-note-text=""
          className={`relative flex h-full w-full flex-col ${editing ? "nodrag nopan nowheel" : ""}`}
          style={{
            padding: "16px 12px 12px",
            color: palette.text,
            fontSize,
            justifyContent: PLACEMENT[text.vAlign],
            overflowY: text.fontSize === null ? "hidden" : "auto",
          }}
          onClick={() => {
            if (!editing) setEditing(true);
          }}
          onDoubleClick={(event) => event.stopPropagation()}
          onKeyDown={(event) => {
            if (editing) event.stopPropagation();
          }}
        >
          {editing ? (
            <CardTextEditor
              html={text.html}
              defaultAlignment="center"
              placeholder="Type something…"
              onChange={onChange}
              onEditor={setEditor}
            />
          ) : (
            <CardTextView html={text.html} />
          )}
        </div>
      </div>
      <div
        className="pointer-events-none absolute left-1/2 top-0 -translate-x-1/2"
        style={{
          width: 40,
          height: 10,
          background: palette.tape,
          borderBottom: `1px solid ${palette.fold}`,
          borderRadius: "0 0 3px 3px",
        }}
      />
      <svg className="pointer-events-none absolute right-0 top-0" width={14} height={14}>
        <polygon points="0,0 14,14 0,14" fill={palette.fold} />
        <polygon points="0,0 14,0 14,14" fill={palette.bg} opacity={0.5} />
      </svg>
      <Handle type="target" position={Position.Left} style={handleStyle} className="hover:!bg-[#D4A05A]" />
      <Handle type="source" position={Position.Right} style={handleStyle} className="hover:!bg-[#D4A05A]" />
      {editing && editor && <CardTextToolbar editor={editor} text={text} refit={refit} defaultColor={palette.text} />}
      {selected && (
        <ZoomAware>
          {(safeZoom) => (
            <div
              className="nodrag absolute left-1/2 flex gap-1.5 rounded-full bg-white px-2 py-1 shadow"
              style={{
                top: `calc(100% + ${28 / safeZoom}px)`,
                transform: `translateX(-50%) scale(${1 / safeZoom})`,
                transformOrigin: "top center",
              }}
            >
              {NOTE_COLOR_KEYS.map((key) => {
                const swatch = NOTE_COLORS[key];
                return (
                  <button
                    key={key}
                    type="button"
                    title={key}
                    aria-pressed={key === current}
                    className="rounded-full"
                    style={{
                      width: 14,
                      height: 14,
                      background: swatch.bg,
                      border: `2px solid ${swatch.accent}`,
                      boxShadow: key === current ? `0 0 0 2px white, 0 0 0 3.5px ${swatch.accent}` : undefined,
                    }}
                    onClick={(event) => {
                      event.stopPropagation();
                      onUpdateNote(noteId, { color: key });
                    }}
                  />
                );
              })}
            </div>
          )}
        </ZoomAware>
      )}
    </div>
  );
});
