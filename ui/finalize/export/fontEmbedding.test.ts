import { describe, expect, it } from "vitest";
import { layoutWith } from "../../test/exportBooks";
import { buildEpubCss } from "./epubModel";
import { docxFontName, epubFontFaceRule, epubFontFiles, prepareDocxFonts, type ReadFontFile } from "./fontEmbedding";

const FACES = ["400-normal", "400-italic", "700-normal", "700-italic"];
const files = (family: string, faces: string[], subsets = ["latin-ext", "latin"]) =>
  subsets.flatMap((subset) => faces.map((face) => `${family}-${subset}-${face}.woff2`));

describe("epubFontFiles", () => {
  it.each([
    [
      "the body's four faces, the heading's regular and bold, both subsets",
      { fontFamily: "Lora", chapterHeaderFontFamily: "Cinzel" },
      [...files("lora", FACES), ...files("cinzel", ["400-normal", "700-normal"])],
    ],
    [
      "a classic name carries its free face, each file once",
      { fontFamily: "Georgia", chapterHeaderFontFamily: "Georgia" },
      files("gelasio", FACES),
    ],
    [
      "a family with one face and one subset",
      { fontFamily: "Della Respira", chapterHeaderFontFamily: "Della Respira" },
      ["della-respira-latin-400-normal.woff2"],
    ],
    ["fonts outside the catalogue carry nothing", { fontFamily: "My Own Font", chapterHeaderFontFamily: "x" }, []],
  ])("%s", (_name, overrides, expected) => {
    const carried = epubFontFiles(layoutWith(overrides));
    expect(carried.map((file) => file.filename).sort()).toEqual([...expected].sort());
    const rules = carried.map(epubFontFaceRule);
    const css = buildEpubCss(layoutWith(overrides), rules);
    expect(css.match(/@font-face/g)?.length ?? 0).toBe(expected.length);
    // Latin Extended is declared before Latin: a reader without unicode ranges takes the last rule.
    for (const family of new Set(carried.map((file) => file.face.family))) {
      const subsets = carried.filter((file) => file.face.family === family).map((file) => file.face.subset);
      expect(subsets.join(" "), family).toMatch(/^(latin-ext ?)*(latin ?)*$/);
    }
    for (const rule of rules) expect(rule).toMatch(/src: url\(fonts\/[a-z0-9-]+\.woff2\); unicode-range: U\+/);
  });
});

describe("docxFontName", () => {
  it.each([
    ["Lora", "Lora"],
    ["Georgia", "Gelasio"],
    ["Palatino", "Gentium Book Plus"],
    ["My Own Font", "My Own Font"],
  ])("%s names %s", (name, expected) => {
    expect(docxFontName(name)).toBe(expected);
  });
});

// Each file's bytes are its own address, so a test sees which file filled which slot.
const text = (bytes: Uint8Array | undefined) => (bytes ? new TextDecoder().decode(bytes) : undefined);
const readAll: ReadFontFile = async (address) => new TextEncoder().encode(address);

describe("prepareDocxFonts", () => {
  const summary = async (overrides: Parameters<typeof layoutWith>[0], read: ReadFontFile = readAll) =>
    (await prepareDocxFonts(layoutWith(overrides), read)).map((font) => ({
      name: font.name,
      data: text(font.data),
      bold: text(font.bold),
      italic: text(font.italic),
      boldItalic: text(font.boldItalic),
    }));
  const ttf = (file: string) => `/assets/fonts/${file}.ttf`;

  it("embeds the body's four faces, the heading's regular and bold and the running head's regular", async () => {
    expect(
      await summary({
        fontFamily: "Lora",
        chapterHeaderFontFamily: "Cinzel",
        runningHeaderFontFamily: "Georgia",
        pageNumberFontFamily: "",
      }),
    ).toEqual([
      {
        name: "Lora",
        data: ttf("lora-latin-400-normal"),
        bold: ttf("lora-latin-700-normal"),
        italic: ttf("lora-latin-400-italic"),
        boldItalic: ttf("lora-latin-700-italic"),
      },
      { name: "Cinzel", data: ttf("cinzel-latin-400-normal"), bold: ttf("cinzel-latin-700-normal") },
      { name: "Gelasio", data: ttf("gelasio-latin-400-normal") },
    ]);
  });

  it("leaves out a face that cannot be read, and a family whose regular face cannot", async () => {
    const failing: ReadFontFile = async (address) => {
      if (address.includes("lora-latin-400-normal")) return null;
      if (address.includes("cinzel-latin-700")) throw new Error("gone");
      return readAll(address);
    };
    expect(await summary({ fontFamily: "Lora", chapterHeaderFontFamily: "Cinzel" }, failing)).toEqual([
      { name: "Cinzel", data: ttf("cinzel-latin-400-normal") },
    ]);
  });

  it("embeds nothing for fonts outside the catalogue", async () => {
    expect(await summary({ fontFamily: "My Own Font", chapterHeaderFontFamily: "Other" })).toEqual([]);
  });
});
