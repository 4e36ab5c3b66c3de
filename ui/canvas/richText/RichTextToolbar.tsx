// The floating formatting bar above a card's text while it is edited. It keeps its screen size at
// any canvas zoom and acts on mouse press with the default prevented, so the editor keeps its
// focus and selection.
import type { Editor } from "@tiptap/core";
import { useEditorState } from "@tiptap/react";
import {
  AlignCenter,
  AlignLeft,
  AlignRight,
  AlignVerticalJustifyCenter,
  AlignVerticalJustifyEnd,
  AlignVerticalJustifyStart,
  ChevronDown,
} from "lucide-react";
import { useEffect, useRef, useState, type MouseEvent as ReactMouseEvent, type ReactNode } from "react";
import type { VerticalAlign } from "../../shared/richContent";
import { useMenuPlacement } from "../../shared/useMenuPlacement";

export const FONT_SIZES = [6, 8, 10, 12, 14, 18, 24, 32, 48, 64, 72] as const;
export const TEXT_COLORS = [
  "#1a1a1a",
  "#888888",
  "#C17070",
  "#5A8CAE",
  "#5A8E6E",
  "#7B5EA7",
  "#C17F3E",
  "#B5A030",
] as const;

export interface RichTextToolbarProps {
  editor: Editor;
  fontSize: number | null;
  onFontSize: (size: number | null) => void;
  vAlign: VerticalAlign;
  onVAlign: (placement: VerticalAlign) => void;
  defaultColor: string;
  zoom: number;
}

function press(action: () => void) {
  return (event: ReactMouseEvent) => {
    event.preventDefault();
    event.stopPropagation();
    action();
  };
}

function ToolButton({
  title,
  active,
  onPress,
  children,
}: {
  title: string;
  active?: boolean;
  onPress: () => void;
  children: ReactNode;
}) {
  return (
    <button
      type="button"
      title={title}
      aria-pressed={active ?? false}
      onMouseDown={press(onPress)}
      className={`flex h-5 w-5 items-center justify-center rounded text-[11px] ${active ? "bg-warm-gold/25 text-charcoal" : "text-charcoal/70 hover:bg-black/5"}`}
    >
      {children}
    </button>
  );
}

const Separator = () => <span className="mx-0.5 h-4 w-px bg-black/10" />;

export function RichTextToolbar({
  editor,
  fontSize,
  onFontSize,
  vAlign,
  onVAlign,
  defaultColor,
  zoom,
}: RichTextToolbarProps) {
  const [menu, setMenu] = useState<"color" | "size" | null>(null);
  const rootRef = useRef<HTMLDivElement>(null);
  const menuBox = useRef<HTMLDivElement>(null);
  useMenuPlacement(menuBox);
  const state = useEditorState({
    editor,
    selector: ({ editor: current }) => ({
      bold: current.isActive("bold"),
      italic: current.isActive("italic"),
      underline: current.isActive("underline"),
      left: current.isActive({ textAlign: "left" }),
      center: current.isActive({ textAlign: "center" }),
      right: current.isActive({ textAlign: "right" }),
      color: (current.getAttributes("textStyle").color as string | undefined) ?? null,
    }),
  });

  useEffect(() => {
    if (!menu) return;
    const close = (event: MouseEvent) => {
      if (!rootRef.current?.querySelector("[data-toolbar-menu]")?.contains(event.target as Node)) setMenu(null);
    };
    document.addEventListener("mousedown", close, true);
    return () => document.removeEventListener("mousedown", close, true);
  }, [menu]);

  const safeZoom = zoom > 0 && Number.isFinite(zoom) ? zoom : 1;
  const chain = () => editor.chain().focus();
  return (
    <div
      ref={rootRef}
      data-rich-toolbar=""
      className="nodrag nopan nowheel absolute left-1/2 z-50 flex items-center gap-0.5 whitespace-nowrap rounded-md border border-black/10 bg-white px-1 py-0.5 shadow-md"
      style={{
        top: -36 / safeZoom,
        transform: `translate(-50%, -100%) scale(${1 / safeZoom})`,
        transformOrigin: "bottom center",
      }}
      onMouseDown={(event) => event.stopPropagation()}
      onPointerDown={(event) => event.stopPropagation()}
      onWheel={(event) => event.stopPropagation()}
    >
      <ToolButton title="Bold" active={state.bold} onPress={() => chain().toggleBold().run()}>
        <b>B</b>
      </ToolButton>
      <ToolButton title="Italic" active={state.italic} onPress={() => chain().toggleItalic().run()}>
        <i>I</i>
      </ToolButton>
      <ToolButton title="Underline" active={state.underline} onPress={() => chain().toggleUnderline().run()}>
        <u>U</u>
      </ToolButton>
      <Separator />
      <ToolButton title="Align Left" active={state.left} onPress={() => chain().setTextAlign("left").run()}>
        <AlignLeft size={12} />
      </ToolButton>
      <ToolButton title="Align Center" active={state.center} onPress={() => chain().setTextAlign("center").run()}>
        <AlignCenter size={12} />
      </ToolButton>
      <ToolButton title="Align Right" active={state.right} onPress={() => chain().setTextAlign("right").run()}>
        <AlignRight size={12} />
      </ToolButton>
      <Separator />
      <ToolButton title="Align Top" active={vAlign === "top"} onPress={() => onVAlign("top")}>
        <AlignVerticalJustifyStart size={12} />
      </ToolButton>
      <ToolButton title="Align Middle" active={vAlign === "center"} onPress={() => onVAlign("center")}>
        <AlignVerticalJustifyCenter size={12} />
      </ToolButton>
      <ToolButton title="Align Bottom" active={vAlign === "bottom"} onPress={() => onVAlign("bottom")}>
        <AlignVerticalJustifyEnd size={12} />
      </ToolButton>
      <Separator />
      <div className="relative" data-toolbar-menu={menu === "color" ? "" : undefined}>
        <ToolButton
          title="Text Color"
          active={menu === "color"}
          onPress={() => setMenu(menu === "color" ? null : "color")}
        >
          <span className="leading-none" style={{ borderBottom: `2px solid ${state.color ?? defaultColor}` }}>
            A
          </span>
        </ToolButton>
        {menu === "color" && (
          <div
            ref={menuBox}
            className="absolute left-0 top-6 flex gap-1 rounded-md border border-black/10 bg-white p-1 shadow-md"
          >
            <button
              type="button"
              title="Default"
              className="h-4 w-4 rounded-full border border-black/20 text-[9px] leading-none"
              onMouseDown={press(() => {
                chain().unsetColor().run();
                setMenu(null);
              })}
            >
              ×
            </button>
            {TEXT_COLORS.map((color) => (
              <button
                key={color}
                type="button"
                title={color}
                className="h-4 w-4 rounded-full"
                style={{ background: color }}
                onMouseDown={press(() => {
                  chain().setColor(color).run();
                  setMenu(null);
                })}
              />
            ))}
          </div>
        )}
      </div>
      <Separator />
      <div className="relative" data-toolbar-menu={menu === "size" ? "" : undefined}>
        <button
          type="button"
          title="Font Size"
          className="flex h-5 items-center gap-0.5 rounded px-1 text-[10px] text-charcoal/70 hover:bg-black/5"
          onMouseDown={press(() => setMenu(menu === "size" ? null : "size"))}
        >
          {fontSize === null ? "Auto" : fontSize}
          <ChevronDown size={10} />
        </button>
        {menu === "size" && (
          <div
            ref={menuBox}
            className="absolute right-0 top-6 max-h-[200px] overflow-y-auto rounded-md border border-black/10 bg-white py-1 text-[11px] shadow-md"
          >
            {[null, ...FONT_SIZES].map((size) => (
              <button
                key={size ?? "auto"}
                type="button"
                className={`block w-full px-3 py-0.5 text-left ${size === fontSize ? "bg-warm-gold/20" : "hover:bg-black/5"}`}
                onMouseDown={press(() => {
                  onFontSize(size);
                  setMenu(null);
                })}
              >
                {size === null ? "Auto" : `${size}px`}
              </button>
            ))}
          </div>
        )}
      </div>
    </div>
  );
}
