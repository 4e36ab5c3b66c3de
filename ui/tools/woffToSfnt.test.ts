// @vitest-environment node
import { readFileSync, readdirSync } from "node:fs";
import { fileURLToPath } from "node:url";
import { deflateSync } from "node:zlib";
import { describe, expect, it } from "vitest";
import { woffToSfnt } from "./woffToSfnt";

const FONTSOURCE = fileURLToPath(new URL("../../node_modules/@fontsource", import.meta.url));

// A font's checksum rule: the uint32 words of the whole file, with head's checksumAdjustment
// filled in, add up to this constant. Any table moved, cut, padded wrongly or inflated wrongly,
// and any record or offset-table field that differs from the original, breaks it.
const WHOLE_FONT_SUM = 0xb1b0afba;

function wordSum(bytes: Uint8Array, from = 0, length = bytes.byteLength): number {
  const padded = new Uint8Array((length + 3) & ~3);
  padded.set(bytes.subarray(from, from + length));
  const view = new DataView(padded.buffer);
  let sum = 0;
  for (let at = 0; at < padded.byteLength; at += 4) sum = (sum + view.getUint32(at)) >>> 0;
  return sum;
}

const latinWoffs = readdirSync(FONTSOURCE).flatMap((family) =>
  readdirSync(`${FONTSOURCE}/${family}/files`)
    .filter((file) => /-latin-(400|700)-(normal|italic)\.woff$/.test(file))
    .map((file) => `${family}/files/${file}`),
);

describe("woffToSfnt", () => {
  it("finds the packaged WOFF files to check", () => {
    expect(latinWoffs.length).toBeGreaterThan(100);
  });

  it.each(latinWoffs)("%s comes back as the font it was made from", (file) => {
    const sfnt = woffToSfnt(readFileSync(`${FONTSOURCE}/${file}`));
    const view = new DataView(sfnt.buffer);
    expect(wordSum(sfnt)).toBe(WHOLE_FONT_SUM);
    // Each table's own checksum (head's taken with its adjustment zeroed, as the format says).
    for (let index = 0; index < view.getUint16(4); index += 1) {
      const record = 12 + index * 16;
      const [tag, checksum, offset, length] = [0, 4, 8, 12].map((field) => view.getUint32(record + field));
      let sum = wordSum(sfnt, offset, length);
      if (tag === 0x68656164) sum = (sum - view.getUint32(offset + 8)) >>> 0;
      expect(sum, `table ${index} of ${file}`).toBe(checksum);
    }
  });

  it.each([
    ["not a WOFF file", new TextEncoder().encode("OTTO and then some bytes that are not a woff header at all....")],
    ["WOFF table directory cut short", woffHeader(3)],
    ["WOFF table runs past the file", withTable(woffHeader(1), { offset: 64, stored: 500, length: 500 })],
    ["WOFF table does not inflate to its length", inflatingTo(10, 12)],
  ])("refuses a broken file: %s", (message, bytes) => {
    expect(() => woffToSfnt(bytes)).toThrow(message);
  });
});

function woffHeader(tables: number): Uint8Array {
  const bytes = new Uint8Array(44 + 20 * Math.min(tables, 1));
  const view = new DataView(bytes.buffer);
  view.setUint32(0, 0x774f4646);
  view.setUint32(4, 0x00010000);
  view.setUint16(12, tables);
  return bytes;
}

function withTable(
  header: Uint8Array,
  entry: { offset: number; stored: number; length: number },
  body = new Uint8Array(),
) {
  const bytes = new Uint8Array(Math.max(header.byteLength, entry.offset) + body.byteLength);
  bytes.set(header);
  bytes.set(body, entry.offset);
  const view = new DataView(bytes.buffer);
  view.setUint32(44, 0x68656164);
  view.setUint32(48, entry.offset);
  view.setUint32(52, entry.stored);
  view.setUint32(56, entry.length);
  return bytes;
}

// A table whose compressed bytes inflate to `actual` bytes while the directory claims `claimed`.
function inflatingTo(actual: number, claimed: number): Uint8Array {
  const body = new Uint8Array(deflateSync(new Uint8Array(actual)));
  return withTable(woffHeader(1), { offset: 64, stored: body.byteLength, length: claimed }, body);
}
