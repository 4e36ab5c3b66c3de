import { describe, expect, it } from "vitest";
import { JPEG_48_BY_32_BASE64, bmpFile, pngFile } from "../../test/pictureFiles";
import { readPictureHeader } from "./pictureHeader";

const bytes = (...parts: (number[] | string)[]) =>
  new Uint8Array(parts.flatMap((part) => (typeof part === "string" ? Array.from(part, (c) => c.charCodeAt(0)) : part)));
const u16 = (value: number) => [value >> 8, value & 0xff];
const le16 = (value: number) => [value & 0xff, value >> 8];
const le32 = (value: number) => [value & 0xff, (value >> 8) & 0xff, (value >> 16) & 0xff, (value >>> 24) & 0xff];
const segment = (marker: number, payload: number[]) => [0xff, marker, ...u16(payload.length + 2), ...payload];
// A frame header: precision, height, width, one component.
const frame = (marker: number, width: number, height: number) =>
  segment(marker, [8, ...u16(height), ...u16(width), 1, 1, 0x11, 0]);
const JPEG_START = [0xff, 0xd8];
const bmpHeader = (size: number, fields: number[]) => bytes("BM", le32(0), le32(0), le32(54), le32(size), fields);

describe("readPictureHeader", () => {
  it.each([
    ["a PNG", pngFile(300, 200), { type: "png", width: 300, height: 200 }],
    ["a GIF89a", bytes("GIF89a", le16(6), le16(4), [0, 0, 0]), { type: "gif", width: 6, height: 4 }],
    ["a GIF87a", bytes("GIF87a", le16(640), le16(480)), { type: "gif", width: 640, height: 480 }],
    [
      "a JPEG written by a tool",
      Uint8Array.from(atob(JPEG_48_BY_32_BASE64), (c) => c.charCodeAt(0)),
      { type: "jpg", width: 48, height: 32 },
    ],
    [
      "a progressive JPEG after tables and fill bytes",
      bytes(JPEG_START, segment(0xdb, [0, 1, 2]), segment(0xc4, [9, 9]), [0xff], frame(0xc2, 1024, 768)),
      { type: "jpg", width: 1024, height: 768 },
    ],
    ["a BMP", bmpFile(5, 3), { type: "bmp", width: 5, height: 3 }],
    [
      "a BMP stored top-down",
      bmpHeader(40, [...le32(7), ...le32(-9), 0, 0, 0, 0]),
      { type: "bmp", width: 7, height: 9 },
    ],
    [
      "a BMP with the old header",
      bmpHeader(12, [...le16(33), ...le16(22), 0, 0, 0, 0, 0, 0]),
      { type: "bmp", width: 33, height: 22 },
    ],
  ])("reads %s", (_label, picture, expected) => {
    expect(readPictureHeader(picture)).toEqual(expected);
  });

  it.each([
    ["nothing", bytes()],
    ["a WebP", bytes("RIFF", le32(30), "WEBPVP8 ", le32(10))],
    ["an SVG", bytes('<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"/>')],
    ["a PNG cut inside its header", pngFile(30, 20).subarray(0, 20)],
    ["a PNG of no width", pngFile(0, 20)],
    [
      "a PNG whose first chunk is not the header",
      bytes([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a], u16(0), u16(13), "IDAT", new Array(13).fill(1)),
    ],
    ["a GIF cut short", bytes("GIF89a", le16(6))],
    ["a JPEG whose image data comes before any frame", bytes(JPEG_START, segment(0xda, [1, 2, 3]), frame(0xc0, 9, 9))],
    ["a JPEG cut inside its frame header", bytes(JPEG_START, frame(0xc0, 9, 9)).subarray(0, 8)],
    ["a JPEG without markers after its start", bytes(JPEG_START, [1, 2, 3, 4, 5, 6])],
    ["a JPEG whose height comes later", bytes(JPEG_START, frame(0xc0, 9, 0))],
    ["a BMP cut short", bytes("BM", le32(0))],
  ])("refuses %s", (_label, picture) => {
    expect(readPictureHeader(picture)).toBeNull();
  });

  it("reads a picture from the middle of a larger buffer", () => {
    const buffer = new Uint8Array(64 + 100);
    buffer.set(pngFile(12, 34).subarray(0, 33), 64);
    expect(readPictureHeader(buffer.subarray(64))).toEqual({ type: "png", width: 12, height: 34 });
  });
});
