// Pictures for the exports: an uploaded picture inlined as a data address or read as bytes, and a
// catalogue drawing rasterised to PNG. Each falls back quietly (the address itself, or no picture)
// instead of failing.

const ASSET_PREFIX = "asset://localhost/";
/** How long a drawing may take to load before it is given up. */
export const RASTERIZE_TIMEOUT_MS = 5000;

export function base64OfBytes(bytes: Uint8Array): string {
  let binary = "";
  const chunk = 0x8000;
  for (let start = 0; start < bytes.length; start += chunk) {
    binary += String.fromCharCode(...bytes.subarray(start, start + chunk));
  }
  return btoa(binary);
}

/**
 * A data address for a picture: a data address as it is, an uploaded picture (asset protocol) read
 * and inlined. Any other address is not fetched (the application stays offline) and comes back
 * unchanged, as does one that cannot be read.
 */
export async function urlToDataUri(address: string): Promise<string> {
  if (/^data:/i.test(address)) return address;
  if (!address.startsWith(ASSET_PREFIX)) return address;
  try {
    const response = await fetch(address);
    if (!response.ok) return address;
    const type = response.headers.get("content-type") || "image/png";
    const bytes = new Uint8Array(await response.arrayBuffer());
    return `data:${type};base64,${base64OfBytes(bytes)}`;
  } catch {
    return address;
  }
}

/**
 * A picture's bytes: a base64 data address decoded, an uploaded picture (asset protocol) read. Any
 * other address is not fetched; it, and a picture that cannot be read, answer null.
 */
export async function readPictureBytes(address: string): Promise<Uint8Array | null> {
  const data = /^data:[^,;]*(?:;[^,;]*)*;base64,([A-Za-z0-9+/]*={0,2})$/i.exec(address);
  if (data) {
    try {
      return Uint8Array.from(atob(data[1]), (char) => char.charCodeAt(0));
    } catch {
      return null;
    }
  }
  if (!address.startsWith(ASSET_PREFIX)) return null;
  try {
    const response = await fetch(address);
    return response.ok ? new Uint8Array(await response.arrayBuffer()) : null;
  } catch {
    return null;
  }
}

/** The drawing's markup sized for rasterising, painted in the e-book's ink colour. */
export function sizedSvg(svg: string, width: number, height: number): string {
  let markup = svg.replace('width="100%"', `width="${width}"`);
  if (!/<svg\b[^>]*\sheight=/i.test(markup)) markup = markup.replace(/<svg\b/i, `<svg height="${height}"`);
  return markup.replaceAll("currentColor", "#3a3a3a");
}

function loadImage(source: string, width: number, height: number): Promise<HTMLImageElement> {
  return new Promise((resolve, reject) => {
    const image = document.createElement("img");
    if (width > 0 && height > 0) {
      image.width = width;
      image.height = height;
    }
    const timer = setTimeout(() => reject(new Error("the drawing did not load in time")), RASTERIZE_TIMEOUT_MS);
    image.onload = () => {
      clearTimeout(timer);
      resolve(image);
    };
    image.onerror = () => {
      clearTimeout(timer);
      reject(new Error("the drawing could not be loaded"));
    };
    image.src = source;
  });
}

/** The drawing as a PNG data address at twice its size, or "" when it cannot be drawn. */
export async function rasterizeSvg(svg: string, width = 300, height = 45): Promise<string> {
  let objectAddress: string | null = null;
  try {
    const blob = new Blob([sizedSvg(svg, width, height)], { type: "image/svg+xml;charset=utf-8" });
    objectAddress = URL.createObjectURL(blob);
    const image = await loadImage(objectAddress, width, height);
    const canvas = document.createElement("canvas");
    canvas.width = width * 2;
    canvas.height = height * 2;
    const context = canvas.getContext("2d");
    if (!context) return "";
    context.scale(2, 2);
    context.drawImage(image, 0, 0, width, height);
    const png = canvas.toDataURL("image/png");
    return png.startsWith("data:image/png") ? png : "";
  } catch {
    return "";
  } finally {
    if (objectAddress !== null) URL.revokeObjectURL(objectAddress);
  }
}

/** A picture in a type every e-book reader shows: PNG, JPEG and GIF as they are. */
export function isCorePicture(address: string): boolean {
  return /^data:image\/(?:png|jpeg|gif)[;,]/i.test(address);
}

/** Any other picture (WebP, SVG, BMP...) drawn again as PNG, or "" when it cannot be drawn. */
export async function pictureAsPng(address: string): Promise<string> {
  if (!/^data:image\//i.test(address)) return "";
  try {
    const image = await loadImage(address, 0, 0);
    const width = image.naturalWidth;
    const height = image.naturalHeight;
    if (!width || !height) return "";
    const canvas = document.createElement("canvas");
    canvas.width = width;
    canvas.height = height;
    const context = canvas.getContext("2d");
    if (!context) return "";
    context.drawImage(image, 0, 0, width, height);
    const png = canvas.toDataURL("image/png");
    return png.startsWith("data:image/png") ? png : "";
  } catch {
    return "";
  }
}
