import { describe, expect, it } from "vitest";
import { mergeLayoutWithDefaults, type LayoutSettings } from "../layout";
import { inlineChapterHeadingHtml } from "./typography";

const heading = (members: Partial<LayoutSettings>, title = "The <Sea>", picture: string | null = null) =>
  inlineChapterHeadingHtml(title, mergeLayoutWithDefaults(members), picture);

function decodedOrnament(html: string): string {
  const src = /src="data:image\/svg\+xml;base64,([^"]+)"/.exec(html)?.[1];
  return src ? new TextDecoder().decode(Uint8Array.from(atob(src), (c) => c.charCodeAt(0))) : "";
}

describe("inlineChapterHeadingHtml", () => {
  it("sets the title as text with the heading's font, weight, decoration and spacing", () => {
    const html = heading({
      chapterHeaderUnderline: true,
      chapterHeaderStrikethrough: true,
      chapterHeaderBold: false,
      showChapterLabel: true,
      chapterHeaderFontFamily: "Cinzel",
    });
    expect(html).toMatch(
      /^<div class="inline-chapter-header" style="padding-top:240px;padding-bottom:48px;padding-left:0px;padding-right:0px;text-align:center;">/,
    );
    expect(html).toContain(">Chapter</div>");
    expect(html).toContain(
      `<div style="font-family:'Cinzel', serif;font-size:18pt;font-weight:normal;text-decoration:underline line-through;text-align:center;">The &lt;Sea&gt;</div>`,
    );
    expect(html).toContain("margin:16px auto 0;");
  });

  it.each([
    ["above the title", "above-title", true],
    ["below the title, in place of the rule", "below-title", true],
    ["behind the heading: not drawn", "background", false],
  ])("a catalogue ornament %s", (_name, position, drawn) => {
    const html = heading({
      chapterHeaderOrnament: "flourish-underline",
      chapterHeaderImagePosition: position,
      chapterHeaderOrnamentAlign: "right",
    });
    const svg = decodedOrnament(html);
    expect(svg !== "").toBe(drawn);
    if (!drawn) return;
    expect(svg).toMatch(/^<svg xmlns="http:\/\/www.w3.org\/2000\/svg" width="252" height="38" viewBox="0 0 200 30"/);
    expect(svg).not.toContain("currentColor");
    expect(svg).toContain("rgba(0,0,0,0.6)");
    expect(html).toContain('width="252" height="38" style="display:inline-block;width:252px;height:38px;"');
    expect(html).toContain("margin:0 0 0 auto;");
    expect(html.indexOf("data:image") < html.indexOf("The &lt;Sea&gt;")).toBe(position === "above-title");
    expect(html.includes("width:48px")).toBe(position === "above-title");
  });

  it.each([
    [
      "the chapter's own picture first",
      "asset://localhost/%2Fch.png",
      "asset://localhost/%2Fdefault.png",
      'src="asset://localhost/%2Fch.png"',
    ],
    ["else the layout's picture", null, "asset://localhost/%2Fdefault.png", 'src="asset://localhost/%2Fdefault.png"'],
    ["never an address of elsewhere", 'https://x.invalid/a.png" onerror="alert(1)', null, null],
  ])("a custom picture: %s", (_name, chapterPicture, layoutPicture, expected) => {
    const html = heading(
      { chapterHeaderOrnament: "custom-image", chapterHeaderOrnamentImageUrl: layoutPicture },
      "T",
      chapterPicture,
    );
    if (expected) {
      expect(html).toContain(expected);
      expect(html).toContain("max-height:192px;max-width:80%;object-fit:contain;");
    } else {
      expect(html).not.toContain("<img");
    }
  });
});
