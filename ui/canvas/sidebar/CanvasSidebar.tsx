// The Plan tab's tool column and side panel: on a wide window a floating toolbar at the left with
// flyouts for notes, frames, display and shortcuts, and a side panel; on a narrow one a bottom bar
// and a bottom sheet. It changes no data itself: every action goes to the canvas view.
import {
  Focus,
  HelpCircle,
  LayoutGrid,
  Magnet,
  Minus,
  Plus,
  Search,
  SlidersHorizontal,
  Square,
  StickyNote,
  X,
  ZoomIn,
  ZoomOut,
} from "lucide-react";
import { useEffect, useRef, useState, type DragEvent, type ReactNode } from "react";
import type { FullCanvasData } from "../../api/records";
import { CharactersPanel, PlacesPanel } from "../../shared/bible";
import { Image } from "../../shared/Image";
import { useBodyScrollLock } from "../../shared/useBodyScrollLock";
import { useIsMobile } from "../../shared/useIsMobile";
import type { DisplaySettings } from "../context/DisplaySettingsContext";
import { CreatePanel } from "./CreatePanel";
import { SearchPanel } from "./SearchPanel";
import {
  CREATE_DRAG_TYPE,
  FRAME_SIZES,
  frameTooltip,
  NOTE_SWATCHES,
  PANELS,
  SHORTCUT_ROWS,
  type CreateKind,
  type PanelId,
} from "./sidebarRules";
import { StoryTree, type TreeKind } from "./StoryTree";
import { useMenuPlacement } from "../../shared/useMenuPlacement";
import "./toolbar.css";

export interface CanvasSidebarProps {
  data: FullCanvasData;
  onCreateEntity: (kind: CreateKind | "characters" | "places", name: string, parentId?: string) => void;
  onContextMenu: (point: { clientX: number; clientY: number }, rowKey: string, kind: TreeKind) => void;
  onReparent: (rowKey: string, kind: TreeKind, targetRowKey: string) => void;
  onReorderScenes: (chapterId: string, sceneIds: string[]) => void;
  onOpenInEditor: (sceneId: string) => void;
  onOpenCharacterModal: (characterId?: string) => void;
  onOpenPlaceModal: (placeId?: string) => void;
  onOpenBookModal: (bookId: string) => void;
  onOpenChapterModal: (bookId: string, chapterId: string) => void;
  onOpenSceneModal: (bookId: string, chapterId: string, sceneId: string) => void;
  /** The Templates panel's content; without it the panel says templates are coming. */
  templatesPanel?: ReactNode;
  onCreateNote?: (color?: string) => void;
  onCreateFrame?: (size?: { width: number; height: number }) => void;
  onZoomIn: () => void;
  onZoomOut: () => void;
  onFitView: () => void;
  snapToGrid: boolean;
  onSnapToGridChange: (on: boolean) => void;
  displaySettings?: DisplaySettings;
  onDisplaySettingsChange?: (settings: DisplaySettings) => void;
  onDeleteCharacter?: (characterId: string) => void;
  onDeletePlace?: (placeId: string) => void;
  requestPanel?: PanelId | null;
  onRequestPanelHandled?: () => void;
}

type Popup = "note" | "frame" | "display" | "shortcuts";

const TRANSPARENT_PIXEL = "data:image/gif;base64,R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7";

function PanelIcon({ id, icon, size }: { id: PanelId; icon?: string; size: number }) {
  if (icon)
    return (
      <Image src={icon} alt="" width={size} height={size} className="shrink-0" style={{ width: size, height: size }} />
    );
  if (id === "create") return <Plus size={size} />;
  if (id === "templates") return <LayoutGrid size={size} />;
  return <Search size={size} />;
}

/**
 * A press in a menu or dialog the panel opened (or anywhere while a modal dialog is up) answers the
 * panel: it is not a press outside it.
 */
function answersPanel(target: Element): boolean {
  if (target.closest?.("[data-toolbar-ctx-menu], [data-canvas-context-menu], [role='dialog']")) return true;
  return document.querySelector("[aria-modal='true']") !== null;
}

const CONTROLS =
  "input:not([disabled]), textarea:not([disabled]), select:not([disabled]), button:not([disabled]), a[href]";

/** The first control of the panel's content (its title bar's close button comes last), else the panel. */
function firstControlIn(box: HTMLElement): HTMLElement {
  const content = box.querySelector<HTMLElement>("[data-panel-content]");
  return content?.querySelector<HTMLElement>(CONTROLS) ?? box;
}

export function CanvasSidebar(props: CanvasSidebarProps) {
  const narrow = useIsMobile();
  const [panel, setPanel] = useState<PanelId | null>(null);
  const [popup, setPopup] = useState<Popup | null>(null);
  const [searchText, setSearchText] = useState("");
  const toolbar = useRef<HTMLDivElement>(null);
  const panelBox = useRef<HTMLDivElement>(null);
  const popupBox = useRef<HTMLDivElement>(null);
  useMenuPlacement(popupBox, { flipY: false });
  const dragged = useRef(false);
  useBodyScrollLock(narrow && panel !== null);

  useEffect(() => {
    if (!props.requestPanel) return;
    const wanted = props.requestPanel;
    // A book, chapter or scene added from the Create panel keeps that panel, so several can follow.
    setPanel((current) => (current === "create" && wanted === "tree" ? current : wanted));
    props.onRequestPanelHandled?.();
    // eslint-disable-next-line react-hooks/exhaustive-deps -- one run per request; the owner's callback is a new function each render.
  }, [props.requestPanel]);

  useEffect(() => {
    if (panel === null && popup === null) return;
    const onPress = (event: MouseEvent) => {
      const target = event.target as Element;
      if (toolbar.current?.contains(target)) return;
      if (popup && !popupBox.current?.contains(target)) setPopup(null);
      if (panel && !panelBox.current?.contains(target) && !answersPanel(target)) setPanel(null);
    };
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== "Escape") return;
      const target = event.target as HTMLElement | null;
      // Escape in a dialog the panel opened answers that dialog only.
      if (target && answersPanel(target)) return;
      // Escape in a field of the panel belongs to that field (the inline inputs close themselves).
      if (target && panelBox.current?.contains(target) && (target.tagName === "INPUT" || target.tagName === "TEXTAREA"))
        return;
      setPanel(null);
      setPopup(null);
    };
    document.addEventListener("mousedown", onPress);
    document.addEventListener("keydown", onKey);
    return () => {
      document.removeEventListener("mousedown", onPress);
      document.removeEventListener("keydown", onKey);
    };
  }, [panel, popup]);

  // A panel the author opens takes the keyboard focus, so its first control is one Tab away, not the
  // whole toolbar and canvas.
  const focusOpenedPanel = useRef(false);
  const togglePanel = (id: PanelId) => {
    setPopup(null);
    focusOpenedPanel.current = panel !== id;
    setPanel((current) => (current === id ? null : id));
  };
  useEffect(() => {
    if (!focusOpenedPanel.current || panel === null) return;
    focusOpenedPanel.current = false;
    const box = panelBox.current;
    if (box && !box.contains(document.activeElement)) firstControlIn(box)?.focus();
  }, [panel]);
  const toggleFlyout = (name: "note" | "frame") => {
    setPanel(null);
    setPopup((current) => (current === name ? null : name));
  };
  const togglePopover = (name: "display" | "shortcuts") => {
    if (popup !== name) {
      setPanel(null);
      setPopup(name);
    } else setPopup(null);
  };

  const dragItem = (payload: object) => ({
    draggable: true,
    onMouseDown: () => {
      dragged.current = false;
    },
    onDragStart: (event: DragEvent) => {
      dragged.current = true;
      event.dataTransfer.setData(CREATE_DRAG_TYPE, JSON.stringify(payload));
      event.dataTransfer.effectAllowed = "copy";
      const picture = new window.Image();
      picture.src = TRANSPARENT_PIXEL;
      event.dataTransfer.setDragImage?.(picture, 0, 0);
    },
    onDragEnd: () => setPopup(null),
  });

  const label = PANELS.find((item) => item.id === panel)?.label ?? "";
  const content = (() => {
    switch (panel) {
      case "tree":
        return (
          <StoryTree
            data={props.data}
            searchText={searchText}
            onCreateEntity={props.onCreateEntity}
            onContextMenu={props.onContextMenu}
            onReparent={props.onReparent}
            onReorderScenes={props.onReorderScenes}
            onOpenInEditor={props.onOpenInEditor}
            onOpenBookModal={props.onOpenBookModal}
            onOpenChapterModal={props.onOpenChapterModal}
            onOpenSceneModal={props.onOpenSceneModal}
          />
        );
      case "characters":
        return (
          <CharactersPanel
            data={props.data}
            onOpenCharacterModal={props.onOpenCharacterModal}
            onDeleteCharacter={props.onDeleteCharacter}
          />
        );
      case "places":
        return (
          <PlacesPanel
            data={props.data}
            onOpenPlaceModal={props.onOpenPlaceModal}
            onDeletePlace={props.onDeletePlace}
          />
        );
      case "create":
        return (
          <CreatePanel
            data={props.data}
            onCreateEntity={props.onCreateEntity}
            onOpenCharacterModal={() => props.onOpenCharacterModal()}
            onOpenPlaceModal={() => props.onOpenPlaceModal()}
          />
        );
      case "templates":
        return (
          props.templatesPanel ?? (
            <p className="p-4 text-center text-xs italic text-soft-gray">Story templates coming soon</p>
          )
        );
      case "search":
        return (
          <SearchPanel
            data={props.data}
            searchText={searchText}
            onSearchTextChange={setSearchText}
            onOpenBookModal={props.onOpenBookModal}
            onOpenChapterModal={props.onOpenChapterModal}
            onOpenSceneModal={props.onOpenSceneModal}
            onOpenCharacterModal={props.onOpenCharacterModal}
            onOpenPlaceModal={props.onOpenPlaceModal}
          />
        );
      default:
        return null;
    }
  })();

  const titleBar = (
    <div className="flex items-center justify-between bg-midnight-teal px-3 py-2 text-white">
      <span className="font-serif text-[11px] uppercase tracking-widest">{label}</span>
      <button
        type="button"
        aria-label="Close panel"
        className="rounded p-0.5 hover:bg-white/10"
        onClick={() => setPanel(null)}
      >
        <X size={13} />
      </button>
    </div>
  );

  if (narrow) {
    return (
      <>
        <div
          ref={toolbar}
          data-canvas-toolbar="narrow"
          className="fixed bottom-3 left-1/2 z-40 flex max-w-[320px] -translate-x-1/2 items-center gap-1 rounded-xl bg-white/95 p-1 shadow-lg backdrop-blur"
        >
          {PANELS.map((item) => (
            <button
              key={item.id}
              type="button"
              title={item.label}
              aria-label={item.label}
              className={`flex h-8 w-8 items-center justify-center rounded-lg ${panel === item.id ? "bg-warm-gold/20" : "hover:bg-cream"}`}
              onClick={() => togglePanel(item.id)}
            >
              <PanelIcon id={item.id} icon={item.icon} size={16} />
            </button>
          ))}
          {props.onCreateNote && (
            <button
              type="button"
              title="Add Note"
              aria-label="Add Note"
              className="flex h-8 w-8 items-center justify-center rounded-lg hover:bg-cream"
              onClick={() => props.onCreateNote?.()}
            >
              <StickyNote size={16} />
            </button>
          )}
          {props.onCreateFrame && (
            <button
              type="button"
              title="Add Frame"
              aria-label="Add Frame"
              className="flex h-8 w-8 items-center justify-center rounded-lg hover:bg-cream"
              onClick={() => props.onCreateFrame?.()}
            >
              <Square size={16} />
            </button>
          )}
          <button
            type="button"
            title="Fit to view"
            aria-label="Fit to view"
            className="flex h-8 w-8 items-center justify-center rounded-lg hover:bg-cream"
            onClick={props.onFitView}
          >
            <Focus size={16} />
          </button>
        </div>
        {panel && (
          <>
            <div className="fixed inset-0 z-40 bg-black/30" onClick={() => setPanel(null)} />
            <div
              ref={panelBox}
              role="complementary"
              aria-label={label}
              tabIndex={-1}
              data-canvas-panel={panel}
              className="fixed inset-x-0 bottom-0 z-50 flex h-[60vh] flex-col overflow-hidden rounded-t-2xl bg-white shadow-2xl"
            >
              <div className="mx-auto my-2 h-1 w-10 rounded-full bg-black/20" />
              {titleBar}
              <div data-panel-content="" className="min-h-0 flex-1 overflow-y-auto">
                {content}
              </div>
            </div>
          </>
        )}
      </>
    );
  }

  const toolButton = (title: string, onClick: () => void, icon: ReactNode, active = false) => (
    <button
      type="button"
      title={title}
      aria-label={title}
      className={`flex h-9 w-9 items-center justify-center rounded-lg ${active ? "bg-warm-gold/20 text-warm-gold" : "text-charcoal/80 hover:bg-cream"}`}
      onClick={onClick}
    >
      {icon}
    </button>
  );
  const separator = <div className="my-1 h-px w-7 bg-blush" />;
  const display = props.displaySettings;

  return (
    <>
      <div
        ref={toolbar}
        data-canvas-toolbar="wide"
        className="fixed left-3 top-14 bottom-3 z-40 my-auto flex h-fit w-12 flex-col items-center gap-0.5 rounded-xl bg-white/95 py-1.5 shadow-lg backdrop-blur"
      >
        {PANELS.map((item) => (
          <div key={item.id} className="flex flex-col items-center">
            {item.id === "create" && separator}
            {toolButton(
              item.label,
              () => togglePanel(item.id),
              <PanelIcon id={item.id} icon={item.icon} size={18} />,
              panel === item.id,
            )}
          </div>
        ))}
        {props.onCreateNote && (
          <>
            {separator}
            {toolButton("Sticky Note", () => toggleFlyout("note"), <StickyNote size={18} />, popup === "note")}
          </>
        )}
        {props.onCreateFrame &&
          toolButton("Frame", () => toggleFlyout("frame"), <Square size={18} />, popup === "frame")}
        {separator}
        {toolButton("Zoom in", props.onZoomIn, <ZoomIn size={18} />)}
        {toolButton("Zoom out", props.onZoomOut, <ZoomOut size={18} />)}
        {toolButton("Fit to view", props.onFitView, <Focus size={18} />)}
        {separator}
        {toolButton(
          props.snapToGrid ? "Snap to grid (on)" : "Snap to grid (off)",
          () => props.onSnapToGridChange(!props.snapToGrid),
          <Magnet size={18} />,
          props.snapToGrid,
        )}
        {toolButton(
          "Display settings",
          () => togglePopover("display"),
          <SlidersHorizontal size={18} />,
          popup === "display",
        )}
        {toolButton(
          "Keyboard shortcuts",
          () => togglePopover("shortcuts"),
          <HelpCircle size={18} />,
          popup === "shortcuts",
        )}
        {panel && (
          <>
            {separator}
            {toolButton("Close panel", () => setPanel(null), <Minus size={18} />)}
          </>
        )}
      </div>
      {popup && (
        <div
          ref={popupBox}
          className="fixed left-[68px] top-1/2 z-50 -translate-y-1/2 rounded-xl bg-white p-3 shadow-xl"
          data-canvas-popup={popup}
        >
          {popup === "note" && (
            <>
              <p className="mb-2 text-[10px] font-semibold uppercase tracking-wider text-warm-gray">
                Drag or click a note
              </p>
              <div className="grid grid-cols-3 gap-2">
                {NOTE_SWATCHES.map((swatch) => (
                  <button
                    key={swatch.color}
                    type="button"
                    title={swatch.label}
                    aria-label={swatch.label}
                    className="relative h-8 w-8 rounded"
                    style={{ background: swatch.bg, border: `1.5px solid ${swatch.accent}` }}
                    {...dragItem({ createType: "note", color: swatch.color })}
                    onMouseUp={() => {
                      if (dragged.current) return;
                      props.onCreateNote?.(swatch.color);
                      setPopup(null);
                    }}
                  >
                    <span
                      className="absolute right-0 top-0 h-0 w-0"
                      style={{ borderTop: `6px solid ${swatch.accent}4D`, borderLeft: "6px solid transparent" }}
                    />
                  </button>
                ))}
              </div>
            </>
          )}
          {popup === "frame" && (
            <>
              <p className="mb-2 text-[10px] font-semibold uppercase tracking-wider text-warm-gray">
                Drag or click a frame
              </p>
              {FRAME_SIZES.map((size) => (
                <button
                  key={size.label}
                  type="button"
                  title={frameTooltip(size)}
                  className="flex w-full items-center gap-3 rounded px-2 py-1.5 text-xs text-charcoal hover:bg-cream"
                  {...dragItem({ createType: "frame", width: size.width, height: size.height })}
                  onMouseUp={() => {
                    if (dragged.current) return;
                    props.onCreateFrame?.({ width: size.width, height: size.height });
                    setPopup(null);
                  }}
                >
                  <span
                    style={{
                      width: Math.round(size.width / 20),
                      height: Math.round(size.height / 20),
                      border: "1.5px dashed rgba(43,76,94,0.5)",
                    }}
                  />
                  <span className="flex-1 text-left">{size.label}</span>
                  <span className="text-[10px] text-soft-gray">
                    {size.width}×{size.height}
                  </span>
                </button>
              ))}
            </>
          )}
          {popup === "display" && display && props.onDisplaySettingsChange && (
            <div className="w-52">
              <p className="mb-2 text-[10px] font-semibold uppercase tracking-wider text-warm-gray">Display</p>
              <label className="block text-xs text-charcoal">
                <span className="flex justify-between">
                  Font Size <span>{Math.round(display.fontScale * 100)}%</span>
                </span>
                <input
                  type="range"
                  min={0.85}
                  max={1.3}
                  step={0.05}
                  value={display.fontScale}
                  className="w-full"
                  onChange={(event) =>
                    props.onDisplaySettingsChange?.({ ...display, fontScale: Number(event.target.value) })
                  }
                />
              </label>
              <label className="mt-2 block text-xs text-charcoal">
                <span className="flex justify-between">
                  Edge Width <span>{display.edgeScale.toFixed(1)}×</span>
                </span>
                <input
                  type="range"
                  min={0.6}
                  max={2}
                  step={0.1}
                  value={display.edgeScale}
                  className="w-full"
                  onChange={(event) =>
                    props.onDisplaySettingsChange?.({ ...display, edgeScale: Number(event.target.value) })
                  }
                />
              </label>
            </div>
          )}
          {popup === "shortcuts" && (
            <div className="w-56">
              <p className="mb-2 text-[10px] font-semibold uppercase tracking-wider text-warm-gray">Canvas Shortcuts</p>
              {SHORTCUT_ROWS.map(([keys, effect]) => (
                <div key={keys} className="flex justify-between py-0.5 text-xs">
                  <span className="text-charcoal">{keys}</span>
                  <span className="text-soft-gray">{effect}</span>
                </div>
              ))}
            </div>
          )}
        </div>
      )}
      {panel && (
        <div
          ref={panelBox}
          role="complementary"
          aria-label={label}
          tabIndex={-1}
          data-canvas-panel={panel}
          className="fixed left-[68px] top-[60px] bottom-3 z-40 flex w-[260px] animate-slide-in-left flex-col overflow-hidden rounded-xl bg-white shadow-xl"
        >
          {titleBar}
          <div data-panel-content="" className="min-h-0 flex-1 overflow-y-auto">
            {content}
          </div>
        </div>
      )}
    </>
  );
}
