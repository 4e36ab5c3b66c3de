// Colours read from stored attributes end up inside inline styles, so only plain colour values pass:
// anything else could smuggle further declarations or a url() into the page.

const HEX = /^#(?:[0-9a-f]{3}|[0-9a-f]{4}|[0-9a-f]{6}|[0-9a-f]{8})$/i;
const NUMBER = String.raw`[+-]?(?:\d+\.?\d*|\.\d+)%?`;
const FUNCTIONAL = new RegExp(
  String.raw`^(?:rgb|rgba|hsl|hsla)\(\s*${NUMBER}(?:deg)?(?:\s*[,\s/]\s*${NUMBER}){2,3}\s*\)$`,
  "i",
);
const NAMED = /^[a-z]{3,20}$/i;

/** The value when it is a colour (hex, rgb/hsl with numbers, or a colour keyword), otherwise null. */
export function safeCssColor(value: string | null | undefined): string | null {
  if (typeof value !== "string") return null;
  const colour = value.trim();
  if (HEX.test(colour) || FUNCTIONAL.test(colour) || NAMED.test(colour)) return colour;
  return null;
}
