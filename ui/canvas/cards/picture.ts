// Whether a stored picture address may be drawn on a card: pictures the app itself serves from
// the uploads folder, or pictures it made as data addresses. Anything else is not drawn.
const APP_ASSET = "asset://localhost/";
const APP_DATA_PICTURE = /^data:image\/(?:png|jpeg|gif|webp);base64,[a-z0-9+/]+=*$/i;

export function cardPictureSource(address: string | null | undefined): string | null {
  if (typeof address !== "string") return null;
  const value = address.trim();
  if (value.startsWith(APP_ASSET) || APP_DATA_PICTURE.test(value)) return value;
  return null;
}
