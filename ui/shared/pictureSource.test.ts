import { readdirSync, readFileSync, statSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { describe, expect, it } from "vitest";

import { convertFileSrc } from "../api/bridge";

import { pictureSource } from "./pictureSource";

describe("pictureSource", () => {
  const uploaded = convertFileSrc("/home/ana/.local/share/app.quorvel.tindlewick/uploads/p 1/a b.png");
  const shown: [string, string][] = [
    ["an uploaded picture", uploaded],
    ["a data: picture", "data:image/png;base64,iVBORw0KGgo="],
    ["a jpeg data: picture", "data:image/jpeg;base64,/9j/4AAQ"],
    ["an SVG ornament the page drew", "data:image/svg+xml;base64,PHN2Zz4="],
    ["a bundled icon", "/icons/quorvel-icon-characters.svg"],
  ];
  it.each(shown)("shows %s", (_name, address) => {
    expect(pictureSource(address)).toBe(address);
  });

  const refused: [string, unknown][] = [
    ["an http address", "http://127.0.0.1:8080/avatar.png"],
    ["an https address", "https://example.com/a.png"],
    ["a protocol-relative address", "//example.com/a.png"],
    ["an asset address of another host", "asset://example.com/%2Fetc%2Fpasswd"],
    ["an asset host spelled with a user part", "asset://localhost@example.com/a.png"],
    ["an asset address without a path", "asset://localhost/"],
    ["an asset address with a blank", "asset://localhost/a b.png"],
    ["an asset address with a control character", "asset://localhost/a\n.png"],
    ["an asset address with a backslash", "asset://localhost/\\\\example.com\\a.png"],
    ["a leading blank", " asset://localhost/a.png"],
    ["upper-case scheme", "ASSET://localhost/a.png"],
    ["a file address", "file:///etc/passwd"],
    ["a data: SVG that is not base64", "data:image/svg+xml,<svg onload=x>"],
    ["a data: text", "data:text/html;base64,PGI+"],
    ["a data: picture that is not base64", "data:image/png,<svg>"],
    ["a javascript: address", "javascript:alert(1)"],
    ["a relative path", "avatar.png"],
    ["an icon path that climbs", "/icons/../quorvel.db"],
    ["another bundled folder", "/assets/index.js"],
    ["empty", ""],
    ["null", null],
    ["a number", 5],
    ["an object", { src: "asset://localhost/a.png" }],
  ];
  it.each(refused)("refuses %s", (_name, address) => {
    expect(pictureSource(address)).toBeNull();
  });
});

// Every picture goes through the rule: an <img> element appears in one component only, which asks
// pictureSource; anything else renders that component or asks pictureSource itself.
describe("pictures in the interface", () => {
  const uiRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");
  function sources(folder: string): string[] {
    return readdirSync(folder).flatMap((name) => {
      const full = path.join(folder, name);
      if (statSync(full).isDirectory()) return name === "node_modules" ? [] : sources(full);
      return /\.tsx?$/.test(name) && !/\.test\.tsx?$/.test(name) ? [full] : [];
    });
  }

  it("draws every <img> through pictureSource", () => {
    const offenders: string[] = [];
    for (const file of sources(uiRoot)) {
      const text = readFileSync(file, "utf8");
      const imgTags = text.match(/<img\b[^>]*>/g) ?? [];
      for (const tag of imgTags) {
        const checked = /src=(?:\{source\}|"\$\{escapeHtml\(source\)\}")/.test(tag);
        if (!checked || !text.includes("pictureSource(")) offenders.push(`${path.relative(uiRoot, file)}: ${tag}`);
      }
      // Gradients draw nothing from outside; a url() in a background would.
      if (/background(?:Image|-image)?\s*:[^;\n]*url\(|new Image\(/.test(text))
        offenders.push(`${path.relative(uiRoot, file)}: a picture outside <img>`);
    }
    expect(offenders).toEqual([]);
  });
});
