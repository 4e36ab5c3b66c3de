// The layout's section separator drawn into the placeholders a laid-out page leaves for it: the
// catalogue's drawing, the author's own picture, or a centred asterism.
import { escapeHtml } from "../shared/escapeHtml";
import { pictureSource } from "../shared/pictureSource";
import type { LayoutSettings } from "./layout";
import { getSeparatorPreset } from "./ornaments";
import { inchesToPx } from "./pagination";

function base64Utf8(text: string): string {
  let binary = "";
  for (const byte of new TextEncoder().encode(text)) binary += String.fromCharCode(byte);
  return btoa(binary);
}

/** A catalogue drawing as an inert picture address, drawn in the given colour. */
export function drawingAddress(svg: string, colour = "rgba(0,0,0,0.6)"): string {
  let drawn = svg.replaceAll("currentColor", colour);
  if (!drawn.includes("xmlns=")) drawn = drawn.replace("<svg", '<svg xmlns="http://www.w3.org/2000/svg"');
  return `data:image/svg+xml;base64,${base64Utf8(drawn)}`;
}

/** The page HTML with each separator placeholder holding the layout's separator. */
export function withSeparators(html: string, layout: LayoutSettings): string {
  const height = inchesToPx(layout.sectionSeparatorHeight + 2 * layout.sectionSeparatorSpacing);
  const preset = getSeparatorPreset(layout.sectionSeparator);
  let inner: string;
  const source = preset
    ? pictureSource(drawingAddress(preset.svg))
    : layout.sectionSeparator === "custom-image"
      ? pictureSource(layout.sectionSeparatorImageUrl)
      : null;
  if (preset && source) {
    inner = `<div style="max-width:60%;width:100%;margin:0 auto;"><img src="${escapeHtml(source)}" alt="" style="width:100%;"></div>`;
  } else if (source) {
    inner = `<img src="${escapeHtml(source)}" alt="" style="max-height:100%;max-width:60%;object-fit:contain;">`;
  } else {
    inner = '<span style="color:rgba(0,0,0,0.3);font-size:14px;letter-spacing:0.5em;">⁂</span>';
  }
  const replacement = `<div class="scene-separator" style="height:${height}px;display:flex;align-items:center;justify-content:center;">${inner}</div>`;
  return html.replace(/<div class="scene-separator"[^>]*><\/div>/g, replacement);
}
