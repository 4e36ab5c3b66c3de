// Colour and icon rules of the cards, shared with the start buttons' ghost preview. Pure.

const AVATAR_COLORS = ["#C17F3E", "#7B5EA7", "#4A9E6E", "#3A7CA5", "#B5A030", "#C15E5E"] as const;

/** A colour picked from the id by a 31-multiplier hash held as a signed 32-bit integer. */
export function avatarColor(id: string): string {
  let hash = 0;
  for (let index = 0; index < id.length; index += 1) hash = (Math.imul(hash, 31) + id.charCodeAt(index)) | 0;
  // The absolute value of -2^31 does not fit in 32 bits; as a plain number it is exact.
  return AVATAR_COLORS[Math.abs(hash) % AVATAR_COLORS.length];
}

const MOOD_ROWS: [readonly string[], string][] = [
  [["tense", "suspenseful", "urgent", "anxious", "intense"], "#E85D5D"],
  [["calm", "peaceful", "serene", "tranquil", "quiet"], "#3A7CA5"],
  [["mysterious", "eerie", "dark", "ominous", "haunting"], "#7B5EA7"],
  [["joyful", "cheerful", "hopeful", "playful", "happy", "warm"], "#C17F3E"],
  [["sad", "melancholic", "somber", "mournful", "bittersweet"], "#8B7355"],
  [["romantic", "passionate", "intimate", "tender"], "#C15E5E"],
];

export const NO_MOOD_COLOR = "#B8A99A";

function words(text: string): Set<string> {
  return new Set(
    text
      .toLowerCase()
      .split(/[^\p{L}\p{N}_]+/u)
      .filter(Boolean),
  );
}

export function moodColor(mood: string | null | undefined): string {
  const found = words(mood ?? "");
  for (const [list, color] of MOOD_ROWS) {
    if (list.some((word) => found.has(word))) return color;
  }
  return NO_MOOD_COLOR;
}

const SUN_WORDS = ["dawn", "morning", "midday", "afternoon", "day", "sunrise"];
const MOON_WORDS = ["evening", "night", "dusk", "midnight", "twilight", "sunset"];

export function timeOfDayIcon(text: string | null | undefined): "sun" | "moon" | null {
  const found = words(text ?? "");
  if (SUN_WORDS.some((word) => found.has(word))) return "sun";
  if (MOON_WORDS.some((word) => found.has(word))) return "moon";
  return null;
}

export interface ChipColors {
  background: string;
  color: string;
}

const ROLE_CHIPS: Readonly<Record<string, ChipColors>> = Object.freeze({
  protagonist: { background: "#FEF3C7", color: "#92400E" },
  antagonist: { background: "#FEE2E2", color: "#991B1B" },
  supporting: { background: "#E0F2FE", color: "#075985" },
  mentor: { background: "#EDE9FE", color: "#5B21B6" },
  love_interest: { background: "#FFE4E6", color: "#9F1239" },
  narrator: { background: "#CCFBF1", color: "#115E59" },
});

const OTHER_ROLE_CHIP: ChipColors = { background: "rgba(255,255,255,0.2)", color: "#FFFFFF" };

/** Only the table's own keys count: a stored role like "constructor" gets the plain chip. */
export function roleChip(role: string): ChipColors {
  const key = role.toLowerCase();
  return Object.prototype.hasOwnProperty.call(ROLE_CHIPS, key) ? ROLE_CHIPS[key] : OTHER_ROLE_CHIP;
}

/** The role as the chip writes it: the first "_" as a space, in capitals. */
export function roleLabel(role: string): string {
  return role.replace("_", " ").toUpperCase();
}

export const CHARACTER_ACCENT = "#C17F3E";
export const PLACE_ACCENT = "#4A9E6E";
