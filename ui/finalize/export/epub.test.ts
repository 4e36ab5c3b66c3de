import { existsSync, readFileSync, writeFileSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { ALL_MATTER, HOSTILE_BOOK, HOSTILE_MATTER, SMALL_BOOK, layoutWith } from "../../test/exportBooks";
import { parseXml, readZip, zipTexts } from "../../test/zipEntries";
import { loadEpubWriter, type EpubWriter } from "../exportLibraries";
import { buildEpubBlob, preparePictures, type PictureTools } from "./epub";

const PNG =
  "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==";
const GOLDEN = path.join(path.dirname(fileURLToPath(import.meta.url)), "golden", "small-book-epub.txt");

let writer: EpubWriter;
const fetched: string[] = [];

// The writer fetches every picture it is given. Here a data address is answered with a blob of this
// window (the test window's file reader takes no other), and anything else fails the export.
function answerDataAddresses() {
  vi.stubGlobal("fetch", async (address: string) => {
    fetched.push(address);
    const match = /^data:([^;,]+);base64,([^#]*)(?:#.*)?$/.exec(address);
    if (!match) throw new TypeError(`the export tried to fetch ${address}`);
    const bytes = Uint8Array.from(atob(match[2]), (char) => char.charCodeAt(0));
    return { ok: true, status: 200, statusText: "OK", blob: async () => new Blob([bytes], { type: match[1] }) };
  });
}

beforeAll(async () => {
  writer = await loadEpubWriter();
}, 30_000);

beforeEach(() => {
  fetched.length = 0;
  answerDataAddresses();
});

async function packed(book = SMALL_BOOK, overrides = {}, pictures: ReadonlyMap<string, string> = new Map()) {
  const blob = await buildEpubBlob(writer, book, layoutWith(overrides), pictures, 2026);
  return { blob, bytes: new Uint8Array(await blob.arrayBuffer()) };
}

// Ids, times and the writer's own year vary from run to run; blank template lines carry nothing.
function comparable(text: string): string {
  return text
    .replace(/[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}/g, "{id}")
    .replace(/\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(?:\.\d+)?Z/g, "{time}")
    .replace(/(Copyright &#x00A9; )\d{4}/g, "$1{year}")
    .split("\n")
    .map((line) => line.trimEnd())
    .filter((line) => line.trim() !== "")
    .join("\n");
}

// Packing runs the whole writer; on a loaded machine it takes longer than the default test time.
const PACKING_TIME_MS = 30_000;

describe("the packed e-book", { timeout: PACKING_TIME_MS }, () => {
  it("matches the golden parts: entries, style sheet, package, navigation", async () => {
    const { bytes, blob } = await packed(
      SMALL_BOOK,
      { ...ALL_MATTER, showChapterLabel: true, sectionSeparator: "asterism" },
      new Map([["separator:asterism", `<img src="${PNG}#picture.png" alt="" style="max-width:60%;height:auto" />`]]),
    );
    expect(blob.type).toBe("application/epub+zip");
    const entries = readZip(bytes);
    expect(entries[0]).toMatchObject({ name: "mimetype", method: 0 });
    expect(new TextDecoder().decode(entries[0].data)).toBe("application/epub+zip");
    const texts = zipTexts(bytes);
    for (const [name, text] of texts) if (/\.(xhtml|opf|ncx|xml)$/.test(name)) parseXml(name, text);

    const images = entries.filter((entry) => entry.name.includes("images/"));
    // One picture file per separator (two in the first chapter), each fetched from its data address only.
    expect(images).toHaveLength(2);
    expect(fetched).toEqual([`${PNG}#picture.png`]);
    const golden = [...texts]
      .filter(([name]) => !name.includes("images/"))
      .sort(([a], [b]) => a.localeCompare(b))
      .map(([name, text]) => `=== ${name}\n${comparable(text)}`)
      .join("\n");
    if (process.env.UPDATE_GOLDEN === "1" || !existsSync(GOLDEN)) {
      if (process.env.UPDATE_GOLDEN !== "1")
        throw new Error(`${GOLDEN} is missing: run with UPDATE_GOLDEN=1 once and review it`);
      writeFileSync(GOLDEN, golden + "\n");
    }
    expect(golden + "\n").toBe(readFileSync(GOLDEN, "utf8"));
  });

  it.each([
    ["an empty author", { authorName: "" }, '<dc:creator id="creator">Quorvel Export</dc:creator>'],
    ["a named author", { authorName: " Mara Quill " }, '<dc:creator id="creator">Mara Quill</dc:creator>'],
  ])("names the creator for %s", async (_label, overrides, creator) => {
    const opf = zipTexts((await packed(SMALL_BOOK, overrides)).bytes).get("OEBPS/content.opf")!;
    expect(opf).toContain(creator);
  });

  it.each([
    ["no description", null, false],
    ["a description", "A tale of salt & sea", true],
  ])("writes the description element only with %s", async (_label, description, present) => {
    const opf = zipTexts((await packed({ ...SMALL_BOOK, book: { ...SMALL_BOOK.book, description } })).bytes).get(
      "OEBPS/content.opf",
    )!;
    expect(opf.includes("<dc:description>")).toBe(present);
    if (present) expect(opf).toContain("<dc:description>A tale of salt &amp; sea</dc:description>");
  });

  it("keeps script, handlers and remote addresses out of every part", async () => {
    const { bytes } = await packed(HOSTILE_BOOK, { ...ALL_MATTER, ...HOSTILE_MATTER });
    for (const [name, text] of zipTexts(bytes)) {
      if (name.includes("images/")) continue;
      expect(text, name).not.toMatch(
        /<script|<iframe|<object|<form|<img|<[^>]*\son\w+\s*=|javascript:|remote\.example|\u0007/i,
      );
    }
  });
});

describe("preparePictures", () => {
  it("rasterises the catalogue drawings and inlines the custom pictures, all at once", async () => {
    let running = 0;
    let most = 0;
    const slow = async <T>(value: T) => {
      running += 1;
      most = Math.max(most, running);
      await new Promise((resolve) => setTimeout(resolve, 5));
      running -= 1;
      return value;
    };
    const tools: PictureTools = {
      rasterize: vi.fn((_svg: string, width: number, height: number) =>
        slow(width === 200 && height === 30 ? PNG : ""),
      ),
      inline: vi.fn((address: string) => slow(address === "asset://localhost/ok" ? PNG : address)),
      toPng: vi.fn(async () => ""),
    };
    const layout = layoutWith({
      chapterHeaderOrnament: "custom-image",
      chapterHeaderOrnamentImageUrl: "asset://localhost/ok",
      sectionSeparator: "asterism",
    });
    const withPicture = {
      ...SMALL_BOOK,
      chapters: [{ ...SMALL_BOOK.chapters[0], image_url: "https://remote.example/x.png" }],
    };
    // Each call takes 5 ms of fake time: every call has started before the first ends.
    vi.useFakeTimers();
    const preparing = preparePictures(withPicture, layout, tools);
    await vi.runAllTimersAsync().finally(() => vi.useRealTimers());
    const pictures = await preparing;
    expect([...pictures]).toEqual([
      ["separator:asterism", `<img src="${PNG}#picture.png" alt="" style="max-width:60%;height:auto" />`],
      ["asset://localhost/ok", PNG],
      ["https://remote.example/x.png", "https://remote.example/x.png"],
    ]);
    expect(most).toBe(3);
  });

  it("leaves a drawing out when rasterising fails", async () => {
    const tools: PictureTools = {
      rasterize: async () => "",
      inline: async (address) => address,
      toPng: async () => "",
    };
    const pictures = await preparePictures(
      SMALL_BOOK,
      layoutWith({ chapterHeaderOrnament: "flourish-underline" }),
      tools,
    );
    expect(pictures.get("ornament:flourish-underline")).toBe("");
  });

  it.each([
    ["keeps a JPEG as it is", "data:image/jpeg;base64,/9j/", "data:image/jpeg;base64,/9j/"],
    ["draws a WebP again as PNG", "data:image/webp;base64,UklG", `${PNG}`],
    ["draws an SVG again as PNG", "data:image/svg+xml;base64,PHN2Zz4=", `${PNG}`],
    ["keeps an address that could not be read", "asset://localhost/missing", "asset://localhost/missing"],
  ])("%s", async (_label, inlined, prepared) => {
    const tools: PictureTools = { rasterize: async () => "", inline: async () => inlined, toPng: async () => PNG };
    const layout = layoutWith({ sectionSeparator: "custom-image", sectionSeparatorImageUrl: "asset://localhost/sep" });
    expect((await preparePictures(SMALL_BOOK, layout, tools)).get("asset://localhost/sep")).toBe(prepared);
  });
});
