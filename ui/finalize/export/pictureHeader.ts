// The type and pixel size of a picture, read from its first bytes, for the picture types a DOCX
// carries (PNG, JPEG, GIF, BMP). The bytes' own header decides, never the address or a content
// type. Pure.

export type DocxPictureType = "png" | "jpg" | "gif" | "bmp";

export interface PictureHeader {
  type: DocxPictureType;
  /** Pixels. */
  width: number;
  height: number;
}

const PNG_SIGNATURE = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];

function startsWith(bytes: Uint8Array, prefix: readonly number[]): boolean {
  return bytes.length >= prefix.length && prefix.every((byte, index) => bytes[index] === byte);
}

const ascii = (text: string) => Array.from(text, (char) => char.charCodeAt(0));

function header(type: DocxPictureType, width: number, height: number): PictureHeader | null {
  return width > 0 && height > 0 ? { type, width, height } : null;
}

function jpegSize(bytes: Uint8Array, view: DataView): PictureHeader | null {
  let at = 2;
  while (at + 4 <= bytes.length) {
    if (bytes[at] !== 0xff) return null;
    const marker = bytes[at + 1];
    // Fill bytes before a marker, and markers without a length.
    if (marker === 0xff) {
      at += 1;
      continue;
    }
    if (marker === 0x01 || (marker >= 0xd0 && marker <= 0xd8)) {
      at += 2;
      continue;
    }
    // The image data or its end before any frame header: no size to read.
    if (marker === 0xd9 || marker === 0xda) return null;
    const length = view.getUint16(at + 2);
    if (length < 2) return null;
    // Start-of-frame markers; C4, C8 and CC share the range but are tables and an extension.
    if (marker >= 0xc0 && marker <= 0xcf && marker !== 0xc4 && marker !== 0xc8 && marker !== 0xcc) {
      if (at + 9 > bytes.length) return null;
      return header("jpg", view.getUint16(at + 7), view.getUint16(at + 5));
    }
    at += 2 + length;
  }
  return null;
}

/** The picture's type and size, or null when the bytes are no complete header of a DOCX picture type. */
export function readPictureHeader(bytes: Uint8Array): PictureHeader | null {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  if (startsWith(bytes, PNG_SIGNATURE)) {
    if (bytes.length < 24 || !startsWith(bytes.subarray(12), ascii("IHDR"))) return null;
    return header("png", view.getUint32(16), view.getUint32(20));
  }
  if (startsWith(bytes, ascii("GIF87a")) || startsWith(bytes, ascii("GIF89a"))) {
    if (bytes.length < 10) return null;
    return header("gif", view.getUint16(6, true), view.getUint16(8, true));
  }
  if (startsWith(bytes, [0xff, 0xd8])) return jpegSize(bytes, view);
  if (startsWith(bytes, ascii("BM"))) {
    if (bytes.length < 26) return null;
    // The old 12-byte header holds 16-bit sizes; the later ones signed 32-bit sizes, a negative
    // height for rows stored top-down.
    if (view.getUint32(14, true) === 12) return header("bmp", view.getUint16(18, true), view.getUint16(20, true));
    return header("bmp", view.getInt32(18, true), Math.abs(view.getInt32(22, true)));
  }
  return null;
}
