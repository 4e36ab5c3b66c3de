// A WOFF file (version 1) back into the TrueType/OpenType file it was made from. WOFF keeps every
// table's bytes, zlib-compressed or stored, so the result is the original font byte for byte: same
// tables, same order, same checksums. Build-time only (node's zlib).
//
// WOFF: a 44-byte header ("wOFF", the font's flavour, sizes, numTables at byte 12) and one 20-byte
// directory entry per table: tag, offset, compressed length, original length, original checksum.
// SFNT: a 12-byte offset table (flavour, numTables, searchRange, entrySelector, rangeShift), one
// 16-byte record per table (tag, checksum, offset, length), then the tables, each 4-byte aligned.
import { inflateSync } from "node:zlib";

const WOFF_HEADER = 44;
const WOFF_ENTRY = 20;
const SFNT_HEADER = 12;
const SFNT_RECORD = 16;

const HEAD = 0x68656164; // "head"
const WHOLE_FONT_SUM = 0xb1b0afba;

const align4 = (length: number) => (length + 3) & ~3;

export function woffToSfnt(woff: Uint8Array): Uint8Array {
  const input = new DataView(woff.buffer, woff.byteOffset, woff.byteLength);
  if (woff.byteLength < WOFF_HEADER || input.getUint32(0) !== 0x774f4646) throw new Error("not a WOFF file");
  const flavour = input.getUint32(4);
  const count = input.getUint16(12);
  if (woff.byteLength < WOFF_HEADER + count * WOFF_ENTRY) throw new Error("WOFF table directory cut short");

  const tables = Array.from({ length: count }, (_, index) => {
    const at = WOFF_HEADER + index * WOFF_ENTRY;
    const offset = input.getUint32(at + 4);
    const stored = input.getUint32(at + 8);
    const length = input.getUint32(at + 12);
    if (offset + stored > woff.byteLength) throw new Error("WOFF table runs past the file");
    const raw = woff.subarray(offset, offset + stored);
    const data = stored < length ? new Uint8Array(inflateSync(raw)) : raw;
    if (data.byteLength !== length) throw new Error("WOFF table does not inflate to its length");
    return { tag: input.getUint32(at), checksum: input.getUint32(at + 16), data, stored: offset };
  });

  // Records stay in the directory's (tag) order; the tables go back in the order they had in the
  // file, which the WOFF's own table offsets keep.
  let size = SFNT_HEADER + count * SFNT_RECORD;
  const offsets = new Array<number>(count);
  for (const index of tables.map((_, index) => index).sort((a, b) => tables[a].stored - tables[b].stored)) {
    offsets[index] = size;
    size += align4(tables[index].data.byteLength);
  }
  const sfnt = new Uint8Array(size);
  const output = new DataView(sfnt.buffer);
  let power = 1;
  let selector = 0;
  while (power * 2 <= count) {
    power *= 2;
    selector += 1;
  }
  output.setUint32(0, flavour);
  output.setUint16(4, count);
  output.setUint16(6, power * 16);
  output.setUint16(8, selector);
  output.setUint16(10, count * 16 - power * 16);
  tables.forEach((table, index) => {
    const at = SFNT_HEADER + index * SFNT_RECORD;
    output.setUint32(at, table.tag);
    output.setUint32(at + 4, table.checksum);
    output.setUint32(at + 8, offsets[index]);
    output.setUint32(at + 12, table.data.byteLength);
    sfnt.set(table.data, offsets[index]);
  });
  // The font's whole-file checksum depends on where the tables stand, which the first tool may
  // have ordered otherwise; head's adjustment is set again so the file's own sum holds.
  const head = tables.findIndex((table) => table.tag === HEAD);
  if (head >= 0 && tables[head].data.byteLength >= 12) {
    output.setUint32(offsets[head] + 8, 0);
    let sum = 0;
    for (let at = 0; at < size; at += 4) sum = (sum + output.getUint32(at)) >>> 0;
    output.setUint32(offsets[head] + 8, (WHOLE_FONT_SUM - sum) >>> 0);
  }
  return sfnt;
}
