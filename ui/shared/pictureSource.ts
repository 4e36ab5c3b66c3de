// The one rule for what a picture of the interface may load. The app is offline, and a picture
// address read back from the database may come from a restored file or another tool: given to an
// image element as it stands, an http address would make the page fetch it. Only these load:
// - files of the uploads folder through the asset protocol ("asset://localhost/" + encoded path),
//   which is what an upload stores;
// - data: pictures the page made itself (base64; an SVG shown as an image runs no script and loads
//   nothing), which fetch nothing;
// - the app's own bundled icons ("/icons/<name>.svg" or ".png").
// Anything else answers null, and the caller draws the entity's placeholder instead.

const ASSET_PREFIX = "asset://localhost/";
const DATA_PICTURE = /^data:image\/(?:png|jpeg|gif|webp|svg\+xml);base64,[A-Za-z0-9+/]+={0,2}$/;
const BUNDLED_ICON = /^\/icons\/[A-Za-z0-9][A-Za-z0-9_-]*(?:@2x)?\.(?:svg|png)$/;
// Percent-encoded path characters only: no blanks, controls, quotes or backslashes, which a browser
// would strip or reinterpret before it resolves the address.
const ASSET_PATH = /^[A-Za-z0-9%._~!$&'()*+,;=:@/-]+$/;

/** The address to load for a stored or bundled picture, or null when it may not be loaded. */
export function pictureSource(address: unknown): string | null {
  if (typeof address !== "string" || address === "") return null;
  if (address.startsWith(ASSET_PREFIX)) {
    const path = address.slice(ASSET_PREFIX.length);
    return path !== "" && ASSET_PATH.test(path) ? address : null;
  }
  if (DATA_PICTURE.test(address)) return address;
  if (BUNDLED_ICON.test(address)) return address;
  return null;
}
