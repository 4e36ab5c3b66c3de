import { beforeEach, describe, expect, it, vi } from "vitest";
import { bridgeCalls, resetBridge, respondWith } from "../test/recordingBridge";
import { saveBlobToFile, saveDialogOptions } from "./saveFile";

vi.mock("./bridge", async () => (await import("../test/recordingBridge")).bridgeModule);

beforeEach(() => resetBridge());

describe("saveDialogOptions", () => {
  it.each([
    ["My_Book.txt", { defaultPath: "My_Book.txt", filters: [{ name: "TXT", extensions: ["txt"] }] }],
    ["a.b.epub", { defaultPath: "a.b.epub", filters: [{ name: "EPUB", extensions: ["epub"] }] }],
    [".docx", { defaultPath: ".docx", filters: [{ name: "DOCX", extensions: ["docx"] }] }],
    ["noextension", { defaultPath: "noextension", filters: [{ name: "NOEXTENSION", extensions: ["noextension"] }] }],
    ["ends.", { defaultPath: "ends." }],
  ])("%j asks the dialog for %j", (name, options) => {
    expect(saveDialogOptions(name)).toEqual(options);
  });
});

describe("saveBlobToFile", () => {
  const blob = () => new Blob([new Uint8Array([0, 1, 254, 255])], { type: "application/octet-stream" });

  it("opens the save dialog, then writes the raw bytes to the chosen path", async () => {
    respondWith(({ cmd }) => (cmd === "plugin:dialog|save" ? "/home/author/Docs/My Book.epub" : null));
    await expect(saveBlobToFile(blob(), "My_Book.epub")).resolves.toBe(true);
    expect(bridgeCalls.map(({ cmd, sent }) => [cmd, sent])).toEqual([
      [
        "plugin:dialog|save",
        { options: { defaultPath: "My_Book.epub", filters: [{ name: "EPUB", extensions: ["epub"] }] } },
      ],
      ["plugin:fs|write_file", { path: "/home/author/Docs/My Book.epub", options: {} }],
    ]);
    expect(Array.from(bridgeCalls[1].body!)).toEqual([0, 1, 254, 255]);
  });

  it("writes nothing and reports false when the author cancels", async () => {
    respondWith(() => null);
    await expect(saveBlobToFile(blob(), "x.txt")).resolves.toBe(false);
    expect(bridgeCalls.map(({ cmd }) => cmd)).toEqual(["plugin:dialog|save"]);
  });

  it.each([
    ["the dialog", "plugin:dialog|save"],
    ["the write", "plugin:fs|write_file"],
  ])("passes on a failure of %s as its text", async (_label, failing) => {
    respondWith(({ cmd }) => {
      if (cmd === failing) throw "forbidden path: /etc/x";
      return "/tmp/x.txt";
    });
    await expect(saveBlobToFile(blob(), "x.txt")).rejects.toBe("forbidden path: /etc/x");
  });
});
