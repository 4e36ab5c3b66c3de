// Reading values that come from outside the page's own state: native replies, local storage, stored
// JSON texts, window-event details and stored attributes. Each reader takes `unknown` and answers a
// value of the wanted type; a wrong type, NaN, an infinite or an out-of-range value gives the
// fallback instead of travelling on into the page or back into the database. Pure: no React, no bridge.

export interface NumberRange {
  min?: number;
  max?: number;
  /** Only whole numbers (exact in a double) pass. */
  integer?: boolean;
}

function inRange(value: number, range: NumberRange): boolean {
  if (range.integer && !Number.isSafeInteger(value)) return false;
  if (range.min !== undefined && value < range.min) return false;
  if (range.max !== undefined && value > range.max) return false;
  return true;
}

/** The value when it is a finite number within `range`, else `fallback`. */
export function finiteNumber<F>(value: unknown, fallback: F, range: NumberRange = {}): number | F {
  return typeof value === "number" && Number.isFinite(value) && inRange(value, range) ? value : fallback;
}

/** A number written as text (an attribute, a stored setting), read as parseFloat does, else `fallback`. */
export function numberFromText<F>(value: unknown, fallback: F, range: NumberRange = {}): number | F {
  if (typeof value === "number") return finiteNumber(value, fallback, range);
  if (typeof value !== "string") return fallback;
  return finiteNumber(Number.parseFloat(value), fallback, range);
}

/** The value when it is a string, else `fallback`. */
export function text<F>(value: unknown, fallback: F): string | F {
  return typeof value === "string" ? value : fallback;
}

/** The value when it is a boolean, else `fallback`. */
export function flag<F>(value: unknown, fallback: F): boolean | F {
  return typeof value === "boolean" ? value : fallback;
}

/** The value when it is one of `options`, else `fallback`. */
export function oneOf<T extends string, F>(value: unknown, options: readonly T[], fallback: F): T | F {
  return typeof value === "string" && (options as readonly string[]).includes(value) ? (value as T) : fallback;
}

/** The strings of a list, in order; anything that is not a list gives an empty one. */
export function stringList(value: unknown): string[] {
  return Array.isArray(value) ? value.filter((entry): entry is string => typeof entry === "string") : [];
}

/** A plain object (not null, not a list), else null. */
export function record(value: unknown): Record<string, unknown> | null {
  return typeof value === "object" && value !== null && !Array.isArray(value)
    ? (value as Record<string, unknown>)
    : null;
}

/** The object's own field `key`; an inherited one ("constructor", "__proto__") reads as absent. */
export function ownField(value: unknown, key: string): unknown {
  const object = record(value);
  return object !== null && Object.prototype.hasOwnProperty.call(object, key) ? object[key] : undefined;
}

/** Whether the object has an own field `key`. */
export function hasOwnField(value: unknown, key: string): boolean {
  const object = record(value);
  return object !== null && Object.prototype.hasOwnProperty.call(object, key);
}

/** The parsed JSON text, or undefined when it is not a string or not JSON; never throws. */
export function parseJson(value: unknown): unknown {
  if (typeof value !== "string") return undefined;
  try {
    return JSON.parse(value) as unknown;
  } catch {
    return undefined;
  }
}

/** The stored local-storage text under `key`, or null when absent or storage is unavailable. */
export function readStoredText(key: string): string | null {
  try {
    return text(window.localStorage.getItem(key), null);
  } catch {
    return null;
  }
}

/** Stores `value` under `key`; false when storage is full or unavailable. */
export function storeText(key: string, value: string): boolean {
  try {
    window.localStorage.setItem(key, value);
    return true;
  } catch {
    return false;
  }
}
