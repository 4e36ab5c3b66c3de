// The DOCX writer and the EPUB builder are large and needed only for an export in their format, so
// each is its own chunk, fetched on the first export that needs it and kept for the page's life.

export type DocxLibrary = typeof import("docx");
export type EpubBuilder = typeof import("epub-gen-memory/bundle").default;

export function loadDocx(): Promise<DocxLibrary> {
  return import("docx");
}

/** The builder's prebuilt browser bundle is CommonJS; its function may arrive wrapped in a namespace. */
export function unwrapEpubBuilder(loaded: unknown): EpubBuilder {
  let candidate = loaded;
  for (let depth = 0; depth < 3 && typeof candidate !== "function"; depth += 1) {
    candidate = (candidate as { default?: unknown } | null)?.default;
  }
  if (typeof candidate !== "function") throw new Error("The EPUB builder could not be loaded");
  return candidate as EpubBuilder;
}

function unwrapTemplate(loaded: unknown, name: "contentOPF" | "chapterXHTML"): string {
  let candidate = loaded as { optionsDefaults?: unknown; default?: unknown } | null;
  for (let depth = 0; depth < 3 && candidate && typeof candidate.optionsDefaults !== "function"; depth += 1) {
    candidate = candidate.default as typeof candidate;
  }
  const defaults = candidate?.optionsDefaults;
  if (typeof defaults !== "function") return "";
  const template = (defaults(3) as Record<string, unknown>)[name];
  return typeof template === "string" ? template : "";
}

/** The builder's EPUB 3 package-document template, found the same way; "" when it has none. */
export function unwrapPackageTemplate(loaded: unknown): string {
  return unwrapTemplate(loaded, "contentOPF");
}

/** The builder's EPUB 3 reading-entry template, found the same way; "" when it has none. */
export function unwrapChapterTemplate(loaded: unknown): string {
  return unwrapTemplate(loaded, "chapterXHTML");
}

export interface EpubWriter {
  build: EpubBuilder;
  packageTemplate: string;
  chapterTemplate: string;
}

export async function loadEpubWriter(): Promise<EpubWriter> {
  const loaded: unknown = await import("epub-gen-memory/bundle");
  return {
    build: unwrapEpubBuilder(loaded),
    packageTemplate: unwrapPackageTemplate(loaded),
    chapterTemplate: unwrapChapterTemplate(loaded),
  };
}
