// The e-book preview's screens: one per printed page that is neither blank nor print-only, the
// matter drawn in a plain e-book style from the page's text as the book model read it, chapter text
// from the page. Every screen's HTML passes the print sanitiser.
import { getFontCSSForHtml, isBlankMatterText, type LayoutSettings } from "./layout";
import { escapeHtml } from "../shared/escapeHtml";
import { matterItem } from "./book/matter";
import type { PaginatedPage } from "./pagination";
import { pictureSource } from "../shared/pictureSource";
import { matterBlocksToHtml, sanitizeHtml } from "./printHtml";
import { withSeparators } from "./separatorHtml";

export interface EbookDevice {
  type: "kindle" | "ipad" | "phone";
  label: string;
  icon: string;
  width: number;
  height: number;
  bezelTop: number;
  bezelBottom: number;
  bezelSide: number;
  frameRadius: number;
  frameColor: string;
  screenRadius: number;
  description: string;
}

export const EBOOK_DEVICES: readonly EbookDevice[] = Object.freeze([
  {
    type: "kindle",
    label: "Kindle",
    icon: "📖",
    width: 300,
    height: 420,
    bezelTop: 14,
    bezelBottom: 14,
    bezelSide: 12,
    frameRadius: 12,
    frameColor: "#333",
    screenRadius: 4,
    description: 'Kindle Paperwhite (6")',
  },
  {
    type: "ipad",
    label: "iPad",
    icon: "📱",
    width: 340,
    height: 454,
    bezelTop: 16,
    bezelBottom: 16,
    bezelSide: 12,
    frameRadius: 20,
    frameColor: "#1a1a1a",
    screenRadius: 8,
    description: 'iPad (10.2")',
  },
  {
    type: "phone",
    label: "Phone",
    icon: "📲",
    width: 220,
    height: 476,
    bezelTop: 28,
    bezelBottom: 12,
    bezelSide: 6,
    frameRadius: 28,
    frameColor: "#111",
    screenRadius: 20,
    description: 'iPhone (6.1")',
  },
]);

export interface EbookScreen {
  label: string;
  html: string;
}

const heading = (text: string) =>
  `<h2 style="font-size:1.2em;font-weight:600;text-align:center;">${escapeHtml(text)}</h2>`;

function screenFor(page: PaginatedPage, layout: LayoutSettings, bookTitle: string): EbookScreen | null {
  const title = escapeHtml(page.bookTitle || bookTitle);
  const centred =
    "display:flex;flex-direction:column;align-items:center;justify-content:center;height:100%;text-align:center;";
  switch (page.type) {
    case "cover": {
      const source = pictureSource(layout.coverImageUrl);
      if (!source) return null;
      return {
        label: "Cover",
        html: `<div style="${centred}"><img src="${escapeHtml(source)}" alt="Cover" style="max-width:90%;max-height:90%;border-radius:4px;box-shadow:0 2px 8px rgba(0,0,0,0.3);"></div>`,
      };
    }
    case "half-title":
      return {
        label: "Half Title",
        html: `<div style="${centred}"><h1 style="font-size:1.4em;font-weight:normal;color:#2D2A26;">${title}</h1></div>`,
      };
    case "title-page":
      return {
        label: "Title Page",
        html:
          `<div style="${centred}"><h1 style="font-size:1.6em;">${title}</h1>` +
          (layout.authorName
            ? `<div style="font-size:0.95em;color:#666;">${escapeHtml(layout.authorName)}</div>`
            : "") +
          "</div>",
      };
    case "copyright": {
      // The author's own text, else the e-book's shorter default (the page holds the printed one).
      const text = !isBlankMatterText(layout.copyrightText)
        ? matterBlocksToHtml(page.matterBlocks)
        : `<p>Copyright © ${new Date().getFullYear()} ${escapeHtml(layout.authorName || "")}</p><p>All rights reserved.</p>`;
      return {
        label: "Copyright",
        html: `<div style="display:flex;flex-direction:column;justify-content:flex-end;height:100%;font-size:0.75em;color:#888;line-height:1.6;">${text}</div>`,
      };
    }
    case "dedication":
      return {
        label: "Dedication",
        html: `<div style="${centred}"><div style="font-style:italic;color:#555;max-width:80%;line-height:1.8;">${matterBlocksToHtml(page.matterBlocks)}</div></div>`,
      };
    case "epigraph":
      return {
        label: "Epigraph",
        html:
          `<div style="${centred}"><div style="max-width:80%;"><div style="font-style:italic;color:#555;line-height:1.8;">${matterBlocksToHtml(page.matterBlocks)}</div>` +
          (layout.epigraphAttribution
            ? `<div style="font-size:0.85em;color:#888;">— ${escapeHtml(layout.epigraphAttribution)}</div>`
            : "") +
          "</div></div>",
      };
    case "toc":
      return {
        label: "Contents",
        html:
          heading("Contents") +
          (page.tocEntries ?? [])
            .map((entry) => `<div style="font-size:0.9em;color:#444;">${escapeHtml(entry.title)}</div>`)
            .join(""),
      };
    case "chapter-title": {
      const decoration = layout.chapterHeaderUnderline ? "underline" : "none";
      const column = layout.chapterHeaderOwnPage
        ? "display:flex;flex-direction:column;align-items:center;justify-content:center;height:100%;text-align:center;"
        : "display:flex;flex-direction:column;align-items:center;text-align:center;padding-top:3em;";
      return {
        label: page.chapterTitle,
        html:
          `<div style="${column}">` +
          (layout.showChapterLabel
            ? '<div style="font-size:0.75em;color:#999;text-transform:uppercase;letter-spacing:0.15em;">Chapter</div>'
            : "") +
          `<h2 style="font-size:1.3em;font-family:${getFontCSSForHtml(layout.chapterHeaderFontFamily)};font-weight:${layout.chapterHeaderBold ? "bold" : "normal"};text-decoration:${decoration};">${escapeHtml(page.chapterTitle)}</h2>` +
          (layout.showChapterTitleLine ? '<div style="width:40%;height:1px;background:#ddd;"></div>' : "") +
          "</div>",
      };
    }
    case "content":
      if (!page.htmlContent) return null;
      return {
        label: page.chapterTitle || "Content",
        html: `<div class="chapter-content" style="font-size:0.9em;line-height:${layout.lineHeight};overflow-y:auto;height:100%;">${withSeparators(page.htmlContent, layout)}</div>`,
      };
    default: {
      const matter = matterItem(page.type);
      if (!matter?.text || matter.heading === "") return null;
      return {
        label: matter.label,
        html:
          heading(matter.screenHeading ?? matter.heading) +
          `<div style="font-size:0.9em;line-height:1.7;overflow-y:auto;">${matterBlocksToHtml(page.matterBlocks)}</div>`,
      };
    }
  }
}

export function buildEbookScreens(pages: PaginatedPage[], layout: LayoutSettings, bookTitle: string): EbookScreen[] {
  const screens: EbookScreen[] = [];
  for (const page of pages) {
    if (page.type === "blank" || page.outputFlag === "print-only") continue;
    const screen = screenFor(page, layout, bookTitle);
    if (screen) screens.push({ label: screen.label, html: sanitizeHtml(screen.html) });
  }
  return screens;
}
