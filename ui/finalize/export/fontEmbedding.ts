// The layout's faces carried inside the exported files, so a reader draws what the designer
// showed. The EPUB carries the WOFF2 files of the faces its style sheet names (body: every face the
// family has; chapter and matter headings: regular and bold), both subsets, with their @font-face
// rules. The DOCX embeds TrueType data (Latin subset) of the body's four faces, the heading's
// regular and bold, and the regular face of running heads and page numbers where they differ; its
// runs name the family that is drawn, so a classic name's free face is the one a word processor
// finds. A face that cannot be read is left out and the reader falls back to the next family.
import { facesOf, findCatalogueFont, type LayoutSettings, type ShippedFace } from "../layout";

type Wanted = "all" | "heading" | "regular";

function wantsFace(face: ShippedFace, wanted: Wanted): boolean {
  if (wanted === "all") return true;
  if (face.style !== "normal") return false;
  return wanted === "heading" || face.weight === 400;
}

function facesFor(names: readonly [string, Wanted][]): ShippedFace[] {
  const faces = new Set<ShippedFace>();
  for (const [name, wanted] of names) for (const face of facesOf(name)) if (wantsFace(face, wanted)) faces.add(face);
  return [...faces];
}

/** A face file the EPUB carries: its name in the package's fonts folder and its rule. */
export interface EpubFontFile {
  face: ShippedFace;
  filename: string;
}

export function epubFontFiles(layout: LayoutSettings): EpubFontFile[] {
  const faces = facesFor([
    [layout.fontFamily, "all"],
    [layout.chapterHeaderFontFamily, "heading"],
  ]);
  return faces.map((face) => ({ face, filename: face.woff2.slice(face.woff2.lastIndexOf("/") + 1) }));
}

/** The @font-face rule of a carried file, addressed inside the package. */
export function epubFontFaceRule({ face, filename }: EpubFontFile): string {
  return (
    `@font-face { font-family: '${face.family}'; font-style: ${face.style}; font-weight: ${face.weight}; ` +
    `src: url(fonts/${filename}); unicode-range: ${face.unicodeRange}; }`
  );
}

/** The family a DOCX run names for a layout font: the drawn one for catalogue names. */
export function docxFontName(name: string): string {
  return findCatalogueFont(name)?.drawnAs ?? name;
}

/** One embedded family as the DOCX writer takes it. */
export interface DocxFont {
  name: string;
  data: Uint8Array;
  bold?: Uint8Array;
  italic?: Uint8Array;
  boldItalic?: Uint8Array;
}

/** Reads a file of the app's assets, or answers null when it cannot be read. */
export type ReadFontFile = (address: string) => Promise<Uint8Array | null>;

export async function readAppAsset(address: string): Promise<Uint8Array | null> {
  const answer = await fetch(address);
  return answer.ok ? new Uint8Array(await answer.arrayBuffer()) : null;
}

type FaceSlot = "data" | "bold" | "italic" | "boldItalic";
const DOCX_SLOTS: Readonly<Record<string, FaceSlot>> = {
  "400 normal": "data",
  "700 normal": "bold",
  "400 italic": "italic",
  "700 italic": "boldItalic",
};

export async function prepareDocxFonts(layout: LayoutSettings, read: ReadFontFile = readAppAsset): Promise<DocxFont[]> {
  const faces = facesFor([
    [layout.fontFamily, "all"],
    [layout.chapterHeaderFontFamily, "heading"],
    [layout.runningHeaderFontFamily || layout.fontFamily, "regular"],
    [layout.pageNumberFontFamily || layout.fontFamily, "regular"],
  ]).filter((face) => face.ttf);
  const loaded = await Promise.all(
    faces.map(async (face) => {
      try {
        return { face, data: await read(face.ttf as string) };
      } catch {
        return { face, data: null };
      }
    }),
  );
  const families = new Map<string, Partial<DocxFont>>();
  for (const { face, data } of loaded) {
    if (!data) continue;
    const family = families.get(face.family) ?? { name: face.family };
    family[DOCX_SLOTS[`${face.weight} ${face.style}`]] = data;
    families.set(face.family, family);
  }
  // The writer needs the regular face; a family without it goes unembedded.
  return [...families.values()].filter((family): family is DocxFont => family.data !== undefined);
}
