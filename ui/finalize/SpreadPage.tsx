// One printed page at its true size: paper, mirrored margins, running head, page number and the
// text area drawn by page kind. Every text that reaches the page passes the print sanitiser.
import { ImageIcon } from "lucide-react";
import { useState, type CSSProperties, type ReactNode } from "react";
import { pictureSource } from "../shared/pictureSource";
import { getFontCSS, PAPER_COLORS, type LayoutSettings } from "./layout";
import { getOrnamentPreset } from "./ornaments";
import { contentTypographyCss, inchesToPx, layoutTypography, type PaginatedPage } from "./pagination";
import { matterBlocksToHtml, sanitizeHtml } from "./printHtml";
import { drawingAddress, withSeparators } from "./separatorHtml";

export { drawingAddress };

const NO_FOLIO = new Set([
  "cover",
  "half-title",
  "title-page",
  "copyright",
  "dedication",
  "toc",
  "blank",
  "epigraph",
  "foreword",
  "preface",
  "introduction",
]);

const MATTER_HEADINGS: Record<string, string> = {
  foreword: "Foreword",
  preface: "Preface",
  introduction: "Introduction",
  afterword: "Afterword",
  acknowledgments: "Acknowledgments",
  glossary: "Glossary",
  "about-author": "About the Author",
  "also-by": "Also By",
};

const charcoal = (alpha: number) => `rgba(45, 42, 38, ${alpha})`;

export function paperColorOf(layout: LayoutSettings): string {
  return Object.hasOwn(PAPER_COLORS, layout.paperColor)
    ? PAPER_COLORS[layout.paperColor as keyof typeof PAPER_COLORS]
    : "#ffffff";
}

export interface SpreadPageProps {
  page: PaginatedPage;
  layout: LayoutSettings;
  width: number;
  height: number;
  isLeft: boolean;
}

function Ornament({ layout, page }: { layout: LayoutSettings; page: PaginatedPage }) {
  const maxHeight = inchesToPx(layout.chapterHeaderImageMaxHeight);
  if (layout.chapterHeaderOrnament === "custom-image") {
    const source = pictureSource(page.chapterImageUrl || layout.chapterHeaderOrnamentImageUrl);
    if (!source) return null;
    return <img src={source} alt="" className="inline-block rounded" style={{ maxHeight, maxWidth: "80%" }} />;
  }
  const preset = getOrnamentPreset(layout.chapterHeaderOrnament);
  const source = preset ? pictureSource(drawingAddress(preset.svg)) : null;
  if (!source) return null;
  return <img src={source} alt="" className="inline-block w-full" style={{ maxHeight }} />;
}

function ChapterTitle({ page, layout }: { page: PaginatedPage; layout: LayoutSettings }) {
  const align = (
    ["left", "center", "right"].includes(layout.chapterHeaderOrnamentAlign)
      ? layout.chapterHeaderOrnamentAlign
      : "center"
  ) as CSSProperties["textAlign"];
  const position = layout.chapterHeaderImagePosition;
  const hasOrnament = layout.chapterHeaderOrnament !== "none";
  const decoration = [layout.chapterHeaderUnderline && "underline", layout.chapterHeaderStrikethrough && "line-through"]
    .filter(Boolean)
    .join(" ");
  const ruleMargin = align === "left" ? "16px 0 0 0" : align === "right" ? "16px 0 0 auto" : "16px auto 0";
  const background = hasOrnament && position === "background";
  return (
    <div
      className="relative h-full"
      style={{
        textAlign: align,
        paddingTop: inchesToPx(layout.chapterHeaderSpaceTop),
        paddingLeft: inchesToPx(layout.chapterHeaderMarginLeft),
        paddingRight: inchesToPx(layout.chapterHeaderMarginRight),
      }}
    >
      {background && (
        <div className="absolute inset-0 flex items-center justify-center" style={{ opacity: 0.15 }}>
          <Ornament layout={layout} page={page} />
        </div>
      )}
      {hasOrnament && position === "above-title" && (
        <div style={{ marginBottom: 16 }}>
          <Ornament layout={layout} page={page} />
        </div>
      )}
      {layout.showChapterLabel && (
        <div style={{ fontSize: 10, textTransform: "uppercase", letterSpacing: "0.3em", color: charcoal(0.15) }}>
          Chapter
        </div>
      )}
      <h2
        style={{
          fontFamily: getFontCSS(layout.chapterHeaderFontFamily),
          fontSize: `${layout.chapterHeaderFontSize}pt`,
          fontWeight: layout.chapterHeaderBold ? "bold" : "normal",
          textDecoration: decoration || "none",
          margin: 0,
        }}
      >
        {page.chapterTitle}
      </h2>
      {layout.showChapterTitleLine && !(hasOrnament && position === "below-title") && (
        <div style={{ width: 48, height: 1, background: charcoal(0.15), margin: ruleMargin }} />
      )}
      {hasOrnament && position === "below-title" && (
        <div style={{ marginTop: 16 }}>
          <Ornament layout={layout} page={page} />
        </div>
      )}
      {layout.chapterHeaderSpaceBottom > 0 && <div style={{ height: inchesToPx(layout.chapterHeaderSpaceBottom) }} />}
    </div>
  );
}

function MatterHeading({ text, layout }: { text: string; layout: LayoutSettings }) {
  return (
    <h2
      style={{
        fontFamily: getFontCSS(layout.chapterHeaderFontFamily),
        fontSize: `${layout.chapterHeaderFontSize}pt`,
        fontWeight: "bold",
        textAlign: "center",
        margin: "0 0 24px 0",
      }}
    >
      {text}
    </h2>
  );
}

function Html({ html, className, style }: { html: string; className?: string; style?: CSSProperties }) {
  return <div className={className} style={style} dangerouslySetInnerHTML={{ __html: html }} />;
}

function TextArea({ page, layout }: { page: PaginatedPage; layout: LayoutSettings }): ReactNode {
  const body: CSSProperties = {
    fontFamily: getFontCSS(layout.fontFamily),
    fontSize: `${layout.fontSize}pt`,
    lineHeight: layout.lineHeight,
  };
  const centred = "flex h-full flex-col items-center justify-center text-center";
  const bookTitle = page.bookTitle || "Untitled";
  switch (page.type) {
    case "content":
      return (
        <>
          <style>{contentTypographyCss(".finalize-content", layout.fontSize, layoutTypography(layout))}</style>
          <Html
            className="finalize-content"
            html={sanitizeHtml(withSeparators(page.htmlContent ?? "", layout))}
            style={{
              ...body,
              color: charcoal(0.8),
              textAlign: layout.textAlign as CSSProperties["textAlign"],
              overflowWrap: "break-word",
              wordWrap: "break-word",
            }}
          />
        </>
      );
    case "chapter-title":
      return <ChapterTitle page={page} layout={layout} />;
    case "half-title":
      return (
        <div className={centred}>
          <h2
            style={{
              fontFamily: getFontCSS(layout.chapterHeaderFontFamily),
              fontSize: `${Math.round(layout.chapterHeaderFontSize * 1.2)}pt`,
              fontWeight: "normal",
              margin: 0,
            }}
          >
            {bookTitle}
          </h2>
        </div>
      );
    case "title-page":
      return (
        <div className={centred} style={{ gap: 24 }}>
          <h1
            style={{
              fontFamily: getFontCSS(layout.chapterHeaderFontFamily),
              fontSize: `${Math.round(layout.chapterHeaderFontSize * 1.5)}pt`,
              fontWeight: "bold",
              margin: 0,
            }}
          >
            {bookTitle}
          </h1>
          {page.authorName ? <div style={{ ...body, color: charcoal(0.6) }}>{page.authorName}</div> : null}
        </div>
      );
    case "copyright":
      return (
        <div className="flex h-full flex-col justify-end" style={{ paddingBottom: 16 }}>
          <Html
            html={matterBlocksToHtml(page.matterBlocks)}
            style={{
              fontFamily: body.fontFamily,
              fontSize: `${Math.min(layout.fontSize - 2, 8)}pt`,
              lineHeight: 1.4,
              textAlign: "justify",
              color: charcoal(0.5),
            }}
          />
        </div>
      );
    case "dedication":
      return (
        <div className={centred}>
          <Html
            html={matterBlocksToHtml(page.matterBlocks)}
            style={{ ...body, fontStyle: "italic", color: charcoal(0.7), maxWidth: "70%" }}
          />
        </div>
      );
    case "epigraph":
      return (
        <div className={centred}>
          <div style={{ maxWidth: "70%" }}>
            <Html
              html={matterBlocksToHtml(page.matterBlocks)}
              style={{ ...body, fontStyle: "italic", color: charcoal(0.7) }}
            />
            {layout.epigraphAttribution ? (
              <div
                style={{ marginTop: 16, textAlign: "right", fontSize: "0.9em", color: charcoal(0.5) }}
              >{`—${layout.epigraphAttribution}`}</div>
            ) : null}
          </div>
        </div>
      );
    case "toc":
      return (
        <div>
          <MatterHeading text="Contents" layout={layout} />
          <div style={{ ...body, display: "flex", flexDirection: "column", gap: 8 }}>
            {(page.tocEntries ?? []).map((entry, index) => (
              <div key={index} className="flex items-baseline">
                <span style={{ color: charcoal(0.8) }}>{entry.title}</span>
                <span
                  className="flex-1"
                  style={{
                    minWidth: 20,
                    borderBottom: `1px dotted ${charcoal(0.2)}`,
                    margin: "0 4px",
                    position: "relative",
                    top: -3,
                  }}
                />
                <span style={{ color: charcoal(0.5), fontVariantNumeric: "tabular-nums" }}>{entry.pageNumber}</span>
              </div>
            ))}
          </div>
        </div>
      );
    case "blank":
      return null;
    default: {
      const heading = MATTER_HEADINGS[page.type];
      if (!heading) return null;
      return (
        <div>
          <MatterHeading text={heading} layout={layout} />
          <Html
            html={matterBlocksToHtml(page.matterBlocks)}
            style={{ ...body, textAlign: layout.textAlign as CSSProperties["textAlign"], color: charcoal(0.7) }}
          />
        </div>
      );
    }
  }
}

function CoverPage({ url: address }: { url: string }) {
  const [failed, setFailed] = useState(false);
  const source = pictureSource(address);
  if (!source || failed) {
    return (
      <div className="flex h-full w-full flex-col items-center justify-center gap-2 bg-gray-200 text-gray-500">
        <ImageIcon className="h-8 w-8" aria-hidden="true" />
        <span className="text-xs">Cover image</span>
      </div>
    );
  }
  return (
    <div className="flex h-full w-full items-center justify-center" style={{ background: "#1a1a1a" }}>
      <img src={source} alt="Cover" className="max-h-full max-w-full object-contain" onError={() => setFailed(true)} />
    </div>
  );
}

/** Whether the page shows a running head and a page number under the layout. */
export function pageFurniture(
  page: PaginatedPage,
  layout: LayoutSettings,
): { runningHead: boolean; pageNumber: boolean } {
  const noFolio = NO_FOLIO.has(page.type);
  return {
    runningHead:
      layout.showRunningHeaders &&
      page.type === "content" &&
      !page.inlineChapterHeader &&
      !noFolio &&
      !page.forceHideRunningHeader,
    pageNumber: layout.showPageNumbers && !noFolio && !page.forceHidePageNumber,
  };
}

export function SpreadPage({ page, layout, width, height, isLeft }: SpreadPageProps) {
  const inner = inchesToPx(layout.marginInner + layout.bindingGutter);
  const outer = inchesToPx(layout.marginOuter);
  const top = inchesToPx(layout.marginTop);
  const bottom = inchesToPx(layout.marginBottom);
  const gutter = inchesToPx(layout.bindingGutter);
  const left = isLeft ? outer : inner;
  const right = isLeft ? inner : outer;
  const furniture = pageFurniture(page, layout);
  const flag = page.outputFlag && page.outputFlag !== "all" ? page.outputFlag : null;
  const numberAtBottom = layout.pageNumberPosition.startsWith("bottom");
  const numberAlign = layout.pageNumberPosition === "bottom-center" ? "center" : isLeft ? "left" : "right";
  return (
    <div
      className="relative overflow-hidden shadow-md"
      data-page-number={page.pageNumber}
      data-page-type={page.type}
      style={{
        width,
        height,
        background: paperColorOf(layout),
        fontFamily: getFontCSS(layout.fontFamily),
        fontSize: `${layout.fontSize}pt`,
        lineHeight: layout.lineHeight,
      }}
    >
      {page.type === "cover" ? (
        <CoverPage url={page.coverImageUrl ?? ""} />
      ) : (
        <>
          {gutter > 0 && (
            <div
              className="absolute bottom-0 top-0"
              style={{ width: gutter, background: charcoal(0.05), [isLeft ? "right" : "left"]: 0 }}
            />
          )}
          <div className="absolute" style={{ left, right, top, bottom, border: `1px dashed ${charcoal(0.08)}` }} />
          <div className="page-text-area absolute overflow-hidden" style={{ left, right, top, bottom }}>
            <TextArea page={page} layout={layout} />
          </div>
          {furniture.runningHead && (
            <div
              className="absolute uppercase"
              style={{
                left,
                right,
                top: top / 2 - 4,
                textAlign: isLeft ? "left" : "right",
                letterSpacing: "0.15em",
                color: charcoal(0.25),
                fontSize: `${layout.runningHeaderFontSize}pt`,
                fontFamily: getFontCSS(layout.runningHeaderFontFamily || layout.fontFamily),
                lineHeight: 1,
                // One line in the margin: a long title ends in an ellipsis rather than wrapping into the text.
                whiteSpace: "nowrap",
                overflow: "hidden",
                textOverflow: "ellipsis",
              }}
            >
              {page.chapterTitle}
            </div>
          )}
          {furniture.pageNumber && (
            <div
              className="absolute"
              data-testid="page-number"
              style={{
                left,
                right,
                ...(numberAtBottom ? { bottom: bottom / 2 - 5 } : { top: top / 2 - 5 }),
                textAlign: numberAlign,
                color: charcoal(0.3),
                fontSize: `${layout.pageNumberFontSize}pt`,
                fontFamily: getFontCSS(layout.pageNumberFontFamily || layout.fontFamily),
                lineHeight: 1,
              }}
            >
              {page.pageNumber}
            </div>
          )}
        </>
      )}
      {flag && (
        <div
          className="absolute right-1 top-1 rounded px-1 uppercase text-white"
          style={{ fontSize: 5, background: flag === "print-only" ? "rgba(100,80,60,0.7)" : "rgba(50,100,140,0.7)" }}
        >
          {flag === "print-only" ? "Print" : "eBook"}
        </div>
      )}
    </div>
  );
}
