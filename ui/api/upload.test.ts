import { beforeEach, describe, expect, it, vi } from "vitest";
import { bridgeCalls, resetBridge, respondWith } from "../test/recordingBridge";
import { uploadExtension, uploadFile } from "./upload";

vi.mock("./bridge", async () => (await import("../test/recordingBridge")).bridgeModule);

const PROJECT = "5f0c6f52-8e7a-4c1e-9d2b-3a4b5c6d7e8f";
const DATA_DIR = "/home/author/.local/share/app.quorvel.tindlewick";
const UUID_NAME = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}\.([a-z0-9]+)$/;

function answerLikeThePlatform() {
  respondWith(({ cmd, sent }) => {
    if (cmd === "plugin:path|resolve_directory") return DATA_DIR;
    if (cmd === "plugin:path|join") return (sent!.paths as string[]).join("/");
    return null;
  });
}

beforeEach(() => {
  resetBridge();
  answerLikeThePlatform();
});

describe("uploadExtension", () => {
  it.each([
    ["Photo.JPG", "jpg"],
    ["notes.tar.gz", "gz"],
    ["README", "readme"],
    ["ends-with-dot.", "bin"],
    ["shot.É", "bin"],
    ["pic.we-bp", "webp"],
    ["", "bin"],
    ["cover.PNG ", "png"],
  ])("%j is stored with extension %j", (name, extension) => {
    expect(uploadExtension(name)).toBe(extension);
  });
});

describe("uploadFile", () => {
  it("creates the project folder, writes the bytes raw and answers the asset address", async () => {
    const file = new File([new Uint8Array([1, 2, 3])], "Portrait.JPG", { type: "image/jpeg" });
    const result = await uploadFile(PROJECT, file);

    expect(bridgeCalls.map((call) => call.cmd)).toEqual([
      "plugin:fs|mkdir",
      "plugin:fs|write_file",
      "plugin:path|resolve_directory",
      "plugin:path|join",
    ]);
    const [mkdir, write, resolve, join] = bridgeCalls;
    expect(mkdir.sent).toEqual({ path: `uploads/${PROJECT}`, options: { baseDir: 14, recursive: true } });
    const writtenPath = write.sent!.path as string;
    const fileName = writtenPath.slice(`uploads/${PROJECT}/`.length);
    expect(writtenPath.startsWith(`uploads/${PROJECT}/`)).toBe(true);
    expect(fileName).toMatch(UUID_NAME);
    expect(fileName.endsWith(".jpg")).toBe(true);
    expect(write.sent!.options).toEqual({ baseDir: 14 });
    expect(Array.from(write.body!)).toEqual([1, 2, 3]);
    expect(resolve.sent).toEqual({ directory: 14 });
    expect(join.sent).toEqual({ paths: [DATA_DIR, `uploads/${PROJECT}`, fileName] });

    const absolute = `${DATA_DIR}/uploads/${PROJECT}/${fileName}`;
    expect(result).toEqual({
      url: `asset://localhost/${encodeURIComponent(absolute)}`,
      filename: "Portrait.JPG",
      size: 3,
    });
  });

  it("gives two uploads of the same file two different names", async () => {
    const file = new File(["x"], "a.png", { type: "image/png" });
    await uploadFile(PROJECT, file);
    await uploadFile(PROJECT, file);
    const written = bridgeCalls.filter((call) => call.cmd === "plugin:fs|write_file").map((call) => call.sent!.path);
    expect(new Set(written).size).toBe(2);
  });

  it.each(["../../etc", "not-a-uuid", "", `${PROJECT}/..`])(
    "refuses the project id %j before touching the disk",
    async (projectId) => {
      await expect(uploadFile(projectId, new File(["x"], "a.png"))).rejects.toThrow(/not a project id/);
      expect(bridgeCalls).toEqual([]);
    },
  );

  it("stops at the first failing step with that step's error", async () => {
    respondWith(({ cmd }) => {
      if (cmd === "plugin:fs|write_file") throw "forbidden path: /elsewhere";
      return null;
    });
    await expect(uploadFile(PROJECT, new File(["x"], "a.png"))).rejects.toBe("forbidden path: /elsewhere");
    expect(bridgeCalls.map((call) => call.cmd)).toEqual(["plugin:fs|mkdir", "plugin:fs|write_file"]);
  });
});
