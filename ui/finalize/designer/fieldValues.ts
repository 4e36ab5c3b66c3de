// The designer's number fields and the layout copies its controls hand on.
import { mergeLayoutWithDefaults, type LayoutSettings } from "../layout";

/** Typed text as a member value: empty, not a number or zero gives the field's fallback. */
export function parseNumberField(text: string, fallback: number, integer = false): number {
  const value = integer ? Number.parseInt(text, 10) : Number.parseFloat(text);
  return Number.isNaN(value) || value === 0 ? fallback : value;
}

/** A shallow copy of the layout with one member changed: the designer's single edit rule. */
export function withMember(layout: LayoutSettings, member: string, value: unknown): LayoutSettings {
  return { ...layout, [member]: value };
}

// What the author wrote for this book: a preset or a theme changes the design, not these.
export const BOOK_OWN_MEMBERS = [
  "authorName",
  "copyrightText",
  "dedicationText",
  "epigraphText",
  "epigraphAttribution",
  "forewordText",
  "prefaceText",
  "introductionText",
  "acknowledgmentsText",
  "afterwordText",
  "glossaryText",
  "aboutAuthorText",
  "alsoByText",
  "coverImageUrl",
] as const;

function keepBookWords(design: LayoutSettings, current: LayoutSettings): LayoutSettings {
  const kept: Record<string, unknown> = { ...design };
  for (const member of BOOK_OWN_MEMBERS) kept[member] = current[member];
  return kept as LayoutSettings;
}

/** A built-in preset over the defaults, the book's own words kept. */
export function applyPreset(current: LayoutSettings, settings: Readonly<Partial<LayoutSettings>>): LayoutSettings {
  return keepBookWords(mergeLayoutWithDefaults(settings), current);
}

/** A saved theme, normalised like any stored layout, the book's own words kept. */
export function applyTheme(current: LayoutSettings, settings: unknown): LayoutSettings {
  return keepBookWords(mergeLayoutWithDefaults(settings), current);
}
