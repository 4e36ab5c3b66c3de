// Book and chapter colours of the canvas: one palette colour per book in reading order, and per
// chapter a shade of its book's colour from 8 points darker (first chapter) to 12 points lighter
// (last). Pure: no React, no bridge.
import type { Book, Chapter, FullCanvasData } from "../../api/records";

export const BOOK_COLORS = [
  "#3A7CA5",
  "#C17F3E",
  "#7B5EA7",
  "#4A9E6E",
  "#E85D5D",
  "#2B8A9E",
  "#D4694A",
  "#9E5B8A",
] as const;

export const FALLBACK_COLOR = "#7B5EA7";

export interface ColorEntry {
  bookColor: string;
  chapterColor: string;
  bookTitle: string;
  chapterTitle: string;
}

/** Keyed by scene id, and by "perspective:" + perspective id. */
export type ColorMap = Map<string, ColorEntry>;

interface Hsl {
  h: number;
  s: number;
  l: number;
}

function hexToHsl(hex: string): Hsl | null {
  const match = /^#([0-9a-f]{2})([0-9a-f]{2})([0-9a-f]{2})$/i.exec(hex);
  if (!match) return null;
  const [r, g, b] = match.slice(1).map((pair) => parseInt(pair, 16) / 255);
  const max = Math.max(r, g, b);
  const min = Math.min(r, g, b);
  const l = (max + min) / 2;
  if (max === min) return { h: 0, s: 0, l: l * 100 };
  const d = max - min;
  const s = l > 0.5 ? d / (2 - max - min) : d / (max + min);
  let h: number;
  if (max === r) h = (g - b) / d + (g < b ? 6 : 0);
  else if (max === g) h = (b - r) / d + 2;
  else h = (r - g) / d + 4;
  return { h: h * 60, s: s * 100, l: l * 100 };
}

function hueToChannel(p: number, q: number, t: number): number {
  let x = t;
  if (x < 0) x += 1;
  if (x > 1) x -= 1;
  if (x < 1 / 6) return p + (q - p) * 6 * x;
  if (x < 1 / 2) return q;
  if (x < 2 / 3) return p + (q - p) * (2 / 3 - x) * 6;
  return p;
}

function hslToHex({ h, s, l }: Hsl): string {
  const hue = h / 360;
  const sat = s / 100;
  const light = l / 100;
  let channels: number[];
  if (sat === 0) {
    channels = [light, light, light];
  } else {
    const q = light < 0.5 ? light * (1 + sat) : light + sat - light * sat;
    const p = 2 * light - q;
    channels = [hueToChannel(p, q, hue + 1 / 3), hueToChannel(p, q, hue), hueToChannel(p, q, hue - 1 / 3)];
  }
  return `#${channels
    .map((value) =>
      Math.round(value * 255)
        .toString(16)
        .padStart(2, "0"),
    )
    .join("")}`;
}

/** The shade of a book colour for chapter `index` of `count`; one chapter keeps the colour as written. */
export function chapterShade(color: string, index: number, count: number): string {
  if (count <= 1) return color;
  const hsl = hexToHsl(color);
  if (!hsl) return color;
  const lightness = Math.min(85, Math.max(15, hsl.l + (-8 + (index / (count - 1)) * 20)));
  return hslToHex({ ...hsl, l: lightness });
}

/** Stable sort by `sequence`; equal sequences keep the fetched order. */
export function bySequence<T extends { sequence: number }>(items: readonly T[]): T[] {
  return items
    .map((item, order) => ({ item, order }))
    .sort((a, b) => a.item.sequence - b.item.sequence || a.order - b.order)
    .map(({ item }) => item);
}

export interface BookOrder {
  books: Book[];
  chaptersByBook: Map<string, Chapter[]>;
}

export function orderBooksAndChapters(data: Pick<FullCanvasData, "books" | "chapters">): BookOrder {
  const chaptersByBook = new Map<string, Chapter[]>();
  for (const chapter of bySequence(data.chapters)) {
    const group = chaptersByBook.get(chapter.book_id);
    if (group) group.push(chapter);
    else chaptersByBook.set(chapter.book_id, [chapter]);
  }
  return { books: bySequence(data.books), chaptersByBook };
}

function nonEmpty(text: string | null | undefined): string | null {
  return text ? text : null;
}

export function buildColorMap(data: FullCanvasData): ColorMap {
  const { books, chaptersByBook } = orderBooksAndChapters(data);
  const bookIndex = new Map(books.map((book, index) => [book.id, index]));
  const booksById = new Map(books.map((book) => [book.id, book]));
  const chaptersById = new Map(data.chapters.map((chapter) => [chapter.id, chapter]));

  const entryFor = (
    bookId: string,
    chapterId: string,
    bookTitle: string | null,
    chapterTitle: string | null,
  ): ColorEntry => {
    const bookColor = BOOK_COLORS[(bookIndex.get(bookId) ?? 0) % BOOK_COLORS.length];
    const group = chaptersByBook.get(bookId) ?? [];
    const place = group.findIndex((chapter) => chapter.id === chapterId);
    const chapterColor = chapterShade(bookColor, Math.max(place, 0), group.length);
    return {
      bookColor,
      chapterColor,
      bookTitle: nonEmpty(bookTitle) ?? nonEmpty(booksById.get(bookId)?.title) ?? "Untitled Book",
      chapterTitle: nonEmpty(chapterTitle) ?? nonEmpty(chaptersById.get(chapterId)?.title) ?? "Untitled Chapter",
    };
  };

  const map: ColorMap = new Map();
  for (const scene of data.scenes) {
    const chapter = chaptersById.get(scene.chapter_id);
    if (!chapter) continue;
    map.set(scene.id, entryFor(chapter.book_id, chapter.id, scene.book_title, chapter.title));
  }
  for (const perspective of data.perspectives) {
    map.set(
      `perspective:${perspective.id}`,
      entryFor(perspective.book_id, perspective.chapter_id, perspective.book_title, perspective.chapter_title),
    );
  }
  return map;
}
