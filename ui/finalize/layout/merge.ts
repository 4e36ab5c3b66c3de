// The one normalise step for every layout read back: from the database, a revision, local storage or
// a saved theme. A stored member overlays its default unless it cannot be used as one: a value of
// another JSON type, a number that is not finite, a negative length, a page size, font size or line
// height of 0 or absurdly large, or an image reference that is not one of ours. Values merely outside
// the designer's limits, unknown texts and members this version does not know are kept as stored.
// Colour and font members reach style sheets, so they keep only what the shared colour and font
// rules pass; anything else gives the member's default.
import { safeCssColor } from "../../shared/cssColor";
import { DEFAULT_LAYOUT, type LayoutSettings } from "./defaults";
import { isUsableFontName } from "./fonts";

type Member = keyof typeof DEFAULT_LAYOUT & string;

const IMAGE_MEMBERS = new Set<string>(["chapterHeaderOrnamentImageUrl", "sectionSeparatorImageUrl", "coverImageUrl"]);

const LENGTH_MEMBERS = new Set<string>([
  "pageWidth",
  "pageHeight",
  "marginTop",
  "marginBottom",
  "marginInner",
  "marginOuter",
  "bindingGutter",
  "chapterHeaderImageMaxHeight",
  "chapterHeaderSpaceTop",
  "chapterHeaderSpaceBottom",
  "chapterHeaderMarginLeft",
  "chapterHeaderMarginRight",
  "sectionSeparatorHeight",
  "sectionSeparatorSpacing",
  "calloutBorderWidth",
  "calloutBorderRadius",
  "calloutPadding",
]);

const COLOUR_MEMBERS = new Set<string>(["calloutBorderColor", "calloutBackgroundColor", "paperColor"]);

const FONT_MEMBERS = new Set<string>([
  "fontFamily",
  "pageNumberFontFamily",
  "runningHeaderFontFamily",
  "chapterHeaderFontFamily",
]);

// Members that must be above 0 and below a bound no real book comes near.
const POSITIVE_LIMITS: Readonly<Record<string, number>> = {
  pageWidth: 100,
  pageHeight: 100,
  fontSize: 500,
  pageNumberFontSize: 500,
  runningHeaderFontSize: 500,
  chapterHeaderFontSize: 500,
  lineHeight: 20,
};

const LEGACY_SEPARATORS: Readonly<Record<string, string>> = { asterisks: "asterism", line: "simple-line" };

function isPlainObject(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

/** An address this application made: a file of the uploads folder, or an inline picture. */
export function isOwnImageReference(value: string): boolean {
  return value === "" || value.startsWith("asset://localhost/") || /^data:image\//i.test(value);
}

function usableNumber(member: string, value: number): boolean {
  if (!Number.isFinite(value)) return false;
  if (LENGTH_MEMBERS.has(member) && value < 0) return false;
  const limit = POSITIVE_LIMITS[member];
  return limit === undefined || (value > 0 && value <= limit);
}

// Copies keep the defaults' arrays and objects out of reach, and Object.fromEntries defines
// "__proto__" as a plain member instead of replacing the prototype.
function entriesWhere(value: Record<string, unknown>, keep: (entry: unknown) => boolean): Record<string, never> {
  return Object.fromEntries(Object.entries(value).filter(([, entry]) => keep(entry))) as Record<string, never>;
}

function normalisedMember(member: Member, stored: unknown): unknown {
  const fallback = DEFAULT_LAYOUT[member];
  if (IMAGE_MEMBERS.has(member)) {
    if (stored === null) return null;
    return typeof stored === "string" && isOwnImageReference(stored) ? stored : fallback;
  }
  if (Array.isArray(fallback)) {
    return Array.isArray(stored) && stored.every((id) => typeof id === "string") ? [...stored] : [...fallback];
  }
  if (isPlainObject(fallback)) {
    if (!isPlainObject(stored)) return {};
    return member === "chapterOverrides"
      ? entriesWhere(stored, isPlainObject)
      : entriesWhere(stored, (flag) => typeof flag === "string");
  }
  if (typeof stored !== typeof fallback) return fallback;
  if (typeof stored === "number" && !usableNumber(member, stored)) return fallback;
  if (COLOUR_MEMBERS.has(member)) return safeCssColor(stored as string) ?? fallback;
  if (FONT_MEMBERS.has(member)) return isUsableFontName(stored as string) ? stored : fallback;
  if (member === "sectionSeparator") return LEGACY_SEPARATORS[stored as string] ?? stored;
  return stored;
}

/** The defaults overlaid by the stored object, one level deep; anything but an object gives the defaults. */
export function mergeLayoutWithDefaults(stored: unknown): LayoutSettings {
  const source = isPlainObject(stored) ? stored : {};
  const merged: Record<string, unknown> = { ...DEFAULT_LAYOUT, ...source };
  for (const member of Object.keys(DEFAULT_LAYOUT) as Member[]) {
    merged[member] = Object.hasOwn(source, member)
      ? normalisedMember(member, source[member])
      : normalisedMember(member, DEFAULT_LAYOUT[member]);
  }
  return merged as LayoutSettings;
}

/**
 * The layout as style sheets and inline styles may take it: every member that reaches one passes the
 * same rules as in mergeLayoutWithDefaults, so a value typed into the designer and not yet saved
 * cannot carry a declaration or an address either. Other members are left as they are.
 */
export function styleSafeLayout(layout: LayoutSettings): LayoutSettings {
  const safe: Record<string, unknown> = { ...layout };
  for (const member of Object.keys(DEFAULT_LAYOUT) as Member[]) {
    if (typeof DEFAULT_LAYOUT[member] === "number" || COLOUR_MEMBERS.has(member) || FONT_MEMBERS.has(member)) {
      safe[member] = normalisedMember(member, Object.hasOwn(layout, member) ? layout[member] : DEFAULT_LAYOUT[member]);
    }
  }
  return safe as LayoutSettings;
}
