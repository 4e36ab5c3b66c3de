// The e-book preview: the paginated book on a drawn e-reader, tablet or phone, one screen per page
// that an e-book would carry. It only shows.
import { useEffect, useMemo, useState } from "react";
import { buildEbookScreens, EBOOK_DEVICES, type EbookDevice } from "./ebookScreens";
import { getFontCSS, styleSafeLayout, type LayoutSettings } from "./layout";
import { listMarkerCss, type PaginatedPage } from "./pagination";

export interface EbookPreviewProps {
  pages: PaginatedPage[];
  layout: LayoutSettings;
  bookTitle: string;
}

function screenStyleSheet(layout: LayoutSettings): string {
  const padding = Math.round(layout.calloutPadding * 0.5);
  return [
    `.ebook-body h1, .ebook-body h2, .ebook-body h3 { font-family: ${getFontCSS(layout.chapterHeaderFontFamily)}; }`,
    ".ebook-body .chapter-content p { text-indent: 1.5em; margin: 0; }",
    ".ebook-body .chapter-content p:first-child { text-indent: 0; }",
    ".ebook-body blockquote { border-left: 2px solid #ddd; margin: 0.5em 0; padding: 0.2em 0.6em; color: #555; font-style: italic; }",
    ".ebook-body img { max-width: 100%; }",
    `.ebook-body .callout-box { border: ${layout.calloutBorderWidth}px solid ${layout.calloutBorderColor}; background: ${layout.calloutBackgroundColor}; ` +
      `border-radius: ${layout.calloutBorderRadius}px; padding: ${padding}px; margin: 0.6em 0; }`,
    ".ebook-body .footnote-marker { color: #b8860b; font-size: 0.75em; vertical-align: super; }",
    '.ebook-body .footnote-marker::before { content: "["; } .ebook-body .footnote-marker::after { content: "]"; }',
    ".ebook-body p { margin: 0 0 0.4em; }",
    listMarkerCss(".ebook-body"),
  ].join("\n");
}

export function EbookPreview({ pages, layout: given, bookTitle }: EbookPreviewProps) {
  // Styles take the layout only as a style may hold it, whoever passed it in.
  const layout = useMemo(() => styleSafeLayout(given), [given]);
  const [device, setDevice] = useState<EbookDevice>(EBOOK_DEVICES[0]);
  const [index, setIndex] = useState(0);
  const screens = useMemo(() => buildEbookScreens(pages, layout, bookTitle), [pages, layout, bookTitle]);
  const count = screens.length;
  const shown = Math.min(index, Math.max(0, count - 1));
  useEffect(() => {
    if (index !== shown) setIndex(shown);
  }, [index, shown]);

  const go = (step: number) =>
    setIndex((current) => Math.min(Math.max(0, Math.min(current, count - 1) + step), Math.max(0, count - 1)));
  const phone = device.type === "phone";
  const reader = device.type === "kindle";
  const screen = count > 0 ? screens[shown] : null;

  return (
    <div className="flex h-full flex-col items-center overflow-auto py-6">
      <div className="flex gap-2">
        {EBOOK_DEVICES.map((option) => (
          <button
            key={option.type}
            type="button"
            aria-pressed={option.type === device.type}
            className={`rounded-md px-3 py-1 text-sm ${option.type === device.type ? "bg-charcoal text-white" : "bg-white text-charcoal/70 hover:bg-charcoal/5"}`}
            onClick={() => {
              setDevice(option);
              setIndex(0);
            }}
          >
            <span aria-hidden="true">{option.icon}</span> {option.label}
          </button>
        ))}
      </div>
      <p className="mt-1 text-xs text-charcoal/50">{device.description}</p>
      <style>{screenStyleSheet(layout)}</style>
      <div
        className="relative mt-4 shadow-2xl"
        data-testid="ebook-frame"
        style={{
          width: device.width + 2 * device.bezelSide,
          height: device.height + device.bezelTop + device.bezelBottom,
          background: device.frameColor,
          borderRadius: device.frameRadius,
          padding: `${device.bezelTop}px ${device.bezelSide}px ${device.bezelBottom}px`,
        }}
      >
        {phone && (
          <div
            className="absolute left-1/2 -translate-x-1/2"
            style={{ top: 8, width: 60, height: 16, borderRadius: 10, background: "#000" }}
          />
        )}
        <div
          className="relative flex flex-col overflow-hidden"
          style={{
            width: device.width,
            height: device.height,
            borderRadius: device.screenRadius,
            background: reader ? "#f5f1eb" : "#ffffff",
          }}
        >
          <div
            className="flex justify-between px-2 py-0.5"
            style={{ fontSize: 9, background: reader ? "#eae5dc" : "rgba(0,0,0,0.03)", color: "#666" }}
          >
            <span className="truncate">{screen?.label || bookTitle}</span>
            <span>{`${count > 0 ? shown + 1 : 0} / ${count}`}</span>
          </div>
          <div
            className="ebook-body min-h-0 flex-1 overflow-hidden"
            data-testid="ebook-body"
            style={{
              padding: phone ? "8px 12px" : "12px 16px",
              fontFamily: getFontCSS(layout.fontFamily),
              fontSize: phone ? 11 : 13,
              lineHeight: layout.lineHeight,
              textAlign: layout.textAlign as "left" | "justify",
              color: "#2D2A26",
            }}
          >
            {screen ? (
              <div className="h-full" dangerouslySetInnerHTML={{ __html: screen.html }} />
            ) : (
              <p>No content to preview</p>
            )}
          </div>
          <div style={{ height: 3, background: "rgba(0,0,0,0.05)" }}>
            <div
              style={{
                height: 3,
                background: "#2D2A26",
                width: count >= 2 ? `${((shown + 1) / count) * 100}%` : 0,
                transition: "width 0.2s",
              }}
            />
          </div>
          <button
            type="button"
            aria-label="Previous screen"
            className="absolute bottom-0 left-0 top-4"
            style={{ width: "30%" }}
            onClick={() => go(-1)}
          />
          <button
            type="button"
            aria-label="Next screen"
            className="absolute bottom-0 right-0 top-4"
            style={{ width: "30%" }}
            onClick={() => go(1)}
          />
        </div>
      </div>
      <div className="mt-4 flex items-center gap-3 text-sm text-charcoal/70">
        <button
          type="button"
          className="rounded px-2 py-1 hover:bg-charcoal/5 disabled:opacity-30"
          disabled={shown <= 0}
          onClick={() => go(-1)}
        >
          ‹
        </button>
        <span>{`${count > 0 ? shown + 1 : 0} of ${count}`}</span>
        <button
          type="button"
          className="rounded px-2 py-1 hover:bg-charcoal/5 disabled:opacity-30"
          disabled={shown >= count - 1}
          onClick={() => go(1)}
        >
          ›
        </button>
      </div>
      <p className="mt-1 text-xs text-charcoal/50">
        Tap left/right side of screen or use arrows to navigate. Print-only pages are hidden.
      </p>
    </div>
  );
}
