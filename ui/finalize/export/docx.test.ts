import * as docx from "docx";
import { describe, expect, it } from "vitest";
import type { ExportData } from "../../api/records";
import {
  ALL_MATTER,
  HOSTILE_BOOK,
  HOSTILE_MATTER,
  SMALL_BOOK,
  book,
  chapter,
  layoutWith,
  scene,
} from "../../test/exportBooks";
import { JPEG_48_BY_32_BASE64, bmpFile, pngFile } from "../../test/pictureFiles";
import { parseXml, readZip, zipTexts } from "../../test/zipEntries";
import { buildBook } from "../book/build";
import { buildDocxBlob, prepareDocxPictures } from "./docx";
import { buildDocxPlan, type DocxPictureMap } from "./docxModel";
import { FIXTURE_BOOK, fixtureLayout } from "../book/fixture";
import { expectGolden } from "../../test/golden";
import { fileURLToPath } from "node:url";
import path from "node:path";

const modelOf = (exported: ExportData) => buildBook(exported, layoutWith({}));

const W = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

async function packedParts(exported = SMALL_BOOK, overrides = {}, pictures: DocxPictureMap = new Map()) {
  const blob = await buildDocxBlob(docx, buildDocxPlan(exported, layoutWith(overrides), 2026, pictures));
  const bytes = new Uint8Array(await blob.arrayBuffer());
  const texts = zipTexts(bytes);
  const xml = new Map(
    [...texts].filter(([name]) => /\.(xml|rels)$/.test(name)).map(([name, text]) => [name, parseXml(name, text)]),
  );
  return { texts, xml, type: blob.type, entries: readZip(bytes) };
}

const attribute = (element: Element, name: string) => element.getAttributeNS(W, name);

// Packing runs the whole writer; on a loaded machine it takes longer than the default test time.
const PACKING_TIME_MS = 30_000;

describe("the packed document", { timeout: PACKING_TIME_MS }, () => {
  it("writes the fixture book's text part as the golden file holds it", async () => {
    const layout = fixtureLayout();
    const model = buildBook(FIXTURE_BOOK, layout);
    const pictures = await prepareDocxPictures(model, async (address) =>
      Uint8Array.from(atob(address.split(",")[1]), (character) => character.charCodeAt(0)),
    );
    const blob = await buildDocxBlob(docx, buildDocxPlan(FIXTURE_BOOK, layout, 2026, pictures, model));
    const document = zipTexts(new Uint8Array(await blob.arrayBuffer())).get("word/document.xml")!;
    // One paragraph a line, so a change shows as the paragraphs it touches.
    const readable = document.replace(/(<w:p[ >])/g, "\n$1");
    expectGolden(path.join(path.dirname(fileURLToPath(import.meta.url)), "golden", "fixture-book-docx.xml"), readable);
  });

  it("numbers the lists as the print pages mark them, each list from 1, markers in the body's face", async () => {
    const html = "<ol><li>a</li><li>b</li></ol><p>x</p><ol><li>c<ul><li>d</li></ul></li></ol>";
    const { texts } = await packedParts(book("L", [chapter("c", "C", 1, [scene("s", html)])]), {
      fontFamily: "EB Garamond",
    });
    const numbering = texts.get("word/numbering.xml")!;
    const level = (format: string, text: string) =>
      new RegExp(`<w:numFmt w:val="${format}"/><w:lvlText w:val="${text}"/>[^]*?w:ascii="EB Garamond"`);
    expect(numbering).toMatch(level("decimal", "%1\\."));
    expect(numbering).toMatch(level("decimal", "%2\\."));
    expect(numbering).toMatch(level("bullet", "\u2022"));
    // Each list is a numbering instance of its own, so the second numbered list counts from 1 again.
    const document = texts.get("word/document.xml")!;
    const lists = [...document.matchAll(/<w:ilvl w:val="(\d)"\/><w:numId w:val="(\d+)"\/>/g)].map((match) =>
      match.slice(1),
    );
    expect(lists).toHaveLength(4);
    const [a, b, c, d] = lists;
    expect([a[0], b[0], c[0], d[0]]).toEqual(["0", "0", "0", "1"]);
    expect(a[1]).toBe(b[1]);
    expect(new Set([a[1], c[1], d[1]]).size).toBe(3);
  });

  it("is a DOCX whose every part is well-formed", async () => {
    const { texts, xml, type } = await packedParts(SMALL_BOOK, ALL_MATTER);
    expect(type).toBe("application/vnd.openxmlformats-officedocument.wordprocessingml.document");
    expect([...texts.keys()]).toEqual(
      expect.arrayContaining(["[Content_Types].xml", "word/document.xml", "word/settings.xml", "word/styles.xml"]),
    );
    expect(xml.size).toBeGreaterThan(5);
  });

  it("gives every section the trim size and mirrored margins", async () => {
    const { xml } = await packedParts(SMALL_BOOK, {
      ...ALL_MATTER,
      pageWidth: 5,
      pageHeight: 8,
      marginInner: 0.8,
      bindingGutter: 0.2,
      marginOuter: 0.5,
      marginTop: 0.6,
      marginBottom: 0.7,
    });
    const sections = Array.from(xml.get("word/document.xml")!.getElementsByTagNameNS(W, "sectPr"));
    expect(sections).toHaveLength(5);
    for (const section of sections) {
      const size = section.getElementsByTagNameNS(W, "pgSz")[0];
      const margin = section.getElementsByTagNameNS(W, "pgMar")[0];
      expect([attribute(size, "w"), attribute(size, "h"), attribute(size, "orient")]).toEqual([
        "7200",
        "11520",
        "portrait",
      ]);
      expect(["top", "bottom", "left", "right", "gutter"].map((side) => attribute(margin, side))).toEqual([
        "864",
        "1008",
        "1440",
        "720",
        "0",
      ]);
    }
    const settings = xml.get("word/settings.xml")!.documentElement;
    const names = Array.from(settings.children).map((child) => child.tagName);
    expect(names).toContain("w:mirrorMargins");
    expect(names.indexOf("w:mirrorMargins")).toBeLessThan(names.indexOf("w:defaultTabStop"));
  });

  it("writes section start types, the running head, the page field and an empty back-matter header", async () => {
    const { xml, texts } = await packedParts(SMALL_BOOK, {
      ...ALL_MATTER,
      chapterStart: "right",
      pageNumberPosition: "top-outer",
    });
    const sections = Array.from(xml.get("word/document.xml")!.getElementsByTagNameNS(W, "sectPr"));
    const starts = sections.map(
      (section) => attribute(section.getElementsByTagNameNS(W, "type")[0] ?? section, "val") || "none",
    );
    expect(starts).toEqual(["none", "oddPage", "oddPage", "oddPage", "nextPage"]);

    const headerText = (section: Element, type = "default") => {
      const reference = Array.from(section.getElementsByTagNameNS(W, "headerReference")).find(
        (each) => attribute(each, "type") === type,
      )!;
      const id = reference.getAttributeNS("http://schemas.openxmlformats.org/officeDocument/2006/relationships", "id");
      const rels = xml.get("word/_rels/document.xml.rels")!;
      const target = Array.from(rels.getElementsByTagName("Relationship"))
        .find((rel) => rel.getAttribute("Id") === id)!
        .getAttribute("Target");
      return texts.get(`word/${target}`)!;
    };
    const text = (xmlText: string) => parseXml("header", xmlText).documentElement.textContent?.trim();
    expect(sections[0].getElementsByTagNameNS(W, "headerReference")).toHaveLength(0);
    expect(sections[1].getElementsByTagNameNS(W, "headerReference")).toHaveLength(0);
    expect(headerText(sections[2])).toContain("HARBOUR");
    expect(headerText(sections[2])).toMatch(/PAGE/);
    expect(headerText(sections[3])).toContain("INLAND");
    // A chapter's opening page: its own header holds the page number only, switched on by titlePg.
    expect(sections[2].getElementsByTagNameNS(W, "titlePg")).toHaveLength(1);
    expect(headerText(sections[2], "first")).not.toContain("HARBOUR");
    expect(headerText(sections[2], "first")).toMatch(/PAGE/);
    expect(text(headerText(sections[4]))).toBe("");
  });

  it("sets the body text through the styles part and the chapter titles in a heading style", async () => {
    const { xml } = await packedParts(
      book("S", [chapter("c", "Harbour", 1, [scene("s", "<p>One.</p><p>Two.</p><hr><p>Three.</p>")])]),
      {
        showHalfTitle: false,
        showTitlePage: false,
        showCopyrightPage: false,
        showTableOfContents: false,
        fontSize: 12,
      },
    );
    const styles = Array.from(xml.get("word/styles.xml")!.getElementsByTagNameNS(W, "style"));
    const indentOf = (id: string) => {
      const style = styles.find((each) => attribute(each, "styleId") === id)!;
      return attribute(style.getElementsByTagNameNS(W, "ind")[0], "firstLine");
    };
    expect([indentOf("BodyText"), indentOf("BodyTextFirst")]).toEqual(["360", "0"]);
    // No lines kept together that the print pages part, and headings in the text's colour.
    const defaults = xml.get("word/styles.xml")!.getElementsByTagNameNS(W, "pPrDefault")[0];
    expect(attribute(defaults.getElementsByTagNameNS(W, "widowControl")[0], "val")).toBe("false");
    const heading = styles.find((each) => attribute(each, "styleId") === "Heading1")!;
    expect(attribute(heading.getElementsByTagNameNS(W, "color")[0], "val")).toBe("000000");
    // 12 pt at 1.5: lines exactly 24 px (360 twips) apart, 6 px (90 twips) under a paragraph.
    const body = Array.from(xml.get("word/document.xml")!.getElementsByTagNameNS(W, "p")).find(
      (paragraph) => paragraph.textContent === "Two.",
    )!;
    const spacing = body.getElementsByTagNameNS(W, "spacing")[0];
    expect(["line", "lineRule", "after"].map((name) => attribute(spacing, name))).toEqual(["360", "exact", "90"]);
    const paragraphs = Array.from(xml.get("word/document.xml")!.getElementsByTagNameNS(W, "p"))
      .map((paragraph) => {
        const style = paragraph.getElementsByTagNameNS(W, "pStyle")[0];
        return `${style ? attribute(style, "val") : "-"} ${paragraph.textContent}`;
      })
      .filter((described) => !described.endsWith(" "));
    expect(paragraphs).toEqual([
      "Heading1 Harbour",
      "BodyTextFirst One.",
      "BodyText Two.",
      "- \u2042",
      "BodyTextFirst Three.",
    ]);
  });

  it("carries a formatting table into run properties", async () => {
    const formatted = {
      book: { id: "b", title: "F", description: null },
      chapters: [
        {
          id: "c",
          title: "C",
          sequence: 1,
          image_url: null,
          scenes: [
            {
              id: "s",
              title: "",
              content: "<p><strong>B</strong><em>I</em><u>U</u><s>S</s></p>",
              sequence: 0,
              word_count: 0,
            },
          ],
        },
      ],
    };
    const { xml } = await packedParts(formatted, {
      showHalfTitle: false,
      showTitlePage: false,
      showCopyrightPage: false,
      showTableOfContents: false,
      fontFamily: "Garamond",
      fontSize: 11.5,
      showChapterLabel: true,
    });
    const runs = Array.from(xml.get("word/document.xml")!.getElementsByTagNameNS(W, "r")).filter(
      (run) => run.textContent !== "",
    );
    const described = runs.map((run) => {
      const properties = run.getElementsByTagNameNS(W, "rPr")[0];
      const flags = ["b", "i", "u", "strike", "caps"].filter(
        (flag) => properties?.getElementsByTagNameNS(W, flag).length,
      );
      const font = properties?.getElementsByTagNameNS(W, "rFonts")[0];
      const size = properties?.getElementsByTagNameNS(W, "sz")[0];
      const color = properties?.getElementsByTagNameNS(W, "color")[0];
      return [
        run.textContent,
        flags.join(","),
        font && attribute(font, "ascii"),
        size && attribute(size, "val"),
        color ? attribute(color, "val") : "",
      ].join(" ");
    });
    expect(described).toEqual([
      "Chapter caps Gelasio 18 CCCCCC",
      "C b Gelasio 36 ",
      "B b EB Garamond 23 ",
      "I i EB Garamond 23 ",
      "U u EB Garamond 23 ",
      "S strike EB Garamond 23 ",
    ]);
    const underline = runs[4].getElementsByTagNameNS(W, "u")[0];
    expect(attribute(underline, "val")).toBe("single");
  });

  it("holds nothing of a hostile text but its words", async () => {
    const { texts, xml } = await packedParts(HOSTILE_BOOK, HOSTILE_MATTER);
    for (const [name, text] of texts) expect(text, name).not.toMatch(/javascript:|remote\.example|\u0007/i);
    for (const [name, part] of xml) {
      const elements = Array.from(part.getElementsByTagName("*"));
      expect(
        elements.filter((element) => /^(script|iframe|object|img|form)$/i.test(element.localName)),
        name,
      ).toEqual([]);
      const handlers = elements.flatMap((element) =>
        Array.from(element.attributes).filter((item) => /^on/i.test(item.localName)),
      );
      expect(handlers, name).toEqual([]);
    }
    expect(texts.get("word/document.xml")).toContain("styledbell");
  });
});

const UPLOAD = "asset://localhost/%2Fdata%2Fapp.quorvel.tindlewick%2Fuploads%2F0b9c5d2e-6f1a-4c3b-8d7e-9a0b1c2d3e4f%2F";
const JPEG = `data:image/jpeg;base64,${JPEG_48_BY_32_BASE64}`;

describe("pictures inside scenes", { timeout: PACKING_TIME_MS }, () => {
  const scenesWith = (...addresses: string[]) =>
    book("P", [
      chapter("c", "C", 1, [scene("s", addresses.map((address) => `<p><img src="${address}"></p>`).join(""))]),
    ]);

  it.each([
    ["a PNG", () => pngFile(30, 20), { type: "png", width: 30, height: 20 }],
    ["a BMP", () => bmpFile(4, 2), { type: "bmp", width: 4, height: 2 }],
    ["a WebP", () => new TextEncoder().encode("RIFF\0\0\0\0WEBPVP8 "), null],
    ["nothing", () => null, null],
    [
      "a failed read",
      () => {
        throw new Error("gone");
      },
      null,
    ],
  ])("reads an uploaded file holding %s", async (_label, answer, expected) => {
    const pictures = await prepareDocxPictures(modelOf(scenesWith(`${UPLOAD}a`)), async () => answer());
    const read = pictures.get(`${UPLOAD}a`);
    expect(read ? { type: read.type, width: read.width, height: read.height } : null).toEqual(expected);
  });

  it("asks for the carried addresses only, each once", async () => {
    const asked: string[] = [];
    await prepareDocxPictures(
      modelOf(
        scenesWith(
          `${UPLOAD}a`,
          "https://remote.example/a.png",
          "asset://localhost/%2Fetc%2Fpasswd",
          `${UPLOAD}a`,
          JPEG,
        ),
      ),
      async (address) => {
        asked.push(address);
        return null;
      },
    );
    expect(asked).toEqual([`${UPLOAD}a`, JPEG]);
  });

  it("packs each picture as media, drawn at its place at the planned size", async () => {
    const exported = book("P", [
      chapter("c", "C", 1, [
        scene(
          "s",
          `<p>Before.</p><img src="${UPLOAD}wide.png" alt="The coast &amp; &quot;its&quot; &lt;cliffs&gt;"><p>Middle <img src="${JPEG}"> end.</p><p>After.</p>`,
        ),
      ]),
    ]);
    const files = new Map([[`${UPLOAD}wide.png`, pngFile(1600, 800)]]);
    const pictures = await prepareDocxPictures(modelOf(exported), async (address) =>
      files.has(address) ? files.get(address)! : Uint8Array.from(atob(address.split(",")[1]), (c) => c.charCodeAt(0)),
    );
    const { xml, entries } = await packedParts(
      exported,
      {
        showHalfTitle: false,
        showTitlePage: false,
        showCopyrightPage: false,
        showTableOfContents: false,
        pageWidth: 6,
        marginInner: 0.75,
        bindingGutter: 0.25,
        marginOuter: 0.5,
      },
      pictures,
    );

    const media = entries.filter((entry) => entry.name.startsWith("word/media/"));
    expect(media.map((entry) => entry.name.replace(/^.*\./, "")).sort()).toEqual(["jpg", "png"]);
    expect(media.map((entry) => entry.data.length).sort((a, b) => a - b)).toEqual(
      [files.get(`${UPLOAD}wide.png`)!.length, atob(JPEG_48_BY_32_BASE64).length].sort((a, b) => a - b),
    );
    const types = new Map(
      Array.from(xml.get("[Content_Types].xml")!.getElementsByTagName("Default")).map((entry) => [
        entry.getAttribute("Extension"),
        entry.getAttribute("ContentType"),
      ]),
    );
    expect(media.map((entry) => types.get(entry.name.replace(/^.*\./, ""))).sort()).toEqual([
      "image/jpeg",
      "image/png",
    ]);

    // Each paragraph as its text, with a drawing shown as its size in pixels and its alternative text.
    const EMU_PER_PIXEL = 9525;
    const body = xml.get("word/document.xml")!.getElementsByTagNameNS(W, "body")[0];
    const paragraphs = Array.from(body.getElementsByTagNameNS(W, "p")).map((paragraph) =>
      Array.from(paragraph.getElementsByTagNameNS(W, "r"))
        .map((run) => {
          const extent = run.getElementsByTagName("wp:extent")[0];
          if (!extent) return run.textContent;
          const size = ["cx", "cy"].map((name) => Number(extent.getAttribute(name)) / EMU_PER_PIXEL).join("x");
          return `[${size} "${run.getElementsByTagName("wp:docPr")[0].getAttribute("descr") ?? ""}"]`;
        })
        .join(""),
    );
    expect(paragraphs.filter((text) => text !== "").slice(1)).toEqual([
      "Before.",
      '[432x216 "The coast & "its" <cliffs>"]',
      'Middle [48x32 ""] end.',
      "After.",
    ]);

    // Each drawing's picture is a relationship of the document to one of the media files.
    const rels = xml.get("word/_rels/document.xml.rels")!;
    const targets = Array.from(body.getElementsByTagName("a:blip")).map((blip) => {
      const id = blip.getAttribute("r:embed");
      return Array.from(rels.getElementsByTagName("Relationship"))
        .find((rel) => rel.getAttribute("Id") === id)
        ?.getAttribute("Target");
    });
    expect(targets.map((target) => `word/${target}`).sort()).toEqual(media.map((entry) => entry.name).sort());
  });
});
