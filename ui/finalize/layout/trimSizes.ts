// Trim sizes the print services accept, in picker order, and their categories.

export type Retailer = "kdp" | "ingram";
export type TrimSizeCategory = "popular" | "paperback" | "large" | "children" | "international";

export interface TrimSize {
  label: string;
  w: number;
  h: number;
  retailers: readonly Retailer[];
  category: TrimSizeCategory;
}

export const RETAILER_LABELS: Readonly<Record<Retailer, string>> = Object.freeze({
  kdp: "Amazon KDP",
  ingram: "IngramSpark",
});

const BOTH: readonly Retailer[] = Object.freeze(["kdp", "ingram"]);
const KDP: readonly Retailer[] = Object.freeze(["kdp"]);
const INGRAM: readonly Retailer[] = Object.freeze(["ingram"]);

function size(
  w: number,
  h: number,
  retailers: readonly Retailer[],
  category: TrimSizeCategory,
  iso?: string,
): TrimSize {
  const inches = `${w}" × ${h}"`;
  return Object.freeze({ label: iso ? `${iso} (${inches})` : inches, w, h, retailers, category });
}

export const TRIM_SIZES: readonly TrimSize[] = Object.freeze([
  size(6, 9, BOTH, "popular"),
  size(5.5, 8.5, BOTH, "popular"),
  size(5.25, 8, BOTH, "popular"),
  size(5, 8, BOTH, "popular"),
  size(4.25, 6.87, BOTH, "paperback"),
  size(5, 7, INGRAM, "paperback"),
  size(5.06, 7.81, KDP, "paperback"),
  size(5.5, 8.25, INGRAM, "paperback"),
  size(6.14, 9.21, KDP, "large"),
  size(6.69, 9.61, KDP, "large"),
  size(7, 10, BOTH, "large"),
  size(7.44, 9.69, KDP, "large"),
  size(7.5, 9.25, BOTH, "large"),
  size(8, 10, BOTH, "large"),
  size(8.25, 11, INGRAM, "large"),
  size(8.5, 11, BOTH, "large"),
  size(8.5, 8.5, BOTH, "children"),
  size(8, 8, INGRAM, "children"),
  size(5.83, 8.27, BOTH, "international", "A5"),
  size(8.27, 11.69, INGRAM, "international", "A4"),
]);

export const TRIM_SIZE_CATEGORIES: readonly { id: TrimSizeCategory; label: string }[] = Object.freeze([
  { id: "popular", label: "Popular" },
  { id: "paperback", label: "Paperback" },
  { id: "large", label: "Large Format" },
  { id: "children", label: "Children's" },
  { id: "international", label: "International" },
] as const);

/** The trim size whose width and height are the page's, or undefined for a custom size. */
export function findTrimSize(width: unknown, height: unknown): TrimSize | undefined {
  return TRIM_SIZES.find((trim) => trim.w === width && trim.h === height);
}
