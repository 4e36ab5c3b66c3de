import { describe, expect, it } from "vitest";
import { layoutStorageKey, legacyLayoutStorageKey, normalizeCoverUrl, parseMirroredLayout } from "./layoutStorage";

describe("the layout mirror", () => {
  it("keys a layout by project and book, the legacy one by project", () => {
    expect([layoutStorageKey("p1", "b1"), legacyLayoutStorageKey("p1")]).toEqual([
      "finalize-layout:p1:b1",
      "finalize-layout:p1",
    ]);
  });

  it.each([
    ['{"fontSize":14,"sectionSeparator":"line"}', { fontSize: 14, sectionSeparator: "simple-line" }],
    ["not json", { fontSize: 11, sectionSeparator: "asterism" }],
    ["[1,2]", { fontSize: 11 }],
    ['{"fontSize":"big","pageWidth":-3}', { fontSize: 11, pageWidth: 6 }],
  ])("reads %j as a merged layout", (text, expected) => {
    expect(parseMirroredLayout(text)).toMatchObject(expected);
  });
});

describe("cover addresses", () => {
  it.each([
    [null, ""],
    ["", ""],
    [
      "https://shelf.blob.core.windows.net/covers/a.png?sv=2024&sig=abc",
      "https://shelf.blob.core.windows.net/covers/a.png",
    ],
    ["http://127.0.0.1:10000/devstore/covers/a.png?sig=abc", "http://127.0.0.1:10000/devstore/covers/a.png"],
    ["http://localhost:10000/devstore/a.png?x=1", "http://localhost:10000/devstore/a.png"],
    ["http://127.0.0.1:8080/a.png?x=1", "http://127.0.0.1:8080/a.png?x=1"],
    ["https://example.org/a.png?size=2", "https://example.org/a.png?size=2"],
    ["https://blob.core.windows.net.example.org/a.png?x=1", "https://blob.core.windows.net.example.org/a.png?x=1"],
    ["asset://localhost/%2Fdata%2Fuploads%2Fc.png", "asset://localhost/%2Fdata%2Fuploads%2Fc.png"],
    ["not an address?x", "not an address?x"],
  ])("%j is stored as %j", (address, expected) => {
    expect(normalizeCoverUrl(address)).toBe(expected);
  });
});
