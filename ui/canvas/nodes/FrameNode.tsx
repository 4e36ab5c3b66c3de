// A frame: a translucent titled rectangle under the other cards, resized around a group of them.
// Caption and colour changes go to the canvas through its action context.
import { NodeResizer, type NodeProps } from "@xyflow/react";
import { memo, useEffect, useRef, useState } from "react";
import { useCanvasActions } from "../context/CanvasActionsContext";
import type { FramePayload } from "../model/types";
import { chosenKey, FRAME_COLORS, FRAME_COLOR_KEYS, framePalette } from "../palettes";

const FRAME_MIN = { width: 200, height: 150 };

export const FrameNode = memo(function FrameNode({ data, selected }: NodeProps) {
  const frame = (data as FramePayload).entity;
  const palette = framePalette(frame.color);
  const current = chosenKey(FRAME_COLORS, frame.color);
  const { onUndoCapture, onUpdateFrame } = useCanvasActions();
  const [editing, setEditing] = useState(false);
  const [draft, setDraft] = useState(frame.title);
  const inputRef = useRef<HTMLInputElement>(null);
  // Enter and the blur that follows it must commit once.
  const closed = useRef(false);

  useEffect(() => {
    if (!editing) setDraft(frame.title);
  }, [frame.title, editing]);

  useEffect(() => {
    if (!editing) return;
    inputRef.current?.focus();
    inputRef.current?.select();
  }, [editing]);

  const commit = () => {
    if (closed.current) return;
    closed.current = true;
    setEditing(false);
    const title = draft.trim() === "" ? "Untitled" : draft.trim();
    if (title !== frame.title) onUpdateFrame(frame.id, { title });
  };

  const cancel = () => {
    closed.current = true;
    setDraft(frame.title);
    setEditing(false);
  };

  return (
    <div
      className="relative h-full w-full"
      style={{ minWidth: FRAME_MIN.width, minHeight: FRAME_MIN.height }}
      data-frame-id={frame.id}
    >
      {selected && (
        <NodeResizer
          minWidth={FRAME_MIN.width}
          minHeight={FRAME_MIN.height}
          onResizeStart={onUndoCapture}
          handleStyle={{ width: 8, height: 8, background: "rgba(43,76,94,0.3)", borderRadius: 2, border: "none" }}
          lineStyle={{ border: "none" }}
        />
      )}
      <div
        className="h-full w-full overflow-hidden rounded-lg"
        style={{ background: palette.bg, border: `1px ${selected ? "solid" : "dashed"} ${palette.border}` }}
      >
        <div
          className="flex items-center"
          style={{
            height: 28,
            padding: "0 12px",
            background: palette.header,
            borderBottom: `1px solid ${palette.border}`,
          }}
          onDoubleClick={(event) => {
            event.stopPropagation();
            closed.current = false;
            setDraft(frame.title);
            setEditing(true);
          }}
        >
          {editing ? (
            <input
              ref={inputRef}
              aria-label="Frame title"
              className="nodrag w-full bg-transparent font-serif text-[10px] font-semibold uppercase tracking-wider outline-none"
              style={{ color: palette.text }}
              value={draft}
              onChange={(event) => setDraft(event.target.value)}
              onBlur={commit}
              onKeyDown={(event) => {
                event.stopPropagation();
                if (event.key === "Enter") commit();
                else if (event.key === "Escape") cancel();
              }}
            />
          ) : (
            <span
              className="truncate font-serif text-[10px] font-semibold uppercase tracking-wider"
              style={{ color: palette.text }}
            >
              {frame.title}
            </span>
          )}
        </div>
      </div>
      {selected && (
        <div
          className="nodrag absolute left-1/2 flex -translate-x-1/2 gap-1.5 rounded-full bg-white px-2 py-1 shadow"
          style={{ top: "calc(100% + 28px)" }}
        >
          {FRAME_COLOR_KEYS.map((key) => (
            <button
              key={key}
              type="button"
              title={key}
              aria-pressed={key === current}
              className="rounded-full"
              style={{
                width: 12,
                height: 12,
                background: FRAME_COLORS[key].text,
                border: key === current ? "2px solid white" : undefined,
                boxShadow: key === current ? `0 0 0 1px ${FRAME_COLORS[key].text}` : undefined,
              }}
              onClick={(event) => {
                event.stopPropagation();
                onUpdateFrame(frame.id, { color: key });
              }}
            />
          ))}
        </div>
      )}
    </div>
  );
});
