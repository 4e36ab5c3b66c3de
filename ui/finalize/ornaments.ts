// Scene separators and chapter ornaments: drawings addressed by the id a layout stores. Every drawing
// paints with currentColor only, so whoever embeds it decides the colour.

export interface OrnamentPreset {
  id: string;
  label: string;
  /** A complete SVG document. */
  svg: string;
}

const SEPARATOR_WIDTH = 120;
const ORNAMENT_WIDTH = 200;

function drawing(width: number, height: number, body: string): string {
  return (
    `<svg xmlns="http://www.w3.org/2000/svg" width="100%" viewBox="0 0 ${width} ${height}" ` +
    `preserveAspectRatio="xMidYMid meet">${body}</svg>`
  );
}

function entry(id: string, label: string, width: number, height: number, body: string): OrnamentPreset {
  return Object.freeze({ id, label, svg: drawing(width, height, body) });
}

const line = (x1: number, x2: number, y: number, width: number, opacity: number, extra = "") =>
  `<line x1="${x1}" y1="${y}" x2="${x2}" y2="${y}" stroke="currentColor" stroke-width="${width}" ` +
  `opacity="${opacity}"${extra}/>`;
const dot = (cx: number, cy: number, r: number, opacity: number) =>
  `<circle cx="${cx}" cy="${cy}" r="${r}" fill="currentColor" opacity="${opacity}"/>`;
const stroke = (d: string, width: number, opacity: number) =>
  `<path d="${d}" fill="none" stroke="currentColor" stroke-width="${width}" opacity="${opacity}" ` +
  `stroke-linecap="round" stroke-linejoin="round"/>`;

// A five-pointed star as a polygon, point up.
function starPoints(cx: number, cy: number, outer: number, inner: number): string {
  const points: string[] = [];
  for (let i = 0; i < 10; i += 1) {
    const radius = i % 2 === 0 ? outer : inner;
    const angle = -Math.PI / 2 + (i * Math.PI) / 5;
    points.push(`${(cx + radius * Math.cos(angle)).toFixed(2)},${(cy + radius * Math.sin(angle)).toFixed(2)}`);
  }
  return points.join(" ");
}

const separator = (id: string, label: string, height: number, body: string) =>
  entry(id, label, SEPARATOR_WIDTH, height, body);
const ornament = (id: string, label: string, height: number, body: string) =>
  entry(id, label, ORNAMENT_WIDTH, height, body);

export const SECTION_SEPARATORS: readonly OrnamentPreset[] = Object.freeze([
  separator(
    "asterism",
    "Asterism",
    24,
    `<text x="60" y="18" text-anchor="middle" font-size="18" font-family="serif" fill="currentColor" ` +
      `opacity="0.7">\u2042</text>`,
  ),
  separator("simple-line", "Simple Line", 12, line(20, 100, 6, 1, 0.6)),
  separator("double-line", "Double Line", 12, line(25, 95, 4, 0.8, 0.55) + line(25, 95, 8, 0.8, 0.55)),
  separator("three-dots", "Three Dots", 16, dot(48, 8, 2, 0.65) + dot(60, 8, 2, 0.65) + dot(72, 8, 2, 0.65)),
  separator(
    "diamond",
    "Diamond",
    20,
    line(20, 52, 10, 0.8, 0.5) + stroke("M60 2 L68 10 L60 18 L52 10 Z", 1.2, 0.7) + line(68, 100, 10, 0.8, 0.5),
  ),
  separator("flourish", "Flourish", 20, stroke("M20 10 C30 1 46 1 55 9 Q60 13 65 9 C74 1 90 1 100 10", 1.2, 0.65)),
  separator(
    "floral",
    "Floral",
    24,
    line(18, 44, 12, 0.8, 0.45) +
      stroke("M52 12 Q60 3 68 12 Q60 21 52 12 Z", 1, 0.6) +
      dot(60, 12, 1.5, 0.6) +
      line(76, 102, 12, 0.8, 0.45),
  ),
  separator("wave", "Wave", 16, stroke("M20 8 Q25 0 30 8 T40 8 T50 8 T60 8 T70 8 T80 8 T90 8 T100 8", 1, 0.6)),
  separator(
    "chevron",
    "Chevrons",
    16,
    stroke("M50 2 L56 8 L50 14", 1.2, 0.55) +
      stroke("M57 2 L63 8 L57 14", 1.2, 0.65) +
      stroke("M64 2 L70 8 L64 14", 1.2, 0.55),
  ),
  separator(
    "star",
    "Star",
    20,
    line(20, 50, 10, 0.8, 0.45) +
      `<polygon points="${starPoints(60, 10.5, 8, 3.4)}" fill="currentColor" opacity="0.6"/>` +
      line(70, 100, 10, 0.8, 0.45),
  ),
]);

export const CHAPTER_ORNAMENTS: readonly OrnamentPreset[] = Object.freeze([
  ornament(
    "flourish-underline",
    "Flourish Underline",
    30,
    stroke("M40 15 C60 4 80 26 100 15 C120 26 140 4 160 15", 1.5, 0.7) + dot(100, 15, 2, 0.6),
  ),
  ornament(
    "line-diamond",
    "Line & Diamond",
    24,
    line(30, 88, 12, 1, 0.5) + stroke("M100 3 L109 12 L100 21 L91 12 Z", 1.2, 0.7) + line(112, 170, 12, 1, 0.5),
  ),
  ornament(
    "floral-leaf",
    "Floral Leaf",
    30,
    stroke("M60 15 Q80 3 100 15", 1.2, 0.6) +
      stroke("M60 15 Q80 27 100 15", 1.2, 0.6) +
      stroke("M140 15 Q120 3 100 15", 1.2, 0.6) +
      stroke("M140 15 Q120 27 100 15", 1.2, 0.6) +
      dot(100, 15, 2.5, 0.6),
  ),
  ornament(
    "art-deco",
    "Art Deco",
    28,
    line(30, 75, 14, 1, 0.5) +
      `<rect x="80" y="4" width="8" height="20" fill="none" stroke="currentColor" stroke-width="1" opacity="0.6"/>` +
      `<rect x="92" y="2" width="16" height="24" fill="none" stroke="currentColor" stroke-width="1.2" opacity="0.7"/>` +
      `<rect x="112" y="4" width="8" height="20" fill="none" stroke="currentColor" stroke-width="1" opacity="0.6"/>` +
      line(125, 170, 14, 1, 0.5),
  ),
  ornament(
    "scroll-swirl",
    "Scroll Swirl",
    30,
    stroke("M85 15 C85 5 50 4 50 15 C50 25 72 25 72 16 C72 10 60 10 60 15", 1.2, 0.65) +
      line(80, 120, 15, 0.6, 0.5) +
      stroke("M115 15 C115 5 150 4 150 15 C150 25 128 25 128 16 C128 10 140 10 140 15", 1.2, 0.65),
  ),
  ornament(
    "simple-ornament",
    "Simple Ornament",
    20,
    line(40, 85, 10, 1, 0.5) +
      dot(93, 10, 2, 0.6) +
      dot(100, 10, 3, 0.7) +
      dot(107, 10, 2, 0.6) +
      line(115, 160, 10, 1, 0.5),
  ),
  ornament(
    "corner-bracket",
    "Corner Brackets",
    30,
    stroke("M60 5 L50 5 L50 25 L60 25", 1.2, 0.65) +
      line(70, 130, 15, 0.6, 0.35) +
      stroke("M140 5 L150 5 L150 25 L140 25", 1.2, 0.65),
  ),
  ornament(
    "dotted-frame",
    "Dotted Frame",
    20,
    line(40, 160, 10, 0.6, 0.5, ' stroke-dasharray="2 4"') +
      dot(40, 10, 2, 0.6) +
      dot(100, 10, 2.5, 0.7) +
      dot(160, 10, 2, 0.6),
  ),
]);

export function getSeparatorPreset(id: string): OrnamentPreset | undefined {
  return SECTION_SEPARATORS.find((preset) => preset.id === id);
}

export function getOrnamentPreset(id: string): OrnamentPreset | undefined {
  return CHAPTER_ORNAMENTS.find((preset) => preset.id === id);
}
